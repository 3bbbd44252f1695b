/*
 * Exercises the reflection layer under Vell::Object: serial numbers, class descriptions,
 * DynamicCast along the class chain, text writing and reading of properties and collections,
 * cleanup after a failed read, and lookup of classes by name in ClassRegistry. Every test builds
 * objects of the ReflectionTest classes and checks them through that namespace's helpers:
 * WriteText and ReadText for round trips, ReadErrorOf to catch an error message, LiveObjects to
 * count objects alive, and RecordHooks with HookLog to trace collection changes. The expected
 * texts use tab indents and CRLF line ends.
 */
#include "Object.h"

#include "BinaryArchive.h"
#include "ClassRegistry.h"
#include "MemoryStream.h"
#include "ReflectionTestClasses.h"
#include "TextArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace ReflectionTest;

TEST(Object, SerialNumbersGrowAndAreClearedOnDestruction)
{
    // The raw storage outlives the object built in it, so its bytes can still be read after the
    // explicit destructor call below.
    alignas(TestItem) unsigned char storage[sizeof(TestItem)];
    auto* first = new (storage) TestItem;
    TestItem second;
    EXPECT_GT(first->GetSerialNumber(), 0);
    // Exactly one more only because no other Object is constructed between the two.
    EXPECT_EQ(second.GetSerialNumber(), first->GetSerialNumber() + 1);
    first->~TestItem();
    EXPECT_EQ(reinterpret_cast<Vell::Object*>(storage)->GetSerialNumber(), 0);
}

TEST(Object, CarriesTheDescriptionOfItsMostDerivedClass)
{
    TestLeaf leaf;
    EXPECT_EQ(leaf.GetClassInfo(), &TestLeaf::GetStaticClassInfo());
    Vell::Object plain;
    EXPECT_EQ(plain.GetClassInfo()->GetName(), "Vell::Object");
    EXPECT_EQ(plain.GetClassInfo()->GetBase(), nullptr);
}

TEST(Object, DynamicCastFollowsTheClassChain)
{
    TestLeaf leaf;
    TestItem item;
    Vell::Object* asObject = &leaf;
    EXPECT_EQ(Vell::DynamicCast<TestNode>(asObject), &leaf);
    EXPECT_EQ(Vell::DynamicCast<TestLeaf>(asObject), &leaf);
    EXPECT_EQ(Vell::DynamicCast<TestItem>(asObject), nullptr);
    EXPECT_EQ(Vell::DynamicCast<TestLeaf>(static_cast<Vell::Object*>(&item)), nullptr);
    EXPECT_EQ(Vell::DynamicCast<TestNode>(static_cast<Vell::Object*>(nullptr)), nullptr);
}

TEST(Object, WritesOnlyChangedWritablePropertiesRootClassFirst)
{
    TestLeaf leaf;
    // A leaf with all properties at their defaults writes just its quoted class name and empty
    // braces.
    EXPECT_EQ(WriteText(leaf), "\"ReflectionTest::TestLeaf\" {\r\n}\r\n");
    leaf.SetWeight(2);
    leaf.SetName("n");
    leaf.SetLegacyCount(4); // the load-only property is never written; Count is
    leaf.SetPosition({0.0005f, 0}); // within the tolerance of the default
    EXPECT_EQ(WriteText(leaf), "\"ReflectionTest::TestLeaf\" {\r\n"
                               "\tName \"n\"\r\n"
                               "\tCount 4\r\n"
                               "\tWeight 2.00000\r\n"
                               "}\r\n");
}

TEST(Object, AFloatHoldingNaNIsAlwaysWrittenAsZero)
{
    TestNode node;
    node.SetScale(NAN);
    EXPECT_EQ(WriteText(node), "\"ReflectionTest::TestNode\" {\r\n\tScale 0\r\n}\r\n");
}

