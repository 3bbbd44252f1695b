// Written text as tests compare it: the bytes a memory stream holds, and the text archive of an
// object.
#pragma once

#include "MemoryStream.h"
#include "Object.h"
#include "TextArchive.h"

#include <cstddef>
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

} // namespace TestSupport
