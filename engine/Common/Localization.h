// Vell::Localization: the dictionary of translated texts, read from "Dictionary.txt".
//
// The file is 8-bit text (an optional UTF-8 byte-order mark is skipped): entries of the form
// "[KEY]text", where the text runs to the next '[' and loses one leading and up to two trailing
// line breaks. Keys and texts are kept as the bytes they are; no code-page conversion happens.
// The engine application owns the dictionary that Vell::Localize reads (Application.h).
// Main thread only.
#pragma once

#include <map>
#include <string>

namespace Vell {

class Stream;

// The byte-order mark at the start of a stream, leaving the stream after it: 0 none (the
// stream is rewound), 1 UTF-8, 2 UTF-16 big-endian, 3 UTF-16 little-endian (a UTF-32
// little-endian mark reads as this too), 4 UTF-32 big-endian. A stream shorter than two bytes
// gives 0 without being rewound.
enum ByteOrder { ByteOrderNone = 0, ByteOrderUtf8 = 1, ByteOrderUtf16BE = 2, ByteOrderUtf16LE = 3, ByteOrderUtf32BE = 4 };
int DetectByteOrder(Stream& stream);

class Localization {
public:
    // Adds the entries of the file, found through the bundle system; a missing file adds nothing.
    // A UTF-16 or UTF-32 file is a panic.
    void Load(const std::string& path);

    // The text of the key (exact, case-sensitive match), or the empty string.
    std::string Lookup(const std::string& key) const;

    // The bytes from the stream's position up to the delimiter, which stays the next byte; all
    // the rest when there is no delimiter.
    static std::string ReadUntil(Stream& stream, char delimiter);

private:
    std::map<std::string, std::string> m_entries;
};

} // namespace Vell
