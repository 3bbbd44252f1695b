// Conversions between the engine's 8-bit text (UTF-8 where it is converted) and the platform's
// UTF-16 text, and the UTF-8 encoder and decoder steps they are made of.
//
// The decoder is lenient: continuation bytes are not checked and a stray byte 0x80-0xFF stands
// for the code point of the same value. Text that ends inside a sequence (UTF-8) or on a lone
// high surrogate (UTF-16) converts up to the incomplete sequence, which is dropped.
#pragma once

#include <cstdint>
#include <string>

namespace Vell {

// Every path handed to the operating system passes through this.
std::u16string Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);
// Strictly well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF. Text that passes converts to UTF-16 and back unchanged.
bool IsValidUtf8(const std::string& text);
// Byte by byte: 0x00-0x7F keep their value, 0x80-0xFF become '?'.
std::u16string AsciiToWide(const std::string& text);

// 1 for a byte below 0x80, 2 for 110xxxxx, 3 for 1110xxxx, 4 for 11110xxx, 0 for any other byte.
int Utf8SequenceLength(unsigned char lead);

// What Utf8NextCodePoint returns for a sequence cut off by the end of the text.
inline constexpr std::uint32_t Utf8Incomplete = 0xFFFFFFFFu;

// Decodes the sequence at position (which must be before end) and advances past it. A lead byte
// of length 0 or 1 is its own code point. A sequence that runs past end gives Utf8Incomplete and
// leaves position at end.
std::uint32_t Utf8NextCodePoint(const char*& position, const char* end);
// Appends the 1- to 4-byte encoding of codePoint.
void AppendUtf8(std::string& text, std::uint32_t codePoint);

} // namespace Vell
