/*
 * Writes and reads the engine's text archive format: objects are a quoted class name with braced
 * fields, collections are bracketed items, and fields are a bare name followed by a value.
 * OTextArchive keeps a stack of open contexts that every Begin/End pair must match. It lays output
 * out either across lines with tab indentation or on one line with blanks. It formats numbers by
 * hand, independent of the locale, and writes them straight into a MemoryStream when the stream is
 * one. ITextArchive reads the same structure through its lexer and limits nesting depth;
 * ITextFileArchive feeds it from a file opened by path.
 */
#include "TextArchive.h"

#include "Diagnostics.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "MemoryStream.h"
#include "Stream.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Archive";
constexpr int kMismatchLine = 118;

// "00" to "99".
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Counts four digits per division: 12345 leaves the loop as 1 with count 5 and adds nothing more;
// 0 counts 1, 999 counts 3.
[[gnu::always_inline]] inline int DigitCount(std::uint64_t value)
{
    int count = 1;
    for (; value >= 10000; value /= 10000)
        count += 4;
    return count + (value >= 10) + (value >= 100) + (value >= 1000);
}

// The decimal digits of value, written so that they end just before end.
[[gnu::always_inline]] inline void PutDigitsBackwards(char* end, std::uint64_t value)
{
    // Two digits per division from the lowest: 1234 writes "34", then with 12 left writes "12";
    // exactly DigitCount(value) bytes end up before end.
    while (value >= 100) {
        const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (value >= 10) {
        *--end = kDigitPairs[value * 2 + 1];
        *--end = kDigitPairs[value * 2];
    } else {
        *--end = static_cast<char>('0' + value);
    }
}

// "%u" of the magnitude with a '-' before it when asked; returns the length.
[[gnu::always_inline]] inline int FormatUnsigned(std::uint64_t value, bool negative, char* buffer)
{
    char* out = buffer;
    if (negative)
        *out++ = '-';
    // Skips to where the last digit belongs and fills backwards; no terminating null is written. A
    // magnitude of 42 with negative set gives "-42" and returns 3.
    out += DigitCount(value);
    PutDigitsBackwards(out, value);
    return static_cast<int>(out - buffer);
}

} // namespace

int Detail::FormatArchiveFloat(float value, char* buffer)
{
    // NaN becomes a bare "0" without sign or decimals.
    if (std::isnan(value)) {
        buffer[0] = '0';
        return 1;
    }
    // "%0.5f" of an infinity is a text the reader refuses: save the nearest finite value.
    if (std::isinf(value))
        value = std::copysign(std::numeric_limits<float>::max(), value);

    // value = significand * 2^exponent exactly; the text is value * 10^5 rounded to an integer
    // (to nearest, ties to even, as the C library's conversion rounds) with the point put in.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    // Normal numbers get the hidden bit and an exponent of biased - 127 - 23; subnormals keep the
    // bare fraction with exponent -149. Example: 0.5f has biased 126, significand 2^23 and
    // exponent -24.
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint64_t fraction = bits & 0x7FFFFF;
    const std::uint64_t significand = biased == 0 ? fraction : fraction | 0x800000;
    const int exponent = biased == 0 ? -149 : biased - 150;

    std::uint64_t scaled; // value * 10^5, rounded
    if (exponent >= 0) {
        // A significand below 2^24 shifted by at most 22 stays under 2^46, and times 10^5 (under
        // 2^17) under 2^63, so the product below fits in 64 bits; larger exponents take the
        // library path.
        if (exponent > 22) {
            // Integers of 2^46 and more: exact digits from the library, still independent of the
            // locale.
            const auto result = std::to_chars(buffer, buffer + 64, static_cast<double>(value),
                                              std::chars_format::fixed, 5);
            return static_cast<int>(result.ptr - buffer);
        }
        scaled = (significand << exponent) * 100000;
    } else {
        const std::uint64_t product = significand * 100000; // below 2^41
        const int shift = -exponent;
        // From a shift of 42 on, the product (below 2^41) is under half a unit, so the result is
        // 0; skipping the shifts also avoids shifting a 64-bit value by 64 or more.
        if (shift > 41) {
            scaled = 0; // below half a unit of the last place
        } else {
            scaled = product >> shift;
            const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            // Ties go to even. Example: 1.25f is 10485760 * 2^-23; the product 1048576000000 >> 23
            // is 125000 with rest 0, giving "1.25000". A rest of exactly half rounds up only when
            // scaled is odd.
            if (rest > half || (rest == half && (scaled & 1) != 0))
                ++scaled;
        }
    }

    // For 0.5f, scaled is 50000, so whole is 0 and decimals 50000.
    const std::uint64_t whole = scaled / 100000;
    const std::uint32_t decimals = static_cast<std::uint32_t>(scaled - whole * 100000);
    char* out;
    if (whole < 10000) {
        // The common case of positions and keys: up to four digits, without a loop.
        const std::uint32_t w = static_cast<std::uint32_t>(whole);
        out = buffer;
        *out = '-';
        // The '-' is always stored but kept only when negative; otherwise the first digit
        // overwrites it. -0.0f keeps its sign and is written as "-0.00000".
        out += negative ? 1 : 0;
        if (w >= 1000) {
            // 1234 copies the pair "12", then "34".
            std::memcpy(out, &kDigitPairs[(w / 100) * 2], 2);
            std::memcpy(out + 2, &kDigitPairs[(w % 100) * 2], 2);
            out += 4;
        } else if (w >= 100) {
            out[0] = static_cast<char>('0' + w / 100);
            std::memcpy(out + 1, &kDigitPairs[(w % 100) * 2], 2);
            out += 3;
        } else if (w >= 10) {
            std::memcpy(out, &kDigitPairs[w * 2], 2);
            out += 2;
        } else {
            *out++ = static_cast<char>('0' + w);
        }
    } else {
        out = buffer + FormatUnsigned(whole, negative, buffer);
    }
    // Always five decimals: the first from decimals / 10000, the other four as two pairs, so 50000
    // gives ".50000" and 7 gives ".00007". The returned length has no terminator.
    out[0] = '.';
    out[1] = static_cast<char>('0' + decimals / 10000);
    const std::uint32_t low = decimals % 10000;
    std::memcpy(out + 2, &kDigitPairs[(low / 100) * 2], 2);
    std::memcpy(out + 4, &kDigitPairs[(low % 100) * 2], 2);
    return static_cast<int>(out + 6 - buffer);
}

