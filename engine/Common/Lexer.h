// Vell::Lexer: cuts the engine's 8-bit text formats into tokens.
//
// Tokens: quoted strings (single or double quotes), identifiers (letters, digits and '.'),
// decimal and hexadecimal numbers, booleans and single punctuation characters, with blanks (tab,
// LF, CR, space) and '#' comments (to the end of the line) between them.
//
// The lexer keeps no state of its own: the position is the stream's. Peeking operations restore
// it; the others advance it past what they consumed. Every malformed token is the panic
// "Syntax error on line %d.\n Error: %s\n Line was: %s" (FormatError), raised at the position
// where the failure was detected.
//
// Lines end in LF, CR LF or a lone CR. At the end of the stream the error names the last line and
// says that the file ended.
#pragma once

#include <cstdint>
#include <string>

namespace Vell {

class Stream;

class Lexer {
public:
    explicit Lexer(Stream& stream);

    Stream& GetStream() const { return *m_stream; }

    bool IsEof();
    // Consumes blanks and comments; returns whether the end of the stream was reached.
    bool SkipWhitespace();
    // The first byte after blanks and comments (0xFF at the end); the position is restored.
    std::uint8_t PeekChar();
    // Identifier characters after blanks and comments; may be empty (nothing consumed then).
    std::string ReadIdentifier();
    std::string PeekIdentifier();
    std::string ReadQuotedString();
    std::string PeekQuotedString();
    // Skips blanks and comments, consumes one byte and fails unless it is the given one.
    void Expect(char expected);

    // Decimal integer with optional sign; saturates at the 32-bit limits.
    std::int32_t ReadInt();
    // Decimal digits without sign; the low 32 bits of their 64-bit value.
    std::uint32_t ReadUInt();
    // [sign] digits [. digits], no exponent; converted to double, stored as float.
    float ReadFloat();
    // "0x" followed by at most 8 significant hex digits (leading zeros do not count).
    std::uint32_t ReadHex();
    // true, 1, false or 0 (case-sensitive).
    bool ReadBool();

    // The line the position stands on, counted from 1. At the end of the stream: the last line.
    int GetLineNumber();
    // The text of a syntax error at the current position.
    std::string FormatError(const std::string& message);
    // Panics with FormatError(message); at the end of the stream the message says the file ended.
    [[noreturn]] void Fail(const std::string& message);

private:
    [[noreturn]] void FailAt(const std::string& message, bool endOfData);
    template <class Scan>
    auto Run(Scan scan, bool peek);
    // Run, and a failed scan is the syntax error of its failure (expected: the character Expect
    // wanted); gives the scanned value.
    template <class Scan>
    auto RunOrFail(Scan scan, bool peek, char expected = 0);

    Stream* m_stream;
};

} // namespace Vell
