/*
 * Tests the text archives. OTextArchive writes reflected objects as a quoted class name and a
 * braced field list, with a tab per nesting level and a chosen line ending. ITextArchive reads
 * them back through Object::CreateFromArchive, accepting free layout and '#' comments, and it
 * reports damaged input with the line and exact message. Nesting is limited, and ITextFileArchive
 * opens files through the bundle root. ReadErrorOf runs a body and returns its error text, or "<no
 * error>". TakeFootprint is compared before and after a repeated run to show that failed reads
 * leave nothing allocated.
 */
#include "TextArchive.h"

#include "FileTestSupport.h"
#include "MemoryStream.h"
#include "ReflectionTestClasses.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace ReflectionTest;

std::string Text(Vell::MemoryStream& stream)
{
    return TestSupport::StreamText(stream);
}

TEST(OTextArchive, WritesTheFixedLayout)
{
    TestNode root;
    root.SetName("root");
    auto* child = new TestNode;
    child->SetName("pic");
    child->SetPosition({10, 20});
    root.Children().Add(child);
    // Root never set its Position, so it is left out. Fields at their default are omitted, and
    // only Name, Children and the child's Position appear. WriteText's default line ending is CR
    // LF.
    EXPECT_EQ(WriteText(root), "\"ReflectionTest::TestNode\" {\r\n"
                               "\tName \"root\"\r\n"
                               "\tChildren [\r\n"
                               "\t\t\"ReflectionTest::TestNode\" {\r\n"
                               "\t\t\tName \"pic\"\r\n"
                               "\t\t\tPosition [ 10.00000 20.00000 ]\r\n"
                               "\t\t}\r\n"
                               "\t]\r\n"
                               "}\r\n");
}

TEST(OTextArchive, WritesEveryValueTypeInItsForm)
{
    TestLeaf leaf;
    leaf.SetScale(1.5f);
    leaf.SetCount(-3);
    leaf.SetMask(4294967295u);
    leaf.SetVisible(false);
    leaf.SetTint(Vell::Color(0x0000ABCDu));
    leaf.SetLetter(u'\u00E9');
    leaf.SetMode(Mode::Third);
    leaf.SetWeight(-0.25f);
    // With a second argument of 0 the lines end in a bare LF. Floats have five decimals, bools are
    // words, the color is 0x plus eight hex digits, and the character and the enum value are
    // written as integers.
    EXPECT_EQ(WriteText(leaf, 0), "\"ReflectionTest::TestLeaf\" {\n"
                                  "\tScale 1.50000\n"
                                  "\tCount -3\n"
                                  "\tMask 4294967295\n"
                                  "\tVisible false\n"
                                  "\tTint 0x0000ABCD\n"
                                  "\tLetter 233\n"
                                  "\tMode 2\n"
                                  "\tWeight -0.25000\n"
                                  "}\n");
}

TEST(OTextArchive, DefaultObjectsAndDirectCollectionsAreCompact)
{
    TestNode node;
    // An object with only default fields is written as just its braces.
    EXPECT_EQ(WriteText(node), "\"ReflectionTest::TestNode\" {\r\n}\r\n");

    // An empty collection written directly, and objects inside a single-line list.
    Vell::MemoryStream stream;
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
    // An empty collection written directly becomes "[ ]", with no line end.
    TestItemCollection items(nullptr);
    items.WriteToArchive(archive);
    // BeginCollection(false) gives a single-line list, in which the item's object is also written
    // on one line: { Frame 3 }.
    archive.BeginCollection(false);
    TestItem item;
    item.SetFrame(3);
    archive.BeginItem();
    item.Write(archive);
    archive.EndItem();
    archive.EndCollection();
    // A multi-line collection on its own ends without a line end.
    items.Add(new TestItem);
    // With an item added, the same collection is written over several lines, and the closing "]"
    // has no line end after it.
    items.WriteToArchive(archive);
    EXPECT_EQ(Text(stream), "[ ][ \"ReflectionTest::TestItem\" { Frame 3 } ][\r\n"
                            "\t\"ReflectionTest::TestItem\" {\r\n"
                            "\t}\r\n"
                            "]");
    // Balanced begin and end calls must return both the nesting depth and the indent to zero.
    EXPECT_EQ(archive.GetDepth(), 0u);
    EXPECT_EQ(archive.GetIndent(), 0);
}

