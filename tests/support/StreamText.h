// Archive text as tests write and read it: the bytes a memory stream holds, the text archive of
// an object, and the object a text holds.
#pragma once

#include "MemoryStream.h"
#include "Object.h"
#include "TextArchive.h"

#include <cstddef>
#include <memory>
#include <string>

namespace TestSupport {

inline std::string StreamText(const Vell::MemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

// The object written by the text archive, CR LF line ends unless flags say otherwise.
inline std::string WriteText(Vell::Object& object, int flags = Vell::OTextArchive::CrLf)
{
    Vell::MemoryStream stream;
    {
        Vell::OTextArchive archive(stream, flags);
        object.Write(archive);
    }
    return StreamText(stream);
}

// The object Object::CreateFromArchive reads from the text; sourceName names the text in read
// errors.
inline std::unique_ptr<Vell::Object> ReadText(const std::string& text, const std::string& sourceName = "test")
{
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, sourceName);
    return std::unique_ptr<Vell::Object>(Vell::Object::CreateFromArchive(archive));
}

} // namespace TestSupport
