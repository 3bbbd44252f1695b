// What the archive and scene fuzzers check on every input.
//
// Reading any bytes ends either in objects or in a Vell::ReadError (the guard turns the fatal
// report into one); it never crashes, hangs, leaks or reads outside the data. Whatever was read
// is then written and read back, twice: writing may normalise once (numbers keep five decimals,
// so a value can become its class's default and drop out), but after that the written form must
// reproduce itself exactly, so that everything the reader accepts the writer can save.
#pragma once

#include "FuzzSupport.h"
#include "MemoryStream.h"
#include "Object.h"
#include "ReadGuard.h"
#include "TextArchive.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ArchiveFuzzing {

using Objects = std::vector<std::unique_ptr<Vell::Object>>;

// Objects already read: written, read back (read(bytes) -> objects, throwing Vell::ReadError on
// damaged data) and written again (write(objects) -> bytes) as above.
template <class Read, class Write>
void CheckRoundTrip(const Objects& objects, Read read, Write write)
{
    // Written data must always read back.
    auto readBack = [&](const std::string& written) {
        Vell::ReadGuard guard;
        try {
            return read(written);
        } catch (const Vell::ReadError& error) {
            FuzzSupport::Fail("written data does not read back: " + error.Message() + "\n" + written);
        }
    };
    const std::string normalised = write(readBack(write(objects)));
    if (write(readBack(normalised)) != normalised)
        FuzzSupport::Fail("written data reads back differently:\n" + normalised);
}

// The input read as above; damaged data ends the check.
template <class Read, class Write>
void Check(const std::string& input, Read read, Write write)
{
    Objects objects;
    {
        Vell::ReadGuard guard;
        try {
            objects = read(input);
        } catch (const Vell::ReadError& error) {
            FuzzSupport::NoteRefused(error);
            return;
        }
    }
    CheckRoundTrip(objects, read, write);
}

// Top-level objects of a text archive one after another until the data ends.
inline Objects ReadText(const std::string& text)
{
    Objects objects;
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, "fuzz");
    while (!archive.GetLexer().SkipWhitespace())
        objects.emplace_back(Vell::Object::CreateFromArchive(archive));
    return objects;
}

inline std::string WriteText(const Objects& objects)
{
    Vell::MemoryStream stream;
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
    for (const auto& object : objects)
        object->Write(archive);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace ArchiveFuzzing