TEST(OTextArchive, EscapesStringsAndReadsThemBack)
{
    TestNode node;
    // The name mixes every escaped character with '#' and a byte above 0x7F. The search below
    // expects the control characters, the quotes and the backslash escaped, and the last two bytes
    // written raw.
    node.SetName("tab\tquote\"apos'back\\cr\rlf\n#\xE9");
    const std::string text = WriteText(node);
    EXPECT_NE(text.find("Name \"tab\\tquote\\\"apos\\'back\\\\cr\\rlf\\n#\xE9\""), std::string::npos) << text;
    auto read = ReadText(text);
    EXPECT_EQ(static_cast<TestNode&>(*read).GetName(), node.GetName());
}

TEST(OTextArchive, FloatTextsMatchTheCLibrary)
{
    // Ties at the fifth decimal (1/64 = 0.015625), subnormals, signs, the largest integers.
    std::vector<float> values = {0.0f, -0.0f, 0.000004f, 123456789.0f, 0.015625f, 0.046875f, -0.015625f, 1.0f / 3,
                                 1e-45f, -1e-40f, 0.000005f, 0.000015f, 99999.999995f, 1e10f, 7.0368744e13f,
                                 1.4073749e14f, FLT_MAX, -FLT_MAX, 16777216.0f, 0.5f};
    // The fixed seed makes the 200000 rounds repeat exactly. Random bit patterns are kept only
    // when finite, and each round also adds a multiple of 1/64 within ±15625, where ties at the
    // fifth decimal are common.
    std::mt19937 random(12345);
    for (int i = 0; i < 200000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value))
            values.push_back(value);
        values.push_back(static_cast<float>(static_cast<int>(random() % 2000000) - 1000000) / 64.0f);
    }
    for (const float value : values) {
        char expected[128];
        std::snprintf(expected, sizeof expected, "%0.5f", static_cast<double>(value));
        char buffer[64];
        const int length = Vell::Detail::FormatArchiveFloat(value, buffer);
        // On a mismatch the message gives the float's bit pattern, so the failing value can be
        // rebuilt exactly.
        ASSERT_EQ(std::string(buffer, static_cast<std::size_t>(length)), expected) << std::bit_cast<std::uint32_t>(value);
    }
}

TEST(OTextArchive, InfinitiesAreSavedAsTheLargestFloatAndReadBack)
{
    char buffer[64];
    // NaN is written as "0", the same as FloatToText.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(Vell::Detail::FormatArchiveFloat(NAN, buffer))), "0");

    TestLeaf leaf;
    leaf.SetScale(std::numeric_limits<float>::infinity());
    leaf.SetWeight(-std::numeric_limits<float>::infinity());
    const std::string text = WriteText(leaf);
    EXPECT_NE(text.find("Scale 340282346638528859811704183484516925440.00000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Weight -340282346638528859811704183484516925440.00000\r\n"), std::string::npos) << text;
    auto read = ReadText(text);
    // The values come back as ±FLT_MAX and not as infinities, because that is what the text holds.
    EXPECT_EQ(static_cast<TestLeaf&>(*read).GetScale(), FLT_MAX);
    EXPECT_EQ(static_cast<TestLeaf&>(*read).GetWeight(), -FLT_MAX);
}

TEST(OTextArchive, UnbalancedCallsAreAContextMismatch)
{
    // Each body ends a scope that is not the innermost open one, or ends one that was never
    // opened. Every case must raise the same context-mismatch error.
    const std::function<void(Vell::OArchive&)> cases[] = {
        [](Vell::OArchive& a) { a.EndObject(); },
        [](Vell::OArchive& a) { a.BeginObject("A"), a.BeginField("F"), a.EndObject(); },
        [](Vell::OArchive& a) { a.BeginObject("A"), a.EndCollection(); },
        [](Vell::OArchive& a) { a.BeginCollection(true), a.EndItem(); },
        [](Vell::OArchive& a) { a.BeginCollection(false), a.BeginItem(), a.EndField(); },
    };
    for (const auto& body : cases) {
        Vell::MemoryStream stream;
        Vell::OTextArchive archive(stream, 1);
        EXPECT_EQ(ReadErrorOf([&] { body(archive); }), "Mismatch archive context");
    }
}

