// LineScanner: reads the fields of one line of the game's text files the way the C library's
// sscanf reads them with "%d", "%X", "%f" and "%s", without its hazards: every field is bounded
// by the line, numbers are read the same whatever the process locale (the GUI toolkit changes
// it), and a number too large for its type is reported instead of being undefined.
//
// Blanks are the ASCII ones of IsTextSpace; a byte above 0x7F is never a blank.
#pragma once

#include "GameUtils.h"

#include <cstdint>
#include <string>
#include <string_view>

class LineScanner {
public:
    enum class Result {
        Missing,    // no number stands at the cursor; the cursor has not moved
        Read,       // the value was read and the cursor stands after it
        OutOfRange, // digits were read (the cursor stands after them) but the value does not fit
    };

    explicit LineScanner(std::string_view line) : m_cursor(line.data()), m_end(line.data() + line.size()) {}

    // Matches a piece of a scanf format: a blank skips any run of blanks (none included), any
    // other character must stand next on the line. False at the first mismatch, the cursor
    // after what matched.
    bool Match(std::string_view pattern);

    // "%d": blanks, an optional sign, decimal digits. Out of range leaves the nearest int.
    Result ReadInt(int& out);
    // "%X": blanks, an optional sign, an optional "0x" or "0X", hexadecimal digits; a minus
    // sign negates modulo 2^32 as strtoul does. Out of range: more than 32 bits (out unchanged).
    // Inline: tile grids hold millions of these.
    Result ReadHex(std::uint32_t& out)
    {
        SkipBlanks();
        // The common form, a few plain digits, without the general path's checks.
        std::uint32_t value = 0;
        const char* p = m_cursor;
        int digit;
        while (p != m_end && p - m_cursor < 8 && (digit = HexDigit(*p)) >= 0) {
            value = value * 16 + static_cast<std::uint32_t>(digit);
            ++p;
        }
        if (p != m_cursor && (p == m_end || (HexDigit(*p) < 0 && *p != 'x' && *p != 'X'))) {
            m_cursor = p;
            out = value;
            return Result::Read;
        }
        return ReadHexInGeneral(out);
    }
    // "%f": what strtod takes in the "C" locale (sign, digits, point, exponent, inf, nan, hex
    // floats), stored as float. Out of range: finite text beyond the float range (out is then
    // the infinity of its sign).
    Result ReadFloat(float& out);
    // "%s": blanks, then the run of non-blank bytes; false when the line ends first.
    bool ReadWord(std::string& out);
    // "%[^c]": the bytes up to the stop byte or the end of the line, not skipping blanks; false
    // when there are none. The cursor stands on the stop byte.
    bool ReadUntil(char stop, std::string& out);

    void SkipBlanks()
    {
        while (m_cursor != m_end && IsTextSpace(*m_cursor))
            ++m_cursor;
    }
    // The value of a hexadecimal digit, or -1.
    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        const char upper = static_cast<char>(c & ~0x20);
        if (upper >= 'A' && upper <= 'F')
            return upper - 'A' + 10;
        return -1;
    }
    bool AtEnd() const { return m_cursor == m_end; }
    std::string_view Rest() const { return std::string_view(m_cursor, static_cast<std::size_t>(m_end - m_cursor)); }

private:
    Result ReadHexInGeneral(std::uint32_t& out);

    const char* m_cursor;
    const char* m_end;
};
