#include "Strings.h"

#include "Diagnostics.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace Vell {

namespace {

// The "C" locale, made once; formatting switches the calling thread to it for the one call.
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

int FormatC(char* buffer, std::size_t size, const char* format, va_list arguments)
{
    locale_t previous = uselocale(CLocale());
    int count = std::vsnprintf(buffer, size, format, arguments);
    uselocale(previous);
    return count;
}

} // namespace

int FormatBufferV(int size, char* buffer, const char* format, va_list arguments)
{
    if (!format)
        AssertFailed("Common/StringUtils", 0);
    if (!buffer || size <= 0)
        return -1;
    buffer[0] = 0;
    int count = FormatC(buffer, static_cast<std::size_t>(size), format, arguments);
    buffer[size - 1] = 0;
    if (count < 0 || count > size - 1)
        return -1;
    return count;
}

int FormatBuffer(int size, char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int count = FormatBufferV(size, buffer, format, arguments);
    va_end(arguments);
    return count;
}

std::string Sprintf(const char* format, ...)
{
    static char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    int count = FormatBufferV(sizeof buffer, buffer, format, arguments);
    va_end(arguments);
    if (count >= 0)
        return std::string(buffer, static_cast<std::size_t>(count));
    // TODO(strings): the 4092- and 16384-byte attempts and the "too long" panic.
    return std::string(buffer);
}

} // namespace Vell
