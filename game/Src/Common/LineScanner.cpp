#include "LineScanner.h"

#include "GameUtils.h"
#include "Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool LineScanner::Match(std::string_view pattern)
{
    for (const char c : pattern) {
        if (IsTextSpace(c)) {
            SkipBlanks();
            continue;
        }
        if (m_cursor == m_end || *m_cursor != c)
            return false;
        ++m_cursor;
    }
    return true;
}

LineScanner::Result LineScanner::ReadInt(int& out)
{
    SkipBlanks();
    const char* p = m_cursor;
    bool negative = false;
    if (p != m_end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p == m_end || !IsDecimalDigit(*p))
        return Result::Missing;
    // The magnitude stops growing once it passes every int; the digits are consumed all the same.
    constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<int>::max()} + 2;
    std::int64_t magnitude = 0;
    for (; p != m_end && IsDecimalDigit(*p); ++p)
        magnitude = std::min<std::int64_t>(magnitude * 10 + (*p - '0'), kBeyond);
    m_cursor = p;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) {
        out = std::numeric_limits<int>::max();
        return Result::OutOfRange;
    }
    if (value < std::numeric_limits<int>::min()) {
        out = std::numeric_limits<int>::min();
        return Result::OutOfRange;
    }
    out = static_cast<int>(value);
    return Result::Read;
}

LineScanner::Result LineScanner::ReadHexInGeneral(std::uint32_t& out)
{
    SkipBlanks();
    const char* p = m_cursor;
    bool negative = false;
    if (p != m_end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // "0x" is a prefix only when a hex digit follows; "0xg" is the number 0 followed by "xg".
    if (m_end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0)
        p += 2;
    if (p == m_end || HexDigit(*p) < 0)
        return Result::Missing;
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (int digit; p != m_end && (digit = HexDigit(*p)) >= 0; ++p) {
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) {
            tooLarge = true;
            value = 0xFFFFFFFFu;
        }
    }
    m_cursor = p;
    if (tooLarge)
        return Result::OutOfRange;
    const auto word = static_cast<std::uint32_t>(value);
    out = negative ? 0u - word : word;
    return Result::Read;
}

LineScanner::Result LineScanner::ReadFloat(float& out)
{
    SkipBlanks();
    // strtod needs a terminated text; no float text worth reading is longer than this.
    char text[128];
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(m_end - m_cursor), sizeof text - 1);
    std::memcpy(text, m_cursor, length);
    text[length] = '\0';
    // strtod would skip blanks of its own that IsTextSpace does not count (none today), and
    // would read past an embedded blank that the scan above stopped at: neither can happen
    // once the text starts with a non-blank.
    const char* stop = text;
    const double value = Vell::Detail::ParseFloatC(text, &stop);
    if (stop == text)
        return Result::Missing;
    m_cursor += stop - text;
    out = static_cast<float>(value);
    if (std::isfinite(value) && std::isinf(out))
        return Result::OutOfRange;
    return Result::Read;
}

bool LineScanner::ReadWord(std::string& out)
{
    SkipBlanks();
    const char* start = m_cursor;
    while (m_cursor != m_end && !IsTextSpace(*m_cursor))
        ++m_cursor;
    out.assign(start, m_cursor);
    return !out.empty();
}

bool LineScanner::ReadUntil(char stop, std::string& out)
{
    const char* start = m_cursor;
    while (m_cursor != m_end && *m_cursor != stop)
        ++m_cursor;
    out.assign(start, m_cursor);
    return !out.empty();
}
