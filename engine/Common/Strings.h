// The engine's string toolbox: formatting, number texts, parsing, case, trimming, splitting,
// searching, UTF-8/UTF-16 conversion, byte-block utilities and the high-resolution counter.
//
// Formatting is independent of the process locale: "%f" always writes '.', whatever locale the
// GUI toolkit sets.
#pragma once

#include <cstdarg>
#include <string>

namespace Vell {

// printf-style formatting into a new string (1023 characters without allocating; longer texts
// up to 16383; longer still is a panic).
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a caller buffer: at most size - 1 characters, always terminated. Returns the
// count, or -1 when the text did not fit (the buffer then holds its first size - 1 characters)
// or there is no buffer.
int FormatBuffer(int size, char* buffer, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatBufferV(int size, char* buffer, const char* format, va_list arguments);

} // namespace Vell
