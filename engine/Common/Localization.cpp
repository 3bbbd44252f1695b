/*
 * Reads a dictionary file of "[KEY]text" entries into a key-to-text map and answers lookups from
 * it. Load checks the byte-order mark with DetectByteOrder, then loops: skip to a '[', take the
 * key up to ']', take the text up to the next '[' and trim its line breaks. ReadUntil leaves each
 * delimiter unread, so Load consumes the brackets itself with ReadByte. A later entry with the
 * same key replaces the earlier one.
 */
#include "Localization.h"

#include "BundleSystem.h"
#include "Diagnostics.h"
#include "FileStream.h"
#include "Strings.h"

#include <cstdint>

namespace Vell {

namespace {

// One leading line break (CR, LF or CR LF) and up to two trailing ones go; nothing else.
void TrimLineBreaks(std::string& text)
{
    if (!text.empty() && text.front() == '\r')
        text.erase(0, 1);
    if (!text.empty() && text.front() == '\n')
        text.erase(0, 1);
    // Each pass drops an LF and then a CR, so a CR LF pair goes per pass: "\r\nHi\r\n\r\n" ends as
    // "Hi".
    for (int i = 0; i < 2; ++i) {
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
    }
}

} // namespace

int DetectByteOrder(Stream& stream)
{
    stream.Seek(0, Stream::Begin);
    std::uint8_t mark[2];
    if (stream.Read(mark, 2, true) < 2)
        return ByteOrderNone;
    if (mark[0] == 0xFE && mark[1] == 0xFF)
        return ByteOrderUtf16BE;
    if (mark[0] == 0xFF && mark[1] == 0xFE)
        return ByteOrderUtf16LE;
    std::uint8_t next = 0;
    // A partial mark such as EF BB 41 falls through to the rewind, so those bytes are read again
    // as text.
    if (mark[0] == 0xEF && mark[1] == 0xBB) {
        if (stream.ReadByte(next) && next == 0xBF)
            return ByteOrderUtf8;
    } else if (mark[0] == 0x00 && mark[1] == 0x00) {
        if (stream.ReadByte(next) && next == 0xFE && stream.ReadByte(next) && next == 0xFF)
            return ByteOrderUtf32BE;
    }
    stream.Seek(0, Stream::Begin);
    return ByteOrderNone;
}

std::string Localization::ReadUntil(Stream& stream, char delimiter)
{
    std::string text;
    if (stream.IsEof())
        return text;
    std::uint8_t byte = 0;
    while (stream.ReadByte(byte)) {
        if (byte == static_cast<std::uint8_t>(delimiter)) {
            // Stepping back puts the delimiter back, so the caller sees it next and consumes it.
            stream.Seek(-1, Stream::Current);
            break;
        }
        text += static_cast<char>(byte);
    }
    return text;
}

void Localization::Load(const std::string& path)
{
    if (!BundleSystem::Instance()->FileExists(path, FileKind::File))
        return;
    FileStream stream(path, OpenMode::Read | OpenMode::ShareRead);
    const int order = DetectByteOrder(stream);
    if (order != ByteOrderNone && order != ByteOrderUtf8)
        Panic(".\\Common\\Localization", 118, Sprintf("Unsupported byte order in '%s'", path.c_str()));
    std::uint8_t bracket = 0;
    while (!stream.IsEof()) {
        // Text before the first '[' is thrown away.
        ReadUntil(stream, '[');
        stream.ReadByte(bracket);
        // When no ']' follows, the key takes the rest of the file and its text is empty.
        std::string key = ReadUntil(stream, ']');
        stream.ReadByte(bracket);
        std::string text = ReadUntil(stream, '[');
        TrimLineBreaks(text);
        if (!key.empty())
            m_entries[key] = std::move(text);
    }
}

std::string Localization::Lookup(const std::string& key) const
{
    auto found = m_entries.find(key);
    return found == m_entries.end() ? std::string() : found->second;
}

} // namespace Vell