TEST(ITextArchive, RoundTripsByteExactly)
{
    TestNode root;
    root.SetName("level");
    root.SetPosition({-1.25f, 1e6f});
    root.SetTint(Vell::Color(0x80FF00FFu));
    for (int i = 0; i < 3; ++i) {
        auto* leaf = new TestLeaf;
        leaf->SetName("leaf" + std::to_string(i));
        leaf->SetWeight(static_cast<float>(i) / 7);
        auto* item = new TestItem;
        item->SetFrame(i * 20);
        item->SetLabel("\t'x'");
        leaf->Items().Add(item);
        root.Children().Add(leaf);
    }
    const std::string text = WriteText(root);
    auto read = ReadText(text);
    // Writing what was read must reproduce the text byte for byte, which covers float texts and
    // escaped labels.
    EXPECT_EQ(WriteText(*read), text);
    auto& node = static_cast<TestNode&>(*read);
    ASSERT_EQ(node.Children().GetCount(), 3u);
    // Reading sets each child's parent to the node that now owns it.
    EXPECT_EQ(node.Children().GetAt(2)->GetParent(), &node);
    EXPECT_STREQ(node.Children().GetAt(1)->GetClassInfo()->GetName().c_str(), "ReflectionTest::TestLeaf");
}

TEST(ITextArchive, AcceptsAnyLayoutAndStopsAfterTheObject)
{
    // The text has a comment, a single-quoted class name, tokens with no spaces between them, a
    // bare CR as a separator and a repeated Count. It is followed by the start of another object,
    // which must stay unread.
    const std::string text = "# a level\n'ReflectionTest::TestNode'{Count 4 Position[1 2]Name\"n\"Count\r5 "
                             "Items[\"ReflectionTest::TestItem\"{}]LegacyCount 9}\"Next\" { garbage";
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, "layout");
    std::unique_ptr<Vell::Object> object(Vell::Object::CreateFromArchive(archive));
    auto& node = static_cast<TestNode&>(*object);
    EXPECT_EQ(node.GetCount(), 9); // the load-only property came last and sets the same value
    EXPECT_EQ(node.GetName(), "n");
    EXPECT_EQ(node.GetPosition(), Vell::Vector2(1, 2));
    EXPECT_EQ(node.Items().GetCount(), 1u);
    // Reading stops at the object's closing brace, so the next class name can still be peeked.
    EXPECT_EQ(archive.PeekClassName(), "Next");
    EXPECT_EQ(archive.GetSourceName(), "layout");
}

TEST(ITextArchive, ReadsSeveralTopLevelObjectsInOrder)
{
    TestItem first;
    first.SetFrame(1);
    TestItem second;
    second.SetFrame(2);
    Vell::MemoryStream stream;
    Vell::OTextArchive writer(stream, 1);
    first.Write(writer);
    second.Write(writer);
    // The writer has left the stream at its end, so it is rewound before reading. Each
    // CreateFromArchive call then takes exactly one object.
    stream.Seek(0, Vell::Stream::Begin);
    Vell::ITextArchive reader(stream, "two");
    std::unique_ptr<Vell::Object> a(Vell::Object::CreateFromArchive(reader));
    std::unique_ptr<Vell::Object> b(Vell::Object::CreateFromArchive(reader));
    EXPECT_EQ(static_cast<TestItem&>(*a).GetFrame(), 1);
    EXPECT_EQ(static_cast<TestItem&>(*b).GetFrame(), 2);
}

