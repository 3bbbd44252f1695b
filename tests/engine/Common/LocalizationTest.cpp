/*
 * Tests byte-order detection, the delimiter reader and dictionary loading. DetectByteOrder is
 * called with the stream at its end and must set the position just past any mark it finds. The
 * dictionary tests put files into the shared bundle root and load them by path, then check Lookup,
 * which gives an empty string for a missing key. Loads add to the earlier entries, a missing file
 * adds nothing, and a file starting with a wide byte-order mark raises a ReadError under a
 * ReadGuard.
 */
#include "Localization.h"

#include "FileTestSupport.h"
#include "MemoryStream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Vell::Localization;
using Vell::MemoryStream;

MemoryStream StreamOf(const std::string& bytes)
{
    return MemoryStream(bytes.data(), static_cast<int>(bytes.size()), MemoryStream::AutoResize);
}

// The order codes run from 1 to 4 for the four marks and 0 for none; the position afterwards is
// the mark's length, or 0 when no mark matches, except that a one-byte stream stays at 1. When
// both the two-byte and four-byte marks could match, the two-byte one wins.
TEST(Localization, ByteOrderMarksAreDetectedAndSkipped)
{
    struct Case {
        std::string bytes;
        int order;
        int positionAfter;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"x", 0, 1}, // too short: not rewound
        {"ab", 0, 0},
        {"\xEF\xBB\xBFx", 1, 3},
        {"\xEF\xBBx", 0, 0},
        {"\xFE\xFFxy", 2, 2},
        {"\xFF\xFExy", 3, 2},
        {std::string("\xFF\xFE\0\0", 4), 3, 2}, // UTF-32 little-endian reads as UTF-16
        {std::string("\0\0\xFE\xFF", 4), 4, 4},
        {std::string("\0\0\xFE", 3), 0, 0},
    };
    for (const Case& c : cases) {
        MemoryStream stream = StreamOf(c.bytes);
        // Starting at the end shows that DetectByteOrder seeks back itself rather than reading
        // from the current position.
        stream.Seek(static_cast<int>(c.bytes.size()), Vell::Stream::Begin);
        EXPECT_EQ(Vell::DetectByteOrder(stream), c.order) << testing::PrintToString(c.bytes);
        EXPECT_EQ(stream.GetPosition(), c.positionAfter) << testing::PrintToString(c.bytes);
    }
}

// The delimiter is left unread, so a second call at it returns empty until the caller steps over
// it; at the end of the data the result is empty as well.
TEST(Localization, ReadUntilStopsBeforeTheDelimiter)
{
    MemoryStream stream = StreamOf("ab[cd");
    EXPECT_EQ(Localization::ReadUntil(stream, '['), "ab");
    EXPECT_EQ(stream.GetPosition(), 2);
    EXPECT_EQ(Localization::ReadUntil(stream, '['), "");
    stream.Seek(1, Vell::Stream::Current);
    EXPECT_EQ(Localization::ReadUntil(stream, '['), "cd");
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(Localization::ReadUntil(stream, '['), "");
}

// Loads a dictionary file with the given bytes from the bundles.
Localization LoadDictionary(const std::string& bytes)
{
    // Every call writes to the same path, so each one overwrites the previous file.
    const std::string path = FileTest::TestDirectory() + "/Dictionary.txt";
    FileTest::SharedBundleRoot().Put(path, bytes);
    Localization dictionary;
    dictionary.Load(path);
    return dictionary;
}

// Text before the first '[' is ignored, and keys are case-sensitive and keep their blanks. An
// entry's text runs to the next '[', losing one line break right after the key and at most two at
// the end.
TEST(Localization, EntriesRunFromTheirKeyToTheNextBracket)
{
    using Entries = std::map<std::string, std::string>;
    struct Case {
        std::string file;
        Entries expected; // looked up, with keys that must be missing mapped to ""
    };
    const Case cases[] = {
        {"[HELLO]Hello world\r\n", {{"HELLO", "Hello world"}, {"hello", ""}}},
        {"[A]\nx\n\n[B]y", {{"A", "x"}, {"B", "y"}}},
        {"[A]\r\n\r\nx", {{"A", "\r\nx"}}},    // only the first line break goes
        {"[A]x\n\n\n", {{"A", "x\n"}}},          // at most two at the end
        {"[A]x\r\n\r\n\r\n", {{"A", "x\r\n"}}},
        {"[ A]1[A]2", {{" A", "1"}, {"A", "2"}}},   // blanks belong to the key
        {"[K]1[K]2", {{"K", "2"}}},                 // a later entry replaces an earlier one
        {"ignored[]no key[K]v", {{"K", "v"}, {"", ""}}},
        {"\xEF\xBB\xBF[K]v", {{"K", "v"}}},
        {"[K]v[L", {{"K", "v"}, {"L", ""}}},        // a key without ']' runs to the end
        {"[", {{"", ""}}},
        {"", {{"", ""}}},
    };
    for (const Case& c : cases) {
        const Localization dictionary = LoadDictionary(c.file);
        for (const auto& [key, text] : c.expected)
            EXPECT_EQ(dictionary.Lookup(key), text) << testing::PrintToString(c.file) << " key " << key;
    }
}

TEST(Localization, LoadingAddsToTheEntriesAndMissingFilesAddNothing)
{
    // The second load's B replaces the first file's 2, and the missing file changes nothing.
    Localization dictionary = LoadDictionary("[A]1[B]2");
    FileTest::SharedBundleRoot().Put(FileTest::TestDirectory() + "/More.txt", "[B]3[C]4");
    dictionary.Load(FileTest::TestDirectory() + "/More.txt");
    dictionary.Load(FileTest::TestDirectory() + "/Missing.txt");
    EXPECT_EQ(dictionary.Lookup("A"), "1");
    EXPECT_EQ(dictionary.Lookup("B"), "3");
    EXPECT_EQ(dictionary.Lookup("C"), "4");
}

// All three wide marks are refused with the same message naming the path; the error reports the
// file and line that the loader gives, with backslash separators.
TEST(Localization, WideByteOrdersAreRefused)
{
    for (const std::string& mark : {std::string("\xFF\xFE"), std::string("\xFE\xFF"), std::string("\0\0\xFE\xFF", 4)}) {
        const std::string path = FileTest::TestDirectory() + "/Dictionary.txt";
        FileTest::SharedBundleRoot().Put(path, mark + "[A]x");
        Vell::ReadGuard guard;
        try {
            Localization().Load(path);
            // Reached only if Load returns without throwing.
            ADD_FAILURE() << "loaded";
        } catch (const Vell::ReadError& error) {
            EXPECT_EQ(error.File(), ".\\Common\\Localization");
            EXPECT_EQ(error.Line(), 118);
            EXPECT_EQ(error.Message(), "Unsupported byte order in '" + path + "'");
        }
    }
}

} // namespace
