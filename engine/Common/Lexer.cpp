#include "Lexer.h"

#include "Diagnostics.h"
#include "Stream.h"
#include "Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Lexer";
constexpr int kSyntaxErrorLine = 58;

constexpr int kEnd = -1;

// Bytes of the offending line quoted in a syntax error.
constexpr std::size_t kMaxQuotedLine = 1000;

// Why a scan failed; the lexer turns it into the message of its syntax error.
enum class Failure {
    None,
    ExpectedChar,
    IllegalQuote,
    Unterminated,
    BadEscape,
    EolInString,
    NoInteger,
    NoFloat,
    BadNumber,
    NoBoolean,
};

template <class T>
struct Scanned {
    T value{};
    Failure failure = Failure::None;
    bool hitEnd = false; // the failure came from reaching the end of the data
};

// Scans over the stream's read window: plain pointer steps. Running off the end of a window that
// does not reach the end of the stream marks the scan exhausted; it is then repeated through the
// stream itself.
class WindowCursor {
public:
    explicit WindowCursor(const Stream::ReadWindow& window)
        : m_begin(window.data), m_p(window.data), m_end(window.data + window.count), m_reachesEnd(window.reachesEnd)
    {
    }

    int Peek()
    {
        if (m_p < m_end)
            return *m_p;
        if (!m_reachesEnd)
            m_exhausted = true;
        return kEnd;
    }
    void Advance() { ++m_p; }
    bool Exhausted() const { return m_exhausted; }
    // Direct access for scans that take several bytes at once.
    int Remaining() const { return static_cast<int>(m_end - m_p); }
    const std::uint8_t* Pointer() const { return m_p; }
    void Skip(int count) { m_p += count; }
    // The bytes consumed since a mark.
    const std::uint8_t* Mark() const { return m_p; }
    std::string Since(const std::uint8_t* mark) const
    {
        return std::string(reinterpret_cast<const char*>(mark), static_cast<std::size_t>(m_p - mark));
    }
    int Consumed() const { return static_cast<int>(m_p - m_begin); }

private:
    const std::uint8_t* m_begin;
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    bool m_reachesEnd;
    bool m_exhausted = false;
};

// Scans byte by byte through the stream's own peek and read.
class StreamCursor {
public:
    explicit StreamCursor(Stream& stream) : m_stream(stream) {}

    int Peek()
    {
        std::uint8_t byte;
        return m_stream.PeekByte(byte) ? byte : kEnd;
    }
    void Advance()
    {
        std::uint8_t byte;
        m_stream.ReadByte(byte);
    }
    int Mark() const { return m_stream.GetPosition(); }
    std::string Since(int mark) const
    {
        const int end = m_stream.GetPosition();
        std::string text(static_cast<std::size_t>(end - mark), '\0');
        m_stream.Seek(mark, Stream::Begin);
        m_stream.Read(text.data(), end - mark, true);
        return text;
    }

private:
    Stream& m_stream;
};

// Character classes, indexed by byte + 1 so that kEnd (-1) has an entry of its own (none).
enum : std::uint8_t { kBlank = 1, kDigit = 2, kIdentifier = 4 };

constexpr auto kClasses = [] {
    std::array<std::uint8_t, 257> classes{};
    for (int c : {' ', '\t', '\n', '\r'})
        classes[static_cast<std::size_t>(c + 1)] = kBlank;
    for (int c = '0'; c <= '9'; ++c)
        classes[static_cast<std::size_t>(c + 1)] = kDigit | kIdentifier;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[static_cast<std::size_t>(c + 1)] = classes[static_cast<std::size_t>(c - 'a' + 'A' + 1)] = kIdentifier;
    classes['.' + 1] = kIdentifier;
    return classes;
}();

bool IsBlank(int c)
{
    return (kClasses[static_cast<std::size_t>(c + 1)] & kBlank) != 0;
}

bool IsDigit(int c)
{
    return static_cast<unsigned>(c - '0') <= 9u;
}

