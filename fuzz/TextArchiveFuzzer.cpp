// libFuzzer target: the text archive reader on the registered test class tree.
#include "ArchiveFuzzing.h"
#include "MemoryStream.h"
#include "ReflectionTestClasses.h"
#include "TextArchive.h"

#include <cstddef>
#include <cstdint>

namespace {

// Top-level objects one after another until the data ends.
std::vector<std::unique_ptr<Vell::Object>> Read(const std::string& text)
{
    std::vector<std::unique_ptr<Vell::Object>> objects;
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, "fuzz");
    while (!archive.GetLexer().SkipWhitespace())
        objects.emplace_back(Vell::Object::CreateFromArchive(archive));
    return objects;
}

std::string Write(const std::vector<std::unique_ptr<Vell::Object>>& objects)
{
    Vell::MemoryStream stream;
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
    for (const auto& object : objects)
        object->Write(archive);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ArchiveFuzzing::Check(std::string(reinterpret_cast<const char*>(data), size), Read, Write);
    return 0;
}