// Every damaged input ends in its exact message, and under a guard it leaves nothing behind.
TEST(ITextArchive, DamagedInputsEndInTheirMessagesWithoutLeaks)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The cut-short cases add "(unexpected end of file)" to the error. The line shown is the last
    // one read, with its CR kept.
    const Case cases[] = {
        {"\"ReflectionTest::TestItem\" { Bogus 1 }", "Unknown field or collection: Bogus in ReflectionTest::TestItem"},
        {"\"ReflectionTest::TestItem\" { ?? }", "Unknown field or collection:  in ReflectionTest::TestItem"},
        {"\"Nope\" { }", "Unregistered class: Nope"},
        {"\"ReflectionTest::TestNode\" { Serial 5 }", "Attempt to write read-only property"},
        {"\"ReflectionTest::TestAbstract\" { }", "Attempt to instantiate abstract class"},
        {"\"ReflectionTest::TestNode\" { Children [ \"ReflectionTest::TestNode\" { } \"ReflectionTest::TestItem\" { } ] }",
         "ReadCollectionFromArchive failed: invalid collection item class"},
        {"\"ReflectionTest::TestItem\" Frame 1 }",
         "Syntax error on line 1.\n Error: Couldn't get expected '{'\n Line was: \"ReflectionTest::TestItem\" Frame 1 }"},
        {"\"ReflectionTest::TestNode\" {\r\n\tPosition [ 1.00000 2.00000 3.00000 ]\r\n}\r\n",
         "Syntax error on line 2.\n Error: Couldn't get expected ']'\n Line was: \tPosition [ 1.00000 2.00000 3.00000 ]\r"},
        {"\"ReflectionTest::TestNode\" {\r\n\tVisible True\r\n}\r\n",
         "Syntax error on line 2.\n Error: Couldn't find expected boolean expression\n Line was: \tVisible True\r"},
        // Files cut short: the last line, and the report says the file ended.
        {"\"ReflectionTest::TestNode\" {\r\n\tName \"x\"\r\n",
         "Syntax error on line 2.\n Error: Couldn't find expected field name (unexpected end of file)\n Line was: "
         "\tName \"x\"\r"},
        {"\"ReflectionTest::TestNode\" {\r\n\tChildren [\r\n\t\t\"ReflectionTest::TestNode\" {\r\n\t\t\tName \"a\"\r\n",
         "Syntax error on line 4.\n Error: Couldn't find expected field name (unexpected end of file)\n Line was: "
         "\t\t\tName \"a\"\r"},
        {"\"ReflectionTest::TestNode\" {\r\n\tChildren [\r\n",
         "Syntax error on line 2.\n Error: Illegal symbol found near quoted string (unexpected end of file)\n Line "
         "was: \tChildren [\r"},
        {"\"ReflectionTest::TestNode\" {\r\n\tPosition [ 1.00000",
         "Syntax error on line 2.\n Error: Couldn't find expected floating-point expression (unexpected end of "
         "file)\n Line was: \tPosition [ 1.00000"},
        {"\"ReflectionTest::TestNode\" {\r\n\tName \"abc",
         "Syntax error on line 2.\n Error: Unterminated string (unexpected end of file)\n Line was: \tName \"abc"},
    };
    // The first pass checks each exact message. The second pass below runs only to compare memory
    // footprints.
    for (const Case& c : cases)
        EXPECT_EQ(ReadErrorOf([&] { ReadText(c.text); }), c.message) << c.text;
    // Again, now that every lazily made buffer exists: nothing may stay behind.
    const Footprint before = TakeFootprint();
    for (const Case& c : cases)
        ReadErrorOf([&] { ReadText(c.text); });
    EXPECT_EQ(TakeFootprint(), before);
}

// Test that a report about the class of the next object (one that is not registered) finds the
// stream on the line of its name, even when blanks, line ends and comments stand before it, so
// that the line a reader names is the line of the fault and not the one before it.
TEST(ITextArchive, AnUnregisteredClassLeavesTheStreamOnItsLine)
{
    // The cases cover a name after CR LF, a name after a comment and a blank line, and a name on
    // the first line.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"[\r\n\t\"Nope\" { }\r\n]", 2},
        {"[ # items\n\n  \"Nope\" { } ]", 3},
        {"[\"Nope\" { }]", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Vell::MemoryStream stream(c.text, static_cast<int>(std::char_traits<char>::length(c.text)), 0);
        Vell::ITextArchive archive(stream, "x");
        // This consumes the '[' so that the next token is an item's class name.
        archive.BeginCollection();
        EXPECT_EQ(ReadErrorOf([&] { delete Vell::Object::CreateFromArchive(archive); }), "Unregistered class: Nope");
        // The failed read must not have moved the lexer past the name's line, and the name stays
        // available to PeekClassName.
        EXPECT_EQ(archive.GetLexer().GetLineNumber(), c.line);
        EXPECT_EQ(archive.PeekClassName(), "Nope");
    }
}

// Nodes nested through their Children: n nodes open 2n levels.
std::string NestedNodes(int count)
{
    return FileTest::NestedObjects("ReflectionTest::TestNode", "Children", count);
}

