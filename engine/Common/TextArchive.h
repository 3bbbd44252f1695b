// The engine's text archive: Vell::OTextArchive writes it, Vell::ITextArchive reads it through
// the lexer, Vell::ITextFileArchive reads it from a file.
//
// The text is 8-bit, without byte-order mark, magic or version. The reader takes no meaning
// from line structure, indentation or '#' comments; the writer's layout is fixed:
//
//     "Vell::Scene" {
//     	Name "root"
//     	Actors [
//     		"Vell::Image" {
//     			Name "pic"
//     			Position [ 10.00000 20.00000 ]
//     		}
//     	]
//     }
//
// Multi-line mode holds unless a single-line collection is open; everything inside one is
// written on its line. Values: floats "%0.5f" (NaN as 0, infinities as the largest finite float
// of their sign, so that every written file reads back), ints "%i", unsigned "%u", hex words
// "0x%08X", booleans true/false, strings in double quotes with \t \n \r \" \' \\ escaped.
// Numbers are formatted and parsed independently of the process locale.
#pragma once

#include "Archive.h"
#include "Lexer.h"

#include <memory>
#include <string>
#include <vector>

namespace Vell {

class FileStream;
class MemoryStream;
class Stream;

// Writes through to the stream as it goes (the blank before an item of a single-line list goes
// out with the item's first text, at the latest at EndItem); holds no other text of its own.
class OTextArchive : public OArchive {
public:
    enum Flags {
        CrLf = 1, // lines end in "\r\n", otherwise "\n"
    };

    // The stream is not owned. Every text writer of the engine passes CrLf.
    OTextArchive(Stream& stream, int flags);

    void BeginObject(const std::string& className) override;
    void EndObject() override;
    void BeginCollection(bool multiLine) override;
    void EndCollection() override;
    void BeginItem() override;
    void EndItem() override;
    void BeginField(const std::string& fieldName) override;
    void EndField() override;
    void WriteFloat(float value) override;
    void WriteInt(std::int32_t value) override;
    void WriteUInt(std::uint32_t value) override;
    void WriteHex(std::uint32_t value) override;
    void WriteBool(bool value) override;
    void WriteString(const std::string& value) override;

    int GetIndent() const { return m_indent; }
    std::size_t GetDepth() const { return m_contexts.size(); }

private:
    enum Context { ObjectContext = 0, MultiLineCollection = 1, SingleLineCollection = 2, ItemContext = 3, FieldContext = 4 };

    bool IsMultiLine() const { return m_singleLineCollections == 0; }
    void Push(Context context);
    // Unbalanced use is the panic "Mismatch archive context".
    void Pop(Context expected, Context alternative);
    void Put(const char* text, std::size_t length);
    // The bytes to the stream as they are.
    void Emit(const char* text, std::size_t length);
    // The pending blank and the text format(out) writes at out (at most 71 bytes; it returns the
    // length).
    template <typename Format>
    void PutFormatted(Format format);
    void PutTabs();
    void PutLineEnd();
    void PutQuoted(const std::string& text);

    // The blank that opens an item of a single-line list goes out with the item's first text.
    void PutPendingBlank();

    std::vector<int> m_contexts;
    bool m_pendingBlank = false;
    int m_indent = 0;
    int m_flags;
    Stream* m_stream;
    // The stream when it is a memory stream, written through its inline path.
    MemoryStream* m_memoryStream;
    int m_singleLineCollections = 0;
};

class ITextArchive : public IArchive {
public:
    // The stream is not owned.
    ITextArchive(Stream& stream, std::string sourceName);

    // Leaves the stream at the class name: the blanks and comments before it are consumed.
    std::string PeekClassName() override;
    std::string PeekFieldName() override;
    std::string BeginObject() override;
    void EndObject() override;
    void BeginCollection() override;
    void EndCollection() override;
    void BeginItem() override {}
    void EndItem() override {}
    bool IsEndOfObject() override;
    bool IsEndOfCollection() override;
    // An identifier. Where the data ends instead, a syntax error that says so.
    std::string ReadFieldName() override;
    void EndField() override {}
    float ReadFloat() override;
    std::int32_t ReadInt() override;
    std::uint32_t ReadUInt() override;
    std::uint32_t ReadHex() override;
    bool ReadBool() override;
    std::string ReadString() override;
    std::string GetSourceName() override;

    Lexer& GetLexer() { return m_lexer; }

private:
    // Counts the level just opened; beyond the limit, the syntax error that names the line.
    void EnterNestedLevel();

    Lexer m_lexer;
    std::string m_sourceName;
};

namespace Detail {
// Holds the file stream of an ITextFileArchive; a base of it so that the stream exists before
// the reader that reads it.
class FileStreamHolder {
protected:
    explicit FileStreamHolder(const std::string& path);
    ~FileStreamHolder();
    std::unique_ptr<FileStream> m_fileStream;
};
} // namespace Detail

// Reads a text archive from a file, opened for reading through the bundle system; the source
// name is the path. A path that cannot be opened is the file stream's panic.
class ITextFileArchive : private Detail::FileStreamHolder, public ITextArchive {
public:
    explicit ITextFileArchive(const std::string& path);
    ~ITextFileArchive() override;
};

namespace Detail {
// The archive's float text into buffer (at least 64 bytes, not terminated): "%0.5f" of the
// value, "0" for NaN, and the largest finite float of the same sign for an infinity. Returns the
// length.
int FormatArchiveFloat(float value, char* buffer);
} // namespace Detail

} // namespace Vell