TEST(Object, ReadingEmptiesCollectionsAndKeepsAbsentProperties)
{
    TestNode node;
    node.SetCount(7);
    node.Items().Add(new TestItem);
    const int liveBefore = LiveObjects();
    // 48 is the byte length of the text: 26 for the quoted class name plus 22 for the braces and
    // the two Name entries.
    Vell::MemoryStream stream("\"ReflectionTest::TestNode\" { Name \"a\" Name \"b\" }", 48, 0);
    Vell::ITextArchive archive(stream, "x");
    node.Read(archive);
    EXPECT_EQ(node.GetName(), "b"); // the last occurrence wins
    // Count is absent from the text, so it keeps the 7 set above.
    EXPECT_EQ(node.GetCount(), 7);
    // The item list is emptied and its one item destroyed, which is why the live count drops by
    // exactly one.
    EXPECT_EQ(node.Items().GetCount(), 0u);
    EXPECT_EQ(LiveObjects(), liveBefore - 1);
}

TEST(Object, APropertyHidesACollectionOfTheSameName)
{
    // The text gives only Things, and the read assigns it to the integer property rather than the
    // collection.
    auto object = ReadText("\"ReflectionTest::TestClash\" { Things 3 }");
    EXPECT_EQ(static_cast<TestClash&>(*object).GetThings(), 3);
    // Written back, the collection follows the property under the same name.
    auto& clash = static_cast<TestClash&>(*object);
    clash.m_thingList.Add(new TestItem);
    EXPECT_EQ(WriteText(clash), "\"ReflectionTest::TestClash\" {\r\n"
                                "\tThings 3\r\n"
                                "\tThings [\r\n"
                                "\t\t\"ReflectionTest::TestItem\" {\r\n"
                                "\t\t}\r\n"
                                "\t]\r\n"
                                "}\r\n");
}

TEST(Object, WritingAnAbstractClassStopsInItsFactory)
{
    // A local subclass gives the abstract class a concrete instance to write.
    class Concrete : public TestAbstract {
    };
    Concrete object;
    EXPECT_EQ(ReadErrorOf([&] { WriteText(object); }), "Attempt to instantiate abstract class");
}

TEST(Object, AHalfReadTreeIsDeletedWhenTheReadFails)
{
    const std::string text = "\"ReflectionTest::TestNode\" {\r\n"
                             "\tChildren [\r\n"
                             "\t\t\"ReflectionTest::TestNode\" {\r\n"
                             "\t\t\tName \"a\"\r\n"
                             "\t\t\tItems [\r\n"
                             "\t\t\t\t\"ReflectionTest::TestItem\" {\r\n"
                             "\t\t\t\t\tFrame 1\r\n"
                             "\t\t\t\t}\r\n"
                             "\t\t\t]\r\n"
                             "\t\t}\r\n"
                             "\t\t\"ReflectionTest::TestNode\" {\r\n"
                             "\t\t\tItems [\r\n"
                             "\t\t\t\t\"ReflectionTest::TestItem\" {\r\n"
                             "\t\t\t\t\tFrame x\r\n";
    // Recording starts before the read, so the insert and remove hooks of the first child are
    // logged.
    RecordHooks(true);
    const int liveBefore = LiveObjects();
    EXPECT_EQ(ReadErrorOf([&] { ReadText(text); }),
              "Syntax error on line 14.\n Error: Couldn't find expected integer expression\n Line was: \t\t\t\t\tFrame x\r");
    EXPECT_EQ(LiveObjects(), liveBefore);
    // The first child left its parent through the remove hook before it was deleted; the second
    // never arrived.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"insert a@0", "remove a@0"}));
    // Switched off again so later tests log nothing.
    RecordHooks(false);
}

TEST(ClassRegistry, CreatesObjectsByName)
{
    Vell::ClassInfo* description = Vell::ClassRegistry::Get("ReflectionTest::TestLeaf");
    std::unique_ptr<Vell::Object> object(description->CreateInstance());
    EXPECT_NE(Vell::DynamicCast<TestLeaf>(object.get()), nullptr);
    // Lookup is case-sensitive: the lowercased name is not found, and Find returns null where Get
    // raises "Unknown class".
    EXPECT_EQ(Vell::ClassRegistry::Find("reflectiontest::testleaf"), nullptr);
    EXPECT_EQ(ReadErrorOf([] { Vell::ClassRegistry::Get("Missing"); }), "Unknown class: Missing");
}

} // namespace