TEST(ITextArchive, NestingBeyondTheLimitIsASyntaxErrorNamingItsLine)
{
    // Each node opens two levels, its object and its Children collection, so 500 nodes reach
    // exactly this limit.
    static_assert(Vell::IArchive::kMaxNesting == 1000);
    // 500 nodes: exactly the limit.
    std::unique_ptr<Vell::Object> read;
    EXPECT_EQ(ReadErrorOf([&] { read = ReadText(NestedNodes(500)); }), "<no error>");
    ASSERT_NE(read, nullptr);
    int depth = 0;
    // Walks down through each first child and counts the levels until a node has no children.
    for (auto* node = static_cast<TestNode*>(read.get()); node; ++depth)
        node = node->Children().GetCount() ? node->Children()[0] : nullptr;
    EXPECT_EQ(depth, 500);
    // The 1,001st level is the object of node 501, on line 1001; far deeper files stop there
    // too, before the stack runs out.
    const std::string message = "Syntax error on line 1001.\n Error: Objects and collections are nested deeper than 1000 "
                                "levels\n Line was: \"ReflectionTest::TestNode\" {\r";
    EXPECT_EQ(ReadErrorOf([&] { ReadText(NestedNodes(501)); }), message);
    EXPECT_EQ(ReadErrorOf([&] { ReadText(NestedNodes(20000)); }), message);
}

TEST(ITextArchive, ReadingIntoAnObjectChecksTheClassAndFixedFieldNames)
{
    TestItem item;
    EXPECT_EQ(ReadErrorOf([&] {
                  // 30 and 7 are the byte lengths of the literals, so the streams hold exactly
                  // that text.
                  Vell::MemoryStream stream("\"ReflectionTest::TestNode\" { }", 30, 0);
                  Vell::ITextArchive archive(stream, "x");
                  // Read into an existing object rejects a stream whose class name differs from
                  // the object's class.
                  item.Read(archive);
              }),
              "Class name mismatch");
    EXPECT_EQ(ReadErrorOf([] {
                  Vell::MemoryStream stream("Other 1", 7, 0);
                  Vell::ITextArchive archive(stream, "x");
                  // ExpectFieldName reads the next name and fails when it is not the one given.
                  archive.ExpectFieldName("Frames");
              }),
              "Unexpected field name: Other");
}

TEST(ITextFileArchive, ReadsObjectsFromAFileThroughTheBundles)
{
    const FileTest::TempDir& root = FileTest::SharedBundleRoot();
    TestNode node;
    node.SetName("from file");
    // Put writes the text under the shared bundle root, and the archive then opens it by that
    // relative path.
    root.Put("ITextFileArchive/level.txt", WriteText(node));
    {
        Vell::ITextFileArchive archive("ITextFileArchive/level.txt");
        EXPECT_EQ(archive.GetSourceName(), "ITextFileArchive/level.txt");
        std::unique_ptr<Vell::Object> read(Vell::Object::CreateFromArchive(archive));
        EXPECT_EQ(static_cast<TestNode&>(*read).GetName(), "from file");
    }
    auto openMissing = [] { return ReadErrorOf([] { Vell::ITextFileArchive archive("ITextFileArchive/missing.txt"); }); };
    const std::string missing = openMissing();
    // rfind at position 0 is a prefix check: only the start of the message is fixed.
    EXPECT_EQ(missing.rfind("Failed to create file stream", 0), 0u) << missing;
    // Once more, now that the file system's per-thread error state exists: nothing stays behind.
    const Footprint before = TakeFootprint();
    openMissing();
    EXPECT_EQ(TakeFootprint(), before);
}

using TextArchiveDeathTest = testing::Test;

TEST_F(TextArchiveDeathTest, DamagedInputIsFatalWithoutAGuard)
{
    // Without ReadErrorOf to catch the error, the same unknown field panics and ends the process
    // with exit code 1.
    EXPECT_EXIT(ReadText("\"ReflectionTest::TestItem\" { Bogus 1 }"), testing::ExitedWithCode(1),
                "Panic error in file \"Common/Object\", line [0-9]+:\n  Unknown field or collection: Bogus in "
                "ReflectionTest::TestItem");
}

} // namespace
