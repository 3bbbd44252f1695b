// libFuzzer target: the binary (word) archive reader on the registered test class tree.
#include "ArchiveFuzzing.h"
#include "BinaryArchive.h"
#include "MemoryStream.h"
#include "ReflectionTestClasses.h"

#include <cstddef>
#include <cstdint>

namespace {

// Top-level objects one after another until the words end.
std::vector<std::unique_ptr<Vell::Object>> Read(const std::string& bytes)
{
    std::vector<std::unique_ptr<Vell::Object>> objects;
    Vell::MemoryStream stream(bytes.data(), static_cast<int>(bytes.size()), 0);
    Vell::IBinaryArchive archive(stream, "fuzz");
    while (archive.GetPosition() < archive.GetWordCount())
        objects.emplace_back(Vell::Object::CreateFromArchive(archive));
    return objects;
}

std::string Write(const std::vector<std::unique_ptr<Vell::Object>>& objects)
{
    Vell::OBinaryArchive archive;
    for (const auto& object : objects)
        object->Write(archive);
    Vell::MemoryStream stream;
    archive.WriteTo(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ArchiveFuzzing::Check(std::string(reinterpret_cast<const char*>(data), size), Read, Write);
    return 0;
}
