/*
 * Converts between UTF-8 and UTF-16 and checks UTF-8. Utf8ToWide decodes with Utf8NextCodePoint,
 * which sizes each sequence through Utf8SequenceLength, and splits code points above U+FFFF into
 * surrogate pairs. WideToUtf8 joins the pairs again and encodes each code point with AppendUtf8.
 * IsValidUtf8 is the strict check that the lenient decoder skips. AsciiToWide works byte by byte
 * without decoding.
 */
#include "TextEncoding.h"

namespace Vell {

int Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation bytes 0x80-0xBF and bytes 0xF8-0xFF end up here.
    return 0;
}

std::uint32_t Utf8NextCodePoint(const char*& position, const char* end)
{
    unsigned char lead = static_cast<unsigned char>(*position);
    int length = Utf8SequenceLength(lead);
    // Length 0 is included here, so a stray byte decodes as its own value: 0xA9 gives U+00A9.
    if (length <= 1) {
        ++position;
        return lead;
    }
    if (end - position < length) {
        position = end;
        return Utf8Incomplete;
    }
    // Indexed by length, these masks keep the payload bits of the lead byte. For C3 A9: 0xC3 &
    // 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    static constexpr unsigned char kLeadPayload[] = {0, 0, 0x1F, 0x0F, 0x07};
    std::uint32_t codePoint = lead & kLeadPayload[length];
    for (int i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(position[i]) & 0x3Fu);
    position += length;
    return codePoint;
}

void AppendUtf8(std::string& text, std::uint32_t codePoint)
{
    auto byte = [](std::uint32_t value) { return static_cast<char>(value & 0xFF); };
    if (codePoint < 0x80) {
        text += byte(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        text += byte(0xC0 | codePoint >> 6);
        text += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += byte(0xE0 | codePoint >> 12);
        text += byte(0x80 | (codePoint >> 6 & 0x3F));
        text += byte(0x80 | (codePoint & 0x3F));
    } else {
        text += byte(0xF0 | codePoint >> 18);
        text += byte(0x80 | (codePoint >> 12 & 0x3F));
        text += byte(0x80 | (codePoint >> 6 & 0x3F));
        text += byte(0x80 | (codePoint & 0x3F));
    }
}

std::u16string Utf8ToWide(const std::string& text)
{
    std::u16string result;
    // The UTF-16 result never has more units than the UTF-8 text has bytes, because a 4-byte
    // sequence gives two units.
    result.reserve(text.size());
    const char* position = text.data();
    const char* end = position + text.size();
    while (position < end) {
        std::uint32_t codePoint = Utf8NextCodePoint(position, end);
        // A cut-off last sequence ends the conversion, and everything before it is kept.
        if (codePoint == Utf8Incomplete)
            break;
        if (codePoint < 0x10000) {
            result += static_cast<char16_t>(codePoint);
        } else {
            // For U+1F600: (0x1F600 >> 10) + 0xD7C0 = 0xD83D, and 0x200 | 0xDC00 = 0xDE00.
            result += static_cast<char16_t>((codePoint >> 10) + 0xD7C0);
            result += static_cast<char16_t>((codePoint & 0x3FF) | 0xDC00);
        }
    }
    return result;
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t codePoint = text[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            // A high surrogate that is the last unit is dropped.
            if (i + 1 >= text.size())
                break;
            // The unit after a high surrogate is taken as its low half without a check.
            codePoint = (codePoint << 10) + text[++i] - 0x35FDC00;
        }
        AppendUtf8(result, codePoint);
    }
    return result;
}

bool IsValidUtf8(const std::string& text)
{
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = Utf8SequenceLength(lead);
        if (length == 1) {
            ++i;
            continue;
        }
        // The size check keeps every read below inside the text.
        if (length == 0 || size - i < static_cast<std::size_t>(length))
            return false;
        // The range of the second byte rules out overlong forms, surrogates and code points
        // above U+10FFFF; the others only need to be continuation bytes.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Length 0 has already returned. This rejects C0 and C1, whose two-byte forms are
        // overlong, and F5-F7, which start above U+10FFFF.
        if (lead < 0xC2 || lead > 0xF4)
            return false;
        // E0 80 80 would be an overlong U+0000, and ED A0 80 would be the surrogate U+D800.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::u16string AsciiToWide(const std::string& text)
{
    // The string starts filled with '?', so only the ASCII bytes need writing.
    std::u16string result(text.size(), u'?');
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            result[i] = c;
    }
    return result;
}

} // namespace Vell