bool IsIdentifierChar(int c)
{
    return (kClasses[static_cast<std::size_t>(c + 1)] & kIdentifier) != 0;
}

// Runs before every token: kept inline in each scan.
template <class Cursor>
[[gnu::always_inline]] inline void SkipBlanks(Cursor& cursor)
{
    for (;;) {
        int c = cursor.Peek();
        if (IsBlank(c)) {
            cursor.Advance();
        } else if (c == '#') {
            // A comment runs to the next line feed inclusive, or to the end.
            do {
                cursor.Advance();
                c = cursor.Peek();
            } while (c != '\n' && c != kEnd);
            if (c == '\n')
                cursor.Advance();
        } else {
            return;
        }
    }
}

template <class Cursor>
std::string ScanIdentifier(Cursor& cursor)
{
    SkipBlanks(cursor);
    std::string text;
    for (int c = cursor.Peek(); IsIdentifierChar(c); c = cursor.Peek()) {
        text += static_cast<char>(c);
        cursor.Advance();
    }
    return text;
}

template <class Cursor>
Scanned<std::string> ScanQuotedString(Cursor& cursor)
{
    Scanned<std::string> result;
    SkipBlanks(cursor);
    const int quote = cursor.Peek();
    if (quote != '"' && quote != '\'') {
        result.failure = Failure::IllegalQuote;
        result.hitEnd = quote == kEnd;
        return result;
    }
    cursor.Advance();
    if (cursor.Peek() == quote) {
        cursor.Advance();
        return result;
    }
    std::string& text = result.value;
    for (;;) {
        int c = cursor.Peek();
        if (c == kEnd) {
            result.failure = Failure::Unterminated;
            result.hitEnd = true;
            return result;
        }
        if (c == '\\') {
            cursor.Advance();
            const int escaped = cursor.Peek();
            if (escaped != kEnd)
                cursor.Advance();
            switch (escaped) {
            case '"':
            case '\'':
            case '\\':
                c = escaped;
                break;
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            default:
                result.failure = Failure::BadEscape;
                result.hitEnd = escaped == kEnd;
                return result;
            }
        } else if (c == '\n') {
            result.failure = Failure::EolInString;
            return result;
        } else {
            cursor.Advance();
        }
        text += static_cast<char>(c);
        if (cursor.Peek() == quote) {
            cursor.Advance();
            return result;
        }
    }
}

template <class Cursor>
Scanned<int> ScanExpect(Cursor& cursor, char expected)
{
    Scanned<int> result;
    SkipBlanks(cursor);
    const int c = cursor.Peek();
    if (c != kEnd)
        cursor.Advance();
    if (c != static_cast<unsigned char>(expected)) {
        result.failure = Failure::ExpectedChar;
        result.hitEnd = c == kEnd;
    }
    return result;
}

template <class Cursor>
Scanned<std::int32_t> ScanInt(Cursor& cursor)
{
    Scanned<std::int32_t> result;
    SkipBlanks(cursor);
    bool negative = false;
    int c = cursor.Peek();
    if (c == '-' || c == '+') {
        negative = c == '-';
        cursor.Advance();
        c = cursor.Peek();
    }
    if (!IsDigit(c)) {
        result.failure = Failure::NoInteger;
        result.hitEnd = c == kEnd;
        return result;
    }
    // The magnitude stops growing just past the 32-bit range: the value saturates.
    constexpr std::int64_t kCap = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; IsDigit(c); c = cursor.Peek()) {
        magnitude = std::min(magnitude * 10 + (c - '0'), kCap);
        cursor.Advance();
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    result.value = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return result;
}

template <class Cursor>
Scanned<std::uint32_t> ScanUInt(Cursor& cursor)
{
    Scanned<std::uint32_t> result;
    SkipBlanks(cursor);
    int c = cursor.Peek();
    if (!IsDigit(c)) {
        result.failure = Failure::NoInteger;
        result.hitEnd = c == kEnd;
        return result;
    }
    // As the C library's 64-bit conversion: saturates at the 64-bit limit; the low 32 bits stay.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; IsDigit(c); c = cursor.Peek()) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        cursor.Advance();
    }
    result.value = static_cast<std::uint32_t>(value);
    return result;
}

