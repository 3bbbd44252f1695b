// The engine's string toolbox. This header holds printf-style formatting, the number texts of
// the text archive and number parsing; it also brings in the rest of the toolbox (StringUtils.h:
// comparison, case, trimming, replacing, splitting, searching; TextEncoding.h: UTF-8/UTF-16;
// MemoryUtils.h: byte blocks; PerformanceCounter.h: the high-resolution counter).
//
// Formatting and parsing are independent of the process locale: "%f" always writes '.', and
// ParseFloatC always reads it, whatever locale the GUI toolkit sets.
//
// Thread use: Sprintf and the number texts share static buffers and are for the main thread
// only. FormatBuffer, SprintfWithBuffer, ParseInt and ParseFloatC use only their arguments.
#pragma once

#include "MemoryUtils.h"
#include "PerformanceCounter.h"
#include "StringUtils.h"
#include "TextEncoding.h"

#include <cstdarg>
#include <string>

namespace Vell {

// printf-style formatting into a new string. Texts of up to 1023 characters are formatted
// without allocating; longer ones up to 16383 characters go through heap blocks; anything longer
// is the panic "Vell::Sprintf(): resulting string is too long".
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into a block of size bytes from the memory manager's current heap: at most size - 1
// characters. Assigns the text to out only when at least one character was written. Returns the
// count, or -1 when the block cannot be had or the text does not fit (out is then unchanged).
int SprintfWithBuffer(std::string& out, int size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

// Formats into a caller buffer: at most size - 1 characters, always terminated. Returns the
// count, or -1 when the text did not fit (the buffer then holds its first size - 1 characters)
// or there is no buffer. A null format is a fatal assertion.
int FormatBuffer(int size, char* buffer, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatBufferV(int size, char* buffer, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

// The number texts of the text archive. Each returns a static buffer that the next call of the
// same function overwrites.
const char* IntToText(int value);           // "%i"
const char* UIntToText(unsigned int value); // "%u"
const char* FloatToText(float value);       // "%0.5f"; "0" for NaN

// Reads a decimal integer. Tabs and spaces anywhere are ignored, as is everything after a minus
// sign that follows digits ("5-" is 5); one minus sign is allowed anywhere. Any other byte, a
// second minus sign or a plus sign makes it fail. An empty text is 0. Fails without touching
// out. Values beyond the int range saturate.
bool ParseInt(const std::string& text, int& out);

namespace Detail {
// The C library's conversion of text to double (strtod) in the "C" locale, whatever the
// process locale: the decimal separator is always '.'. When end is given it receives the
// position after the last byte read (text itself when nothing was read).
double ParseFloatC(const char* text, const char** end = nullptr);
} // namespace Detail

} // namespace Vell