// ---------------------------------------------------------------------------------------------
// OTextArchive

OTextArchive::OTextArchive(Stream& stream, int flags)
    : m_flags(flags), m_stream(&stream), m_memoryStream(dynamic_cast<MemoryStream*>(&stream))
{
}

// Every Begin pushes a context and its End pops it; m_singleLineCollections counts the
// SingleLineCollection entries on the stack, kept in step by Push and Pop alone.
void OTextArchive::Push(Context context)
{
    m_contexts.push_back(context);
    if (context == SingleLineCollection)
        ++m_singleLineCollections;
}

void OTextArchive::Pop(Context expected, Context alternative)
{
    // An End without a Begin, or one that closes a different kind than is open, is a panic;
    // EndCollection passes both collection kinds because either may be open.
    if (m_contexts.empty() || (m_contexts.back() != expected && m_contexts.back() != alternative))
        Panic(kSourceFile, kMismatchLine, "Mismatch archive context");
    if (m_contexts.back() == SingleLineCollection)
        --m_singleLineCollections;
    m_contexts.pop_back();
}

inline void OTextArchive::Emit(const char* text, std::size_t length)
{
    if (m_memoryStream)
        m_memoryStream->WriteShort(text, static_cast<int>(length));
    else
        m_stream->Write(text, static_cast<int>(length));
}

// The blank BeginItem leaves in single-line mode is written just before the item's first output,
// or by EndItem when the item wrote nothing, so items 1 and 2 come out as "[ 1 2 ]".
inline void OTextArchive::PutPendingBlank()
{
    if (m_pendingBlank) {
        m_pendingBlank = false;
        Emit(" ", 1);
    }
}

inline void OTextArchive::Put(const char* text, std::size_t length)
{
    PutPendingBlank();
    Emit(text, length);
}

void OTextArchive::PutTabs()
{
    static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr int kRun = sizeof kTabs - 1;
    // Tabs go out in runs of at most 16: an indent of 20 writes 16, then 4; an indent of 0 or less
    // writes nothing.
    for (int remaining = m_indent; remaining > 0; remaining -= kRun)
        Put(kTabs, static_cast<std::size_t>(remaining < kRun ? remaining : kRun));
}

void OTextArchive::PutLineEnd()
{
    if (m_flags & CrLf)
        Put("\r\n", 2);
    else
        Put("\n", 1);
}