// Powers of ten that a double holds exactly, and their nearest reciprocals.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kReciprocalPowers[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                        1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                        1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

// Up to 8 decimal digits at p (8 bytes readable) in one step: how many lead the bytes, and
// their value.
[[gnu::always_inline]] inline int EightDigits(const std::uint8_t* p, std::uint64_t& value)
{
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    // Per byte: below '0' borrows into the high bit, above '9' carries into it. Borrows and
    // carries run only towards later bytes, so the first flagged byte is the first non-digit.
    const std::uint64_t digits = chunk - 0x3030303030303030u;
    const std::uint64_t flags = (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
    const int count = flags ? std::countr_zero(flags) / 8 : 8;
    if (count == 0)
        return 0;
    // The digits as the last of eight, with zeros before them.
    std::uint64_t v = digits << (8 * (8 - count));
    v = ((v & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
    value = ((v & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
    return count;
}

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Consumes a run of digits into the mantissa; exact turns false when the mantissa cannot hold
// them all. Returns the number of digits.
template <class Cursor>
[[gnu::always_inline]] inline int TakeDigits(Cursor& cursor, std::uint64_t& mantissa, bool& exact)
{
    constexpr std::uint64_t kMantissaLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
    int count = 0;
    if constexpr (std::is_same_v<Cursor, WindowCursor>) {
        // Eight at a time while the mantissa has room for eight more.
        while (cursor.Remaining() >= 8 && mantissa < 100000000000u) {
            std::uint64_t value = 0;
            const int taken = EightDigits(cursor.Pointer(), value);
            mantissa = mantissa * kPowersOfTen[taken] + value;
            count += taken;
            cursor.Skip(taken);
            if (taken < 8)
                return count;
        }
    }
    for (int c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
        if (mantissa <= kMantissaLimit)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        else
            exact = false;
        ++count;
        cursor.Advance();
    }
    return count;
}

// mantissa / 10^fractionDigits as a double, correctly rounded as the C library's conversion
// gives it, for a mantissa of at most 2^53 and at most 22 fraction digits, seen as a float.
[[gnu::always_inline]] inline double ExactQuotient(std::uint64_t mantissa, int fractionDigits)
{
    // Both operands are exact, so the one division is correctly rounded, as strtod is. The
    // product with the reciprocal is within a few units of the last place of it, which can only
    // change the float it rounds to when it lies next to the midpoint of two floats.
    const double value = static_cast<double>(mantissa) * kReciprocalPowers[fractionDigits];
    const std::uint64_t below = std::bit_cast<std::uint64_t>(value) & ((std::uint64_t{1} << 29) - 1);
    if (below - ((std::uint64_t{1} << 28) - 8) <= 16)
        return static_cast<double>(mantissa) / kExactPowers[fractionDigits];
    return value;
}

template <class Cursor>
Scanned<float> ScanFloat(Cursor& cursor)
{
    Scanned<float> result;
    SkipBlanks(cursor);
    bool negative = false;
    int c = cursor.Peek();
    if (c == '-' || c == '+') {
        negative = c == '-';
        cursor.Advance();
        c = cursor.Peek();
    }
    // The decimal value is mantissa / 10^fractionDigits as long as the mantissa holds every digit.
    const auto mark = cursor.Mark();
    std::uint64_t mantissa = 0;
    bool exact = true;
    int digits = TakeDigits(cursor, mantissa, exact);
    const bool integerPart = mantissa != 0 || !exact;
    int fractionDigits = 0;
    c = cursor.Peek();
    if (c == '.') {
        cursor.Advance();
        fractionDigits = TakeDigits(cursor, mantissa, exact);
        digits += fractionDigits;
        c = cursor.Peek();
    }
    if (digits == 0) {
        result.failure = Failure::NoFloat;
        result.hitEnd = c == kEnd;
        return result;
    }
    double value;
    if (exact && mantissa <= (std::uint64_t{1} << 53) && fractionDigits <= 22) {
        value = ExactQuotient(mantissa, fractionDigits);
    } else {
        const std::string text = cursor.Since(mark);
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
        if (parsed.ec == std::errc::result_out_of_range)
            value = integerPart ? HUGE_VAL : 0.0;
    }
    result.value = static_cast<float>(negative ? -value : value);
    return result;
}

int RaiseCase(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

template <class Cursor>
Scanned<std::uint32_t> ScanHex(Cursor& cursor)
{
    Scanned<std::uint32_t> result;
    SkipBlanks(cursor);
    std::string run;
    int c = RaiseCase(cursor.Peek());
    for (; IsDigit(c) || (c >= 'A' && c <= 'F') || c == 'X'; c = RaiseCase(cursor.Peek())) {
        run += static_cast<char>(c);
        cursor.Advance();
    }
    if (run.size() <= 2 || run.compare(0, 2, "0X") != 0 || run.find('X', 2) != std::string::npos) {
        result.failure = Failure::BadNumber;
        // Cut short: nothing, "0" or "0x" and then the end.
        result.hitEnd = c == kEnd && (run.empty() || run == "0" || run == "0X");
        return result;
    }
    const std::size_t first = run.find_first_not_of("0X");
    if (first == std::string::npos)
        return result;
    if (run.size() - first > 8) {
        result.failure = Failure::BadNumber;
        return result;
    }
    std::uint32_t value = 0;
    for (std::size_t i = first; i < run.size(); ++i) {
        const int digit = run[i];
        value = value * 16 + static_cast<std::uint32_t>(IsDigit(digit) ? digit - '0' : digit - 'A' + 10);
    }
    result.value = value;
    return result;
}

template <class Cursor>
Scanned<bool> ScanBool(Cursor& cursor)
{
    Scanned<bool> result;
    const std::string word = ScanIdentifier(cursor);
    if (word == "true" || word == "1") {
        result.value = true;
    } else if (word == "false" || word == "0") {
        result.value = false;
    } else {
        result.failure = Failure::NoBoolean;
        result.hitEnd = word.empty() && cursor.Peek() == kEnd;
    }
    return result;
}

template <class Cursor>
Scanned<bool> ScanWhitespace(Cursor& cursor)
{
    SkipBlanks(cursor);
    return {cursor.Peek() == kEnd};
}

template <class Cursor>
Scanned<int> ScanPeekChar(Cursor& cursor)
{
    SkipBlanks(cursor);
    const int c = cursor.Peek();
    return {c == kEnd ? 0xFF : c};
}

template <class Cursor>
Scanned<std::string> ScanIdentifierToken(Cursor& cursor)
{
    return {ScanIdentifier(cursor)};
}

std::string FailureText(Failure failure, char expected)
{
    switch (failure) {
    case Failure::ExpectedChar:
        return Sprintf("Couldn't get expected '%c'", expected);
    case Failure::IllegalQuote:
        return "Illegal symbol found near quoted string";
    case Failure::Unterminated:
        return "Unterminated string";
    case Failure::BadEscape:
        return "Invalid escape sequence";
    case Failure::EolInString:
        return "Illegal EOL found inside quoted string";
    case Failure::NoInteger:
        return "Couldn't find expected integer expression";
    case Failure::NoFloat:
        return "Couldn't find expected floating-point expression";
    case Failure::BadNumber:
        return "Invalid number";
    case Failure::NoBoolean:
        return "Couldn't find expected boolean expression";
    case Failure::None:
        break;
    }
    return {};
}

// Reads the whole stream from its start, for error reports only; the position is kept.
std::string ReadAllBytes(Stream& stream)
{
    const int position = stream.GetPosition();
    stream.Seek(0, Stream::Begin);
    std::string bytes;
    char chunk[4096];
    for (int count; (count = stream.Read(chunk, sizeof chunk, true)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(count));
    stream.Seek(position, Stream::Begin);
    return bytes;
}

// Where the line after the one starting at `start` begins (bytes.size() when there is none); a
// line ends in LF, CR LF or a lone CR. `end` receives the end of the line's own text, which keeps
// the CR of a CR LF.
std::size_t NextLineStart(const std::string& bytes, std::size_t start, std::size_t* end = nullptr)
{
    std::size_t i = start;
    while (i < bytes.size()) {
        if (bytes[i] == '\n') {
            if (end)
                *end = i;
            return i + 1;
        }
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
            if (end)
                *end = i;
            return i + 1;
        }
        ++i;
    }
    if (end)
        *end = i;
    return i;
}

int LineAt(const std::string& bytes, std::size_t position, bool atEnd)
{
    // At the end of the stream the last line is meant, not the empty one after its line end.
    if (atEnd && position > 0 && position == bytes.size() && (bytes.back() == '\n' || bytes.back() == '\r'))
        --position;
    int line = 1;
    for (std::size_t start = 0;;) {
        std::size_t end;
        const std::size_t next = NextLineStart(bytes, start, &end);
        if (end == bytes.size() || next > position)
            return line;
        ++line;
        start = next;
    }
}

} // namespace

Lexer::Lexer(Stream& stream) : m_stream(&stream)
{
}

namespace {

// The scan byte by byte through the stream: the path of streams without a read window and of
// tokens that run past the end of one. Kept out of line so that the window path stays small.
template <class Scan>
[[gnu::noinline]] auto ScanThroughStream(Stream& stream, Scan scan, bool peek)
{
    const int start = stream.GetPosition();
    StreamCursor cursor(stream);
    auto result = scan(cursor);
    if (peek && result.failure == Failure::None)
        stream.Seek(start, Stream::Begin);
    return result;
}

} // namespace

template <class Scan>
auto Lexer::Run(Scan scan, bool peek)
{
    const Stream::ReadWindow window = m_stream->GetReadWindow();
    if (window.data || window.reachesEnd) [[likely]] {
        WindowCursor cursor(window);
        auto result = scan(cursor);
        if (!cursor.Exhausted()) [[likely]] {
            const int consumed = cursor.Consumed();
            if (consumed != 0 && (!peek || result.failure != Failure::None))
                m_stream->Seek(consumed, Stream::Current);
            return result;
        }
    }
    return ScanThroughStream(*m_stream, scan, peek);
}

template <class Scan>
auto Lexer::RunOrFail(Scan scan, bool peek, char expected)
{
    auto result = Run(scan, peek);
    if (result.failure != Failure::None)
        FailAt(FailureText(result.failure, expected), result.hitEnd);
    return std::move(result.value);
}

bool Lexer::IsEof()
{
    return m_stream->IsEof();
}

bool Lexer::SkipWhitespace()
{
    return Run([](auto& cursor) { return ScanWhitespace(cursor); }, false).value;
}

std::uint8_t Lexer::PeekChar()
{
    // Blanks and then a byte in the read window: the common case between list items.
    const Stream::ReadWindow window = m_stream->GetReadWindow();
    const std::uint8_t* p = window.data;
    const std::uint8_t* const end = p + window.count;
    if (p) {
        while (p < end && IsBlank(*p))
            ++p;
        if (p < end && *p != '#')
            return *p;
    }
    return static_cast<std::uint8_t>(Run([](auto& cursor) { return ScanPeekChar(cursor); }, true).value);
}

std::string Lexer::ReadIdentifier()
{
    return Run([](auto& cursor) { return ScanIdentifierToken(cursor); }, false).value;
}

std::string Lexer::PeekIdentifier()
{
    return Run([](auto& cursor) { return ScanIdentifierToken(cursor); }, true).value;
}

std::string Lexer::ReadQuotedString()
{
    return RunOrFail([](auto& cursor) { return ScanQuotedString(cursor); }, false);
}

std::string Lexer::PeekQuotedString()
{
    return RunOrFail([](auto& cursor) { return ScanQuotedString(cursor); }, true);
}

void Lexer::Expect(char expected)
{
    RunOrFail([expected](auto& cursor) { return ScanExpect(cursor, expected); }, false, expected);
}

std::int32_t Lexer::ReadInt()
{
    return RunOrFail([](auto& cursor) { return ScanInt(cursor); }, false);
}

std::uint32_t Lexer::ReadUInt()
{
    return RunOrFail([](auto& cursor) { return ScanUInt(cursor); }, false);
}

float Lexer::ReadFloat()
{
    // The numbers of written archives (a sign, up to 7 digits, a point, up to 7 digits) in one
    // pass over the read window; anything else takes the general scan, which gives the same value.
    const Stream::ReadWindow window = m_stream->GetReadWindow();
    if (window.data) {
        const std::uint8_t* p = window.data;
        const std::uint8_t* const end = p + window.count;
        while (p < end && IsBlank(*p))
            ++p;
        if (end - p >= 20 && *p != '#') {
            const bool negative = *p == '-';
            if (*p == '-' || *p == '+')
                ++p;
            std::uint64_t mantissa = 0;
            const int integerDigits = EightDigits(p, mantissa);
            int fractionDigits = 0;
            bool taken = integerDigits < 8;
            if (taken) {
                p += integerDigits;
                if (*p == '.') {
                    std::uint64_t fraction = 0;
                    fractionDigits = EightDigits(p + 1, fraction);
                    taken = fractionDigits < 8;
                    p += 1 + fractionDigits;
                    mantissa = mantissa * kPowersOfTen[fractionDigits] + fraction;
                }
                taken = taken && integerDigits + fractionDigits > 0;
            }
            if (taken) {
                m_stream->Seek(static_cast<int>(p - window.data), Stream::Current);
                const double value = ExactQuotient(mantissa, fractionDigits);
                return static_cast<float>(negative ? -value : value);
            }
        }
    }
    return RunOrFail([](auto& cursor) { return ScanFloat(cursor); }, false);
}

std::uint32_t Lexer::ReadHex()
{
    return RunOrFail([](auto& cursor) { return ScanHex(cursor); }, false);
}

bool Lexer::ReadBool()
{
    return RunOrFail([](auto& cursor) { return ScanBool(cursor); }, false);
}

int Lexer::GetLineNumber()
{
    const bool atEnd = m_stream->IsEof();
    const int position = m_stream->GetPosition();
    return LineAt(ReadAllBytes(*m_stream), static_cast<std::size_t>(position), atEnd);
}

std::string Lexer::FormatError(const std::string& message)
{
    const bool atEnd = m_stream->IsEof();
    const int position = m_stream->GetPosition();
    const std::string bytes = ReadAllBytes(*m_stream);
    const int line = LineAt(bytes, static_cast<std::size_t>(position), atEnd);

    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = NextLineStart(bytes, start);
    std::size_t end = start;
    NextLineStart(bytes, start, &end);
    // The report is bounded: a damaged file may hold one line of any length.
    const std::string lineText = bytes.substr(start, std::min<std::size_t>(end - start, kMaxQuotedLine));
    return Sprintf("Syntax error on line %d.\n Error: %s\n Line was: %s", line, message.c_str(), lineText.c_str());
}

void Lexer::Fail(const std::string& message)
{
    FailAt(message, m_stream->IsEof());
}

void Lexer::FailAt(const std::string& message, bool endOfData)
{
    // A token cut short by the end of the data says so: a truncated file is the common case.
    Panic(kSourceFile, kSyntaxErrorLine, FormatError(endOfData ? message + " (unexpected end of file)" : message));
}

} // namespace Vell
