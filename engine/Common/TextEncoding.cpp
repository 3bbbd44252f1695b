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
    return 0;
}

std::uint32_t Utf8NextCodePoint(const char*& position, const char* end)
{
    unsigned char lead = static_cast<unsigned char>(*position);
    int length = Utf8SequenceLength(lead);
    if (length <= 1) {
        ++position;
        return lead;
    }
    if (end - position < length) {
        position = end;
        return Utf8Incomplete;
    }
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
    result.reserve(text.size());
    const char* position = text.data();
    const char* end = position + text.size();
    while (position < end) {
        std::uint32_t codePoint = Utf8NextCodePoint(position, end);
        if (codePoint == Utf8Incomplete)
            break;
        if (codePoint < 0x10000) {
            result += static_cast<char16_t>(codePoint);
        } else {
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
            if (i + 1 >= text.size())
                break;
            // The unit after a high surrogate is taken as its low half without a check.
            codePoint = (codePoint << 10) + text[++i] - 0x35FDC00;
        }
        AppendUtf8(result, codePoint);
    }
    return result;
}

std::u16string AsciiToWide(const std::string& text)
{
    std::u16string result(text.size(), u'?');
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            result[i] = c;
    }
    return result;
}

} // namespace Vell