void OTextArchive::PutQuoted(const std::string& text)
{
    // Runs of plain bytes go out in one write; each escape in one more.
    char buffer[256];
    std::size_t used = 0;
    buffer[used++] = '"';
    auto flush = [&] {
        Put(buffer, used);
        used = 0;
    };
    for (const char c : text) {
        char escape = 0;
        // Only tab, newline, carriage return, both quote marks and backslash are escaped; other
        // control bytes and UTF-8 sequences are copied as they are, so the text a"b is written as
        // "a\"b".
        switch (c) {
        case '\t': escape = 't'; break;
        case '\n': escape = 'n'; break;
        case '\r': escape = 'r'; break;
        case '"': escape = '"'; break;
        case '\'': escape = '\''; break;
        case '\\': escape = '\\'; break;
        default: break;
        }
        // Each byte takes at most two places, so the buffer is flushed while two still fit.
        // Flushing goes through Put, so a pending item blank comes before the opening quote.
        if (used + 2 > sizeof buffer)
            flush();
        if (escape) {
            buffer[used++] = '\\';
            buffer[used++] = escape;
        } else {
            buffer[used++] = c;
        }
    }
    if (used + 1 > sizeof buffer)
        flush();
    buffer[used++] = '"';
    flush();
}

void OTextArchive::BeginObject(const std::string& className)
{
    Push(ObjectContext);
    // Multi-line form puts the class name on its own indented line and the fields one level
    // deeper; single-line form writes the name, the brace and a blank, after which each field ends
    // with its own blank.
    if (IsMultiLine()) {
        PutTabs();
        PutQuoted(className);
        Put(" {", 2);
        PutLineEnd();
        ++m_indent;
    } else {
        PutQuoted(className);
        Put(" { ", 3);
    }
}

void OTextArchive::EndObject()
{
    Pop(ObjectContext, ObjectContext);
    if (IsMultiLine()) {
        // The indent drops before the tabs so the brace lines up with the class name; in
        // single-line form the brace follows the blank left by the last field.
        --m_indent;
        PutTabs();
        Put("}", 1);
        PutLineEnd();
    } else {
        Put("}", 1);
    }
}

void OTextArchive::BeginCollection(bool multiLine)
{
    Push(multiLine ? MultiLineCollection : SingleLineCollection);
    Put("[", 1);
    if (IsMultiLine()) {
        PutLineEnd();
        ++m_indent;
    }
}

void OTextArchive::EndCollection()
{
    // The form is tested before Pop, so the collection being closed still decides it. In
    // multi-line form ']' gets no line end here; when the collection is a field value, EndField
    // adds it.
    if (IsMultiLine()) {
        --m_indent;
        PutTabs();
        Put("]", 1);
    } else {
        Put(" ]", 2);
    }
    Pop(MultiLineCollection, SingleLineCollection);
}

void OTextArchive::BeginItem()
{
    Push(ItemContext);
    if (!IsMultiLine())
        m_pendingBlank = true;
}

void OTextArchive::EndItem()
{
    PutPendingBlank();
    Pop(ItemContext, ItemContext);
}

void OTextArchive::BeginField(const std::string& fieldName)
{
    Push(FieldContext);
    if (IsMultiLine())
        PutTabs();
    // Field names go out bare, neither quoted nor escaped, with one blank before the value.
    Put(fieldName.data(), fieldName.size());
    Put(" ", 1);
}

void OTextArchive::EndField()
{
    // Popped first, so the test below sees the context around the field rather than the field
    // itself.
    Pop(FieldContext, FieldContext);
    if (IsMultiLine())
        PutLineEnd();
    else
        Put(" ", 1);
}

// Number texts are formatted after the pending blank, so that an item goes out in one write;
// into a memory stream they are formatted in place.
template <typename Format>
inline void OTextArchive::PutFormatted(Format format)
{
    // Room for the blank plus the longest number text: the float library path writes at most 46
    // bytes, a sign, 39 digits, the point and five decimals.
    constexpr int kLongest = 72;
    const int blank = m_pendingBlank ? 1 : 0;
    m_pendingBlank = false;
    if (m_memoryStream) {
        // With room in the memory stream, the text is formatted in place and committed at its real
        // length; otherwise it is formatted on the stack and emitted.
        if (std::uint8_t* room = m_memoryStream->GetWriteRoom(kLongest)) {
            char* out = reinterpret_cast<char*>(room);
            // The blank is always stored; with no pending blank the number starts at out and
            // overwrites it.
            out[0] = ' ';
            m_memoryStream->CommitWritten(blank + format(out + blank));
            return;
        }
    }
    char buffer[kLongest];
    buffer[0] = ' ';
    Emit(buffer, static_cast<std::size_t>(blank + format(buffer + blank)));
}

void OTextArchive::WriteFloat(float value)
{
    PutFormatted([value](char* out) { return Detail::FormatArchiveFloat(value, out); });
}

void OTextArchive::WriteInt(std::int32_t value)
{
    PutFormatted([value](char* out) {
        // Widened to 64 bits so that INT32_MIN negates without overflow: -2147483648 becomes the
        // magnitude 2147483648 with a sign.
        const std::int64_t wide = value;
        return FormatUnsigned(static_cast<std::uint64_t>(wide < 0 ? -wide : wide), wide < 0, out);
    });
}

