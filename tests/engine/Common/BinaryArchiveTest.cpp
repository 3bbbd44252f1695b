/*
 * Checks the word-based binary archive. OBinaryArchive writes every value as whole 32-bit words: a
 * string is a length word followed by zero-padded characters. It also keeps a chain of checkpoint
 * words, where each checkpoint holds the index of the next one and the last holds 0xFFFFFFFF.
 * IBinaryArchive reads that data back. The tests go through WriteBinary, ReadBinary and
 * ReadErrorOf, which turns a guarded read failure into its message. They cover the exact layout,
 * byte-exact round trips, the nesting limit, damaged and truncated data, and a memory footprint
 * that does not change between repeated reads.
 */
#include "BinaryArchive.h"

#include "MemoryStream.h"
#include "ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ReflectionTest;

std::vector<std::uint32_t> Words(const std::string& bytes)
{
    // Only whole words are kept, so a size not divisible by 4 drops its tail; "abcdef" shows as
    // one word in failure output.
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Packs exactly four characters in memory order, the order the archive stores string bytes in, so
// expected words match on either byte order.
std::uint32_t Chars(const char (&text)[5])
{
    std::uint32_t word;
    std::memcpy(&word, text, 4);
    return word;
}

TEST(OBinaryArchive, LaysOutObjectsAsWordsWithAChainOfCheckpoints)
{
    // The class name "ReflectionTest::TestItem" has 24 bytes, "Frame" 5.
    TestItem item;
    item.SetFrame(5);
    // Word 0 is the first checkpoint and points at word 12, the closing 0xFFFFFFFF. Then come the
    // name length 24 and its six words, the field name length 5 with "Frame" zero-padded to two
    // words, and the int value.
    const std::vector<std::uint32_t> expected = {
        12, 24, Chars("Refl"), Chars("ecti"), Chars("onTe"), Chars("st::"), Chars("Test"), Chars("Item"),
        5, Chars("Fram"), Chars("e\0\0\0"), 5, 0xFFFFFFFF};
    EXPECT_EQ(Words(WriteBinary(item)), expected);

    Vell::OBinaryArchive empty;
    // An archive with nothing written still holds the closing checkpoint.
    EXPECT_EQ(empty.GetWords(), std::vector<std::uint32_t>{0xFFFFFFFF});
}

TEST(OBinaryArchive, StringsAndBooleansTakeWholeWords)
{
    Vell::OBinaryArchive archive;
    archive.WriteString("abcd");
    archive.WriteString("");
    archive.WriteBool(true);
    archive.WriteBool(false);
    archive.BeginCollection(true);
    archive.WriteFloat(1.0f);
    archive.EndCollection();
    archive.BeginCollection(false);
    archive.EndCollection();
    // Word 0 is checkpoint 7. "abcd" is length 4 plus one word, and the empty string is a lone 0.
    // True is all ones, false is 0, and the float 1.0 is its IEEE bits. No word sits between the
    // booleans and the float, and the chain runs from word 7 to word 8, which closes it.
    const std::vector<std::uint32_t> expected = {7, 4, Chars("abcd"), 0, 0xFFFFFFFF, 0, 0x3F800000, 8, 0xFFFFFFFF};
    EXPECT_EQ(archive.GetWords(), expected);
}

TEST(IBinaryArchive, RoundTripsObjectTreesByteExactly)
{
    TestNode root;
    root.SetName("clipboard");
    root.SetPosition({3.5f, -7});
    // A 16-bit character and an enum value are set so that both must survive the round trip.
    root.SetLetter(u'\u20AC');
    root.SetMode(Mode::Second);
    auto* child = new TestLeaf;
    child->SetWeight(2);
    child->Items().Add(new TestItem)->SetLabel("abc");
    root.Children().Add(child);
    root.Children().Add(new TestNode);
    const std::string bytes = WriteBinary(root);
    auto read = ReadBinary(bytes);
    // Both a second write of what was read and its text form must match the original tree.
    EXPECT_EQ(WriteBinary(*read), bytes);
    EXPECT_EQ(WriteText(*read), WriteText(root));
}

TEST(IBinaryArchive, NestingBeyondTheLimitIsAReadError)
{
    // n nodes nested through their Children open 2n levels: 500 are exactly the limit.
    auto nested = [](int count) {
        auto root = std::make_unique<TestNode>();
        TestNode* node = root.get();
        for (int i = 1; i < count; ++i)
            node = node->Children().Add(new TestNode);
        return root;
    };
    std::unique_ptr<Vell::Object> read;
    // 500 nodes open exactly 1000 levels and read; one more node is refused, and the message names
    // the word where the limit was passed.
    EXPECT_EQ(ReadErrorOf([&] { read = ReadBinary(WriteBinary(*nested(500))); }), "<no error>");
    EXPECT_NE(read, nullptr);
    EXPECT_EQ(ReadErrorOf([&] { ReadBinary(WriteBinary(*nested(501))); }),
              "Objects and collections are nested deeper than 1000 levels in IBinaryArchive data (word 5008)");
}

TEST(IBinaryArchive, ReadsAnyNonZeroWordAsTrue)
{
    // The first word is not read as a bool: the two reads see 2, which counts as true like any
    // non-zero word, and then 0.
    const std::uint32_t words[] = {0xFFFFFFFF, 2, 0};
    Vell::MemoryStream stream(words, sizeof words, 0);
    Vell::IBinaryArchive archive(stream, "bools");
    EXPECT_TRUE(archive.ReadBool());
    EXPECT_FALSE(archive.ReadBool());
    EXPECT_EQ(archive.GetSourceName(), "bools");
}

std::string Bytes(const std::vector<std::uint32_t>& words)
{
    return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

TEST(IBinaryArchive, DamagedDataEndsInItsMessage)
{
    TestItem item;
    item.SetFrame(5);
    // Words: 0 first checkpoint (12), 1 name length, 2-7 name, 8 field name length, 9-10
    // "Frame", 11 the int, 12 the last checkpoint.
    const std::vector<std::uint32_t> good = Words(WriteBinary(item));
    // Copies the good words with one replaced, so each case damages exactly one word.
    auto with = [&](std::size_t index, std::uint32_t value) {
        std::vector<std::uint32_t> words = good;
        words[index] = value;
        return Bytes(words);
    };

    // A hand-built TestNode whose Position holds three floats, where the position set elsewhere
    // has two components.
    Vell::OBinaryArchive threeFloats;
    threeFloats.BeginObject("ReflectionTest::TestNode");
    threeFloats.BeginField("Position");
    Vell::WriteFloatList(threeFloats, std::vector<float>{1, 2, 3}.data(), 3);
    threeFloats.EndField();
    threeFloats.EndObject();

    struct Case {
        std::string data;
        const char* message;
    };
    const Case cases[] = {
        {Bytes(good), "<no error>"},
        {"abcdef", "Stream size for IBinaryArchive must be multiple of 4!"},
        {"", "Read past the end of IBinaryArchive data"},
        {Bytes({0xFFFFFFFF}), "Read past the end of IBinaryArchive data"},
        {with(1, 0x7FFFFFFF), "Read past the end of IBinaryArchive data"},       // a name longer than the data
        {with(8, 3), "Unknown field or collection: Fra in ReflectionTest::TestItem"}, // a shorter field name
        {with(0, 11), "Read past the end of IBinaryArchive data"},               // the chain skips the last word
        {with(0, 8), "<no error>"},                                              // an object without fields
        {Bytes(std::vector<std::uint32_t>(good.begin(), good.end() - 1)), "Read past the end of IBinaryArchive data"},
        {Bytes(threeFloats.GetWords()), ""}, // the list ends off its checkpoint: an assertion without message
    };
    // Each failure prints the input's words, so the broken case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(ReadErrorOf([&] { ReadBinary(c.data); }), c.message) << testing::PrintToString(Words(c.data));
}

// Every prefix of a real archive and every word of it replaced by a telling value either reads
// or ends in a read error; none reads outside the data or leaves anything behind.
TEST(IBinaryArchive, SurvivesEveryTruncationAndWordDamage)
{
    TestNode root;
    root.SetName("root");
    auto* leaf = new TestLeaf;
    leaf->SetPosition({1, 2});
    leaf->Items().Add(new TestItem)->SetFrame(7);
    root.Children().Add(leaf);
    root.Children().Add(new TestNode);
    const std::vector<std::uint32_t> good = Words(WriteBinary(root));

    // The inputs are every strict prefix, from no words to all but the last. Then, for each word,
    // there are six replacements: zero, one, all ones, one above and one below its value, and its
    // own index.
    std::vector<std::string> inputs;
    for (std::size_t length = 0; length < good.size(); ++length)
        inputs.push_back(Bytes(std::vector<std::uint32_t>(good.begin(), good.begin() + static_cast<long>(length))));
    for (std::size_t index = 0; index < good.size(); ++index) {
        for (std::uint32_t value : {0u, 1u, 0xFFFFFFFFu, good[index] + 1, good[index] - 1, static_cast<std::uint32_t>(index)}) {
            std::vector<std::uint32_t> words = good;
            words[index] = value;
            inputs.push_back(Bytes(words));
        }
    }
    auto readAll = [&] {
        for (const std::string& input : inputs)
            ReadErrorOf([&] { ReadBinary(input); });
    };
    // A first pass before the footprint is taken means anything created once on first use is
    // already counted. The comparison then sees only what a pass leaves behind.
    readAll();
    const Footprint before = TakeFootprint();
    readAll();
    EXPECT_EQ(TakeFootprint(), before);
}

TEST(IBinaryArchive, AShortStreamLoadsOnlyTheWordsItYields)
{
    TestItem item;
    const std::string bytes = WriteBinary(item);
    Vell::MemoryStream stream(bytes.data(), static_cast<int>(bytes.size()), 0);
    // After seeking past the first word, the archive holds only the words from the stream's
    // position to its end.
    stream.Seek(4, Vell::Stream::Begin);
    Vell::IBinaryArchive archive(stream, "short");
    EXPECT_EQ(archive.GetWordCount(), bytes.size() / 4 - 1);
    EXPECT_EQ(ReadErrorOf([&] { archive.ReadString(); }), "Read past the end of IBinaryArchive data");
}

using BinaryArchiveDeathTest = testing::Test;

TEST_F(BinaryArchiveDeathTest, DamagedDataIsFatalWithoutAGuard)
{
    // Without ReadErrorOf around it, the same size error is a panic that ends the process with
    // code 1 and names the file and line.
    EXPECT_EXIT(ReadBinary("abcdef"), testing::ExitedWithCode(1),
                "Panic error in file \"Common/Archive\", line [0-9]+:\n  Stream size for IBinaryArchive must be "
                "multiple of 4!");
}

} // namespace
