// The engine's word archive: Vell::OBinaryArchive builds little-endian 32-bit words in memory
// and writes them in one piece; Vell::IBinaryArchive loads a whole stream and reads objects
// back. It carries the editor's copy and paste through an in-memory stream.
//
// Format: word 0 is the index of the first checkpoint; strings are a length word and the bytes
// padded with zeros to whole words; floats are their bit pattern; ints, unsigned ints and hex
// words their value; booleans 0 or 0xFFFFFFFF. Every end of an object or collection is a
// checkpoint word holding the index of the next checkpoint (0xFFFFFFFF for the last), so the
// reader knows where objects and collections end without counts. There is no header, magic or
// version: the same program writes and reads it back.
//
// The reader checks every read against the words loaded: data that is short or damaged stops
// with the fatal assertion "Read past the end of IBinaryArchive data" instead of reading past
// its buffer, and data nested deeper than IArchive::kMaxNesting stops before it recurses further.
#pragma once

#include "Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vell {

class Stream;

class OBinaryArchive : public OArchive {
public:
    OBinaryArchive();

    void BeginObject(const std::string& className) override;
    void EndObject() override;
    void BeginCollection(bool multiLine) override;
    void EndCollection() override;
    void BeginItem() override {}
    void EndItem() override {}
    void BeginField(const std::string& fieldName) override;
    void EndField() override {}
    void WriteFloat(float value) override;
    void WriteInt(std::int32_t value) override;
    void WriteUInt(std::uint32_t value) override;
    void WriteHex(std::uint32_t value) override;
    void WriteBool(bool value) override;
    void WriteString(const std::string& value) override;

    // Points the pending checkpoint at a new checkpoint word.
    void CloseCheckpoint();
    // The length word, then the bytes in whole words, the rest of the last word zero.
    void AppendString(const std::string& text);
    // All words in one write of 4 * word count bytes.
    void WriteTo(Stream& stream) const;

    const std::vector<std::uint32_t>& GetWords() const { return m_words; }

private:
    std::vector<std::uint32_t> m_words;
    std::size_t m_pendingCheckpoint = 0;
};

class IBinaryArchive : public IArchive {
public:
    // Loads the stream's bytes from its position; a stream size that is not a multiple of 4 is
    // the panic "Stream size for IBinaryArchive must be multiple of 4!".
    IBinaryArchive(Stream& stream, std::string sourceName);

    std::string PeekClassName() override;
    std::string PeekFieldName() override;
    std::string BeginObject() override;
    // The position must be at the next checkpoint (fatal assertion otherwise).
    void EndObject() override;
    void BeginCollection() override;
    void EndCollection() override;
    void BeginItem() override {}
    void EndItem() override {}
    bool IsEndOfObject() override;
    bool IsEndOfCollection() override;
    std::string ReadFieldName() override;
    void EndField() override {}
    float ReadFloat() override;
    std::int32_t ReadInt() override;
    std::uint32_t ReadUInt() override;
    std::uint32_t ReadHex() override;
    bool ReadBool() override;
    std::string ReadString() override;
    std::string GetSourceName() override;

    std::size_t GetPosition() const { return m_position; }
    std::size_t GetWordCount() const { return m_words.size(); }

private:
    void Load(Stream& stream);
    std::uint32_t NextWord();
    // The string at the position; with advance the position moves past it.
    std::string StringAt(bool advance);
    void EndCheckpoint();
    // Counts the level just opened; beyond the limit, a fatal assertion naming the word.
    void EnterNestedLevel();

    std::vector<std::uint32_t> m_words;
    std::size_t m_position = 1;
    std::uint32_t m_nextCheckpoint = 0xFFFFFFFF;
    std::string m_sourceName;
};

} // namespace Vell