void OTextArchive::WriteUInt(std::uint32_t value)
{
    PutFormatted([value](char* out) { return FormatUnsigned(value, false, out); });
}

void OTextArchive::WriteHex(std::uint32_t value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char buffer[10] = {'0', 'x'};
    // Always eight uppercase digits after "0x", so 255 is written as 0x000000FF; Put still writes
    // any pending item blank first.
    for (int i = 9; i >= 2; --i) {
        buffer[i] = kDigits[value & 0xF];
        value >>= 4;
    }
    Put(buffer, sizeof buffer);
}

void OTextArchive::WriteBool(bool value)
{
    if (value)
        Put("true", 4);
    else
        Put("false", 5);
}

void OTextArchive::WriteString(const std::string& value)
{
    PutQuoted(value);
}

// ---------------------------------------------------------------------------------------------
// ITextArchive

ITextArchive::ITextArchive(Stream& stream, std::string sourceName)
    : m_lexer(stream), m_sourceName(std::move(sourceName))
{
}

std::string ITextArchive::PeekClassName()
{
    // The blanks before the name go: a report about the class (one that is not registered) then
    // finds the stream on the name's line, not at the end of the line before it. Only reading the
    // object follows a peek of its class, and that skips them anyway.
    m_lexer.SkipWhitespace();
    return m_lexer.PeekQuotedString();
}

std::string ITextArchive::PeekFieldName()
{
    return m_lexer.PeekIdentifier();
}

std::string ITextArchive::BeginObject()
{
    // Returns the class name read before '{'; the level entered here is left only by the matching
    // EndObject.
    std::string name = m_lexer.ReadQuotedString();
    m_lexer.Expect('{');
    EnterNestedLevel();
    return name;
}

void ITextArchive::EndObject()
{
    m_lexer.Expect('}');
    LeaveLevel();
}

void ITextArchive::BeginCollection()
{
    m_lexer.Expect('[');
    EnterNestedLevel();
}

void ITextArchive::EndCollection()
{
    m_lexer.Expect(']');
    LeaveLevel();
}

void ITextArchive::EnterNestedLevel()
{
    // Once kMaxNesting objects and collections are open, reading fails through the lexer with the
    // limit in the message.
    if (!EnterLevel())
        m_lexer.Fail("Objects and collections are nested deeper than " + std::to_string(kMaxNesting) + " levels");
}

bool ITextArchive::IsEndOfObject()
{
    // Only peeks; EndObject consumes the '}'.
    return m_lexer.PeekChar() == '}';
}

bool ITextArchive::IsEndOfCollection()
{
    return m_lexer.PeekChar() == ']';
}

std::string ITextArchive::ReadFieldName()
{
    std::string name = m_lexer.ReadIdentifier();
    // A file cut off inside an object: name the line and say the file ended, rather than
    // report an empty field name.
    if (name.empty() && m_lexer.SkipWhitespace())
        m_lexer.Fail("Couldn't find expected field name");
    return name;
}

float ITextArchive::ReadFloat()
{
    // Parsing numbers, bools and strings belongs to the lexer; this class adds only the structure
    // and the nesting limit.
    return m_lexer.ReadFloat();
}

std::int32_t ITextArchive::ReadInt()
{
    return m_lexer.ReadInt();
}

std::uint32_t ITextArchive::ReadUInt()
{
    return m_lexer.ReadUInt();
}

std::uint32_t ITextArchive::ReadHex()
{
    return m_lexer.ReadHex();
}

bool ITextArchive::ReadBool()
{
    return m_lexer.ReadBool();
}

std::string ITextArchive::ReadString()
{
    return m_lexer.ReadQuotedString();
}

std::string ITextArchive::GetSourceName()
{
    // The name given at construction; for ITextFileArchive it is the file path.
    return m_sourceName;
}

// ---------------------------------------------------------------------------------------------
// ITextFileArchive

Detail::FileStreamHolder::FileStreamHolder(const std::string& path)
    : m_fileStream(std::make_unique<FileStream>(path, OpenMode::Read | OpenMode::ShareRead))
{
}

// Defined where FileStream is a complete type, which destroying the unique_ptr requires.
Detail::FileStreamHolder::~FileStreamHolder() = default;

// FileStreamHolder has to be built before ITextArchive, whose lexer binds to *m_fileStream; the
// path also serves as the source name.
ITextFileArchive::ITextFileArchive(const std::string& path) : FileStreamHolder(path), ITextArchive(*m_fileStream, path)
{
}

ITextFileArchive::~ITextFileArchive() = default;

} // namespace Vell
