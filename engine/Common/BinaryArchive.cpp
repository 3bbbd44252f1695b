/*
 * Serializes objects into a flat array of 32-bit words and reads them back. The writer starts with
 * word 0 as an open checkpoint slot. Each end of an object or collection writes the new
 * checkpoint's index into the slot left open by the previous one, so the checkpoints form a chain
 * that starts at word 0. The reader loads every word and starts at word 1 with word 0 as its
 * target. It answers IsEndOfObject and IsEndOfCollection by comparing its position to that target,
 * and on each end it moves the target along the chain; its reads go through NextWord or StringAt,
 * which check bounds first.
 */
#include "BinaryArchive.h"

#include "Diagnostics.h"
#include "Stream.h"

#include <bit>
#include <cstring>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Archive";
constexpr int kSizeLine = 412;
constexpr int kCheckpointLine = 455;
constexpr int kPastEndLine = 431;
constexpr int kNestingLine = 440;

constexpr std::uint32_t kNoCheckpoint = 0xFFFFFFFF;

// Words are copied to and from bytes as they lie in memory, so only a little-endian host gives the
// stored byte order.
static_assert(std::endian::native == std::endian::little, "the word archive stores little-endian words");

[[noreturn]] void ReadPastEnd()
{
    AssertFailed(kSourceFile, kPastEndLine, "Read past the end of IBinaryArchive data");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// OBinaryArchive

OBinaryArchive::OBinaryArchive() : m_words{kNoCheckpoint}
{
}

// Example: after BeginObject("Ab") the words are {0xFFFFFFFF, 2, one padded word}. EndObject
// stores 3 into word 0, makes 3 pending and appends an open 0xFFFFFFFF, which stays as the last
// checkpoint's value unless another end follows.
void OBinaryArchive::CloseCheckpoint()
{
    const std::size_t index = m_words.size();
    m_words[m_pendingCheckpoint] = static_cast<std::uint32_t>(index);
    m_pendingCheckpoint = index;
    m_words.push_back(kNoCheckpoint);
}

void OBinaryArchive::AppendString(const std::string& text)
{
    m_words.push_back(static_cast<std::uint32_t>(text.size()));
    const std::size_t first = m_words.size();
    // Rounds up to whole words, so 5 bytes take 2. Resize fills with zero, which pads the last
    // word; the copy is skipped for an empty string, where no word was added to point at.
    m_words.resize(first + (text.size() + 3) / 4, 0);
    if (!text.empty())
        std::memcpy(&m_words[first], text.data(), text.size());
}

void OBinaryArchive::BeginObject(const std::string& className)
{
    AppendString(className);
}

void OBinaryArchive::EndObject()
{
    CloseCheckpoint();
}

void OBinaryArchive::BeginCollection(bool)
{
}

void OBinaryArchive::EndCollection()
{
    CloseCheckpoint();
}

void OBinaryArchive::BeginField(const std::string& fieldName)
{
    AppendString(fieldName);
}

void OBinaryArchive::WriteFloat(float value)
{
    m_words.push_back(std::bit_cast<std::uint32_t>(value));
}

void OBinaryArchive::WriteInt(std::int32_t value)
{
    m_words.push_back(static_cast<std::uint32_t>(value));
}

void OBinaryArchive::WriteUInt(std::uint32_t value)
{
    m_words.push_back(value);
}

void OBinaryArchive::WriteHex(std::uint32_t value)
{
    m_words.push_back(value);
}

void OBinaryArchive::WriteBool(bool value)
{
    m_words.push_back(value ? 0xFFFFFFFF : 0);
}

void OBinaryArchive::WriteString(const std::string& value)
{
    AppendString(value);
}

void OBinaryArchive::WriteTo(Stream& stream) const
{
    stream.Write(m_words.data(), static_cast<int>(m_words.size() * sizeof(std::uint32_t)));
}

// ---------------------------------------------------------------------------------------------
// IBinaryArchive

IBinaryArchive::IBinaryArchive(Stream& stream, std::string sourceName) : m_sourceName(std::move(sourceName))
{
    Load(stream);
}

void IBinaryArchive::Load(Stream& stream)
{
    const int size = stream.GetSize();
    if (size % 4 != 0)
        Panic(kSourceFile, kSizeLine, "Stream size for IBinaryArchive must be multiple of 4!");
    m_words.assign(static_cast<std::size_t>(size > 0 ? size / 4 : 0), 0);
    // A stream that yields fewer bytes than its size holds only the whole words it yielded.
    const int read = m_words.empty() ? 0 : stream.Read(m_words.data(), size, true);
    m_words.resize(static_cast<std::size_t>(read > 0 ? read / 4 : 0));
    // Reading starts after word 0, which holds the first checkpoint; with no words there is no
    // checkpoint to reach.
    m_position = 1;
    m_nextCheckpoint = m_words.empty() ? kNoCheckpoint : m_words[0];
}

std::uint32_t IBinaryArchive::NextWord()
{
    if (m_position >= m_words.size())
        ReadPastEnd();
    return m_words[m_position++];
}

std::string IBinaryArchive::StringAt(bool advance)
{
    if (m_position >= m_words.size())
        ReadPastEnd();
    // The length is widened to 64 bits so that rounding a length near 0xFFFFFFFF up cannot wrap.
    // Example: at position 5 of 8 words, length 9 needs 3 words but only 2 follow the length word,
    // so the read stops.
    const std::uint64_t length = m_words[m_position];
    const std::uint64_t words = (length + 3) / 4;
    if (words > m_words.size() - m_position - 1)
        ReadPastEnd();
    std::string text(reinterpret_cast<const char*>(&m_words[m_position + 1]), static_cast<std::size_t>(length));
    if (advance)
        m_position += 1 + static_cast<std::size_t>(words);
    return text;
}

void IBinaryArchive::EndCheckpoint()
{
    // After the last checkpoint the word read is 0xFFFFFFFF, which no position within the loaded
    // words reaches, so no later end matches.
    if (m_position != m_nextCheckpoint)
        AssertFailed(kSourceFile, kCheckpointLine);
    m_nextCheckpoint = NextWord();
}

std::string IBinaryArchive::PeekClassName()
{
    return StringAt(false);
}

std::string IBinaryArchive::PeekFieldName()
{
    return StringAt(false);
}

std::string IBinaryArchive::BeginObject()
{
    // The name is consumed before the level is counted, so a nesting failure reports the word
    // after it.
    std::string name = StringAt(true);
    EnterNestedLevel();
    return name;
}

void IBinaryArchive::EndObject()
{
    EndCheckpoint();
    LeaveLevel();
}

void IBinaryArchive::BeginCollection()
{
    EnterNestedLevel();
}

void IBinaryArchive::EndCollection()
{
    EndCheckpoint();
    LeaveLevel();
}

void IBinaryArchive::EnterNestedLevel()
{
    if (!EnterLevel())
        AssertFailed(kSourceFile, kNestingLine,
                     "Objects and collections are nested deeper than " + std::to_string(kMaxNesting) +
                         " levels in IBinaryArchive data (word " + std::to_string(m_position) + ")");
}

bool IBinaryArchive::IsEndOfObject()
{
    // Objects and collections both end at a checkpoint, so both tests are the same comparison.
    return m_position == m_nextCheckpoint;
}

bool IBinaryArchive::IsEndOfCollection()
{
    return m_position == m_nextCheckpoint;
}

std::string IBinaryArchive::ReadFieldName()
{
    return StringAt(true);
}

float IBinaryArchive::ReadFloat()
{
    return std::bit_cast<float>(NextWord());
}

std::int32_t IBinaryArchive::ReadInt()
{
    return static_cast<std::int32_t>(NextWord());
}

std::uint32_t IBinaryArchive::ReadUInt()
{
    return NextWord();
}

std::uint32_t IBinaryArchive::ReadHex()
{
    return NextWord();
}

bool IBinaryArchive::ReadBool()
{
    // Any nonzero word reads as true, not only the 0xFFFFFFFF the writer stores.
    return NextWord() != 0;
}

std::string IBinaryArchive::ReadString()
{
    return StringAt(true);
}

std::string IBinaryArchive::GetSourceName()
{
    return m_sourceName;
}

} // namespace Vell
