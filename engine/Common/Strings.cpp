#include "Strings.h"

#include "Diagnostics.h"
#include "MemoryManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace Vell {

namespace {

// Where the fatal reports of this file say they come from.
constexpr const char* kSourceFile = "Common/StringUtils";
constexpr int kNullFormatLine = 41;
constexpr int kTooLongLine = 113;

// Sprintf's attempts after its static buffer, in bytes.
constexpr int kBlockSizes[] = {4092, 16384};

// The "C" locale, made once and never freed; formatting and parsing switch the calling thread to
// it for the one call, so a locale set by the GUI toolkit never changes a number text.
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
        AssertFailed(kSourceFile, kNullFormatLine);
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

int SprintfWithBuffer(std::string& out, int size, const char* format, va_list arguments)
{
    if (size <= 0)
        return -1;
    char* block = static_cast<char*>(MemoryManager::Allocate(static_cast<std::size_t>(size)));
    if (!block)
        return -1;
    int count = FormatBufferV(size, block, format, arguments);
    if (count > 0)
        out.assign(block, static_cast<std::size_t>(count));
    MemoryManager::Deallocate(block);
    return count;
}

std::string Sprintf(const char* format, ...)
{
    static char buffer[1024];
    std::string result;
    va_list arguments;
    va_start(arguments, format);

    va_list attempt;
    va_copy(attempt, arguments);
    int count = FormatBufferV(sizeof buffer, buffer, format, attempt);
    va_end(attempt);
    if (count >= 0) {
        va_end(arguments);
        result.assign(buffer, static_cast<std::size_t>(count));
        return result;
    }

    for (int size : kBlockSizes) {
        va_copy(attempt, arguments);
        count = SprintfWithBuffer(result, size, format, attempt);
        va_end(attempt);
        if (count >= 0) {
            va_end(arguments);
            return result;
        }
    }
    va_end(arguments);
    Panic(kSourceFile, kTooLongLine, "Vell::Sprintf(): resulting string is too long");
}

const char* IntToText(int value)
{
    static char buffer[16];
    FormatBuffer(sizeof buffer, buffer, "%i", value);
    return buffer;
}

const char* UIntToText(unsigned int value)
{
    static char buffer[16];
    FormatBuffer(sizeof buffer, buffer, "%u", value);
    return buffer;
}

const char* FloatToText(float value)
{
    static char buffer[64];
    if (std::isnan(value))
        FormatBuffer(sizeof buffer, buffer, "0");
    else
        FormatBuffer(sizeof buffer, buffer, "%0.5f", static_cast<double>(value));
    return buffer;
}

bool ParseInt(const std::string& text, int& out)
{
    // The kept bytes (digits and the one minus sign) are converted as the C library's decimal
    // conversion would: a leading minus negates, a minus after digits ends the number. The
    // magnitude saturates just past the int range, so overflow clamps instead of wrapping.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    bool seenMinus = false;
    bool seenDigits = false;
    bool negative = false;
    bool stopped = false;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        if (c == '-') {
            if (seenMinus)
                return false;
            seenMinus = true;
            if (seenDigits)
                stopped = true;
            else
                negative = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        seenDigits = true;
        if (!stopped && magnitude <= kLimit)
            magnitude = magnitude * 10 + (c - '0');
    }
    if (negative)
        out = magnitude >= kLimit ? INT32_MIN : static_cast<int>(-magnitude);
    else
        out = magnitude >= kLimit ? INT32_MAX : static_cast<int>(magnitude);
    return true;
}

namespace Detail {

double ParseFloatC(const char* text, const char** end)
{
    char* stop = nullptr;
    double value = strtod_l(text, &stop, CLocale());
    if (end)
        *end = stop;
    return value;
}

} // namespace Detail

} // namespace Vell
