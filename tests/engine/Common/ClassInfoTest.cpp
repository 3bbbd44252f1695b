/*
 * Checks the reflection descriptions of the test classes. It covers each class's registered name,
 * base, abstract flag and metadata text, and the lookup of a name in the class registry. It also
 * covers the property and collection lists a description gives for its own class alone or for its
 * whole base chain. Lookups that may fail come in two forms: Find returns null, and Get raises a
 * fatal error whose message ReadErrorOf captures. The registry tests build descriptions by hand to
 * show what a duplicate name does and that ForEach visits the registered classes.
 */
#include "ClassInfo.h"

#include "ClassRegistry.h"
#include "ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ReflectionTest;

// Turns any range of description pointers into their names in iteration order, so the order of a
// list can be compared as well as its content.
template <class List>
std::vector<std::string> Names(const List& list)
{
    std::vector<std::string> names;
    for (const auto* entry : list)
        names.push_back(entry->GetName());
    return names;
}

TEST(ClassInfo, DescribesTheRegisteredClasses)
{
    const Vell::ClassInfo& leaf = TestLeaf::GetStaticClassInfo();
    EXPECT_EQ(leaf.GetName(), "ReflectionTest::TestLeaf");
    EXPECT_EQ(leaf.GetBase(), &TestNode::GetStaticClassInfo());
    EXPECT_EQ(TestNode::GetStaticClassInfo().GetBase(), &Vell::Object::GetStaticClassInfo());
    EXPECT_FALSE(leaf.IsAbstract());
    EXPECT_TRUE(TestAbstract::GetStaticClassInfo().IsAbstract());
    EXPECT_EQ(Vell::ClassRegistry::Find("ReflectionTest::TestLeaf"), &leaf);
    EXPECT_EQ(Vell::ClassRegistry::Find("Vell::Object"), &Vell::Object::GetStaticClassInfo());
    // Metadata texts have the registered name put in; classes without one keep it empty.
    EXPECT_EQ(TestNode::GetStaticClassInfo().GetMetadata(), "'Metadata::Class' { Name 'ReflectionTest::TestNode' }");
    EXPECT_EQ(leaf.GetMetadata(), "");
}

TEST(ClassInfo, IsKindOfFollowsTheBaseChainOnly)
{
    const Vell::ClassInfo& leaf = TestLeaf::GetStaticClassInfo();
    const Vell::ClassInfo& node = TestNode::GetStaticClassInfo();
    // A class counts as a kind of itself, and the chain is only walked upward, so a base is not a
    // kind of its derived class and a null description is never matched.
    EXPECT_TRUE(leaf.IsKindOf(&leaf));
    EXPECT_TRUE(leaf.IsKindOf(&node));
    EXPECT_TRUE(leaf.IsKindOf(&Vell::Object::GetStaticClassInfo()));
    EXPECT_FALSE(node.IsKindOf(&leaf));
    EXPECT_FALSE(node.IsKindOf(&TestItem::GetStaticClassInfo()));
    EXPECT_FALSE(node.IsKindOf(nullptr));
}

TEST(ClassInfo, ListsPropertiesRootClassFirstAndLoadOnlyOnesApart)
{
    const Vell::ClassInfo& leaf = TestLeaf::GetStaticClassInfo();
    // With false only the class's own properties are listed; with true the inherited ones come
    // first, ahead of TestLeaf's own Weight.
    EXPECT_EQ(Names(leaf.GetProperties(false)), std::vector<std::string>{"Weight"});
    EXPECT_EQ(Names(leaf.GetProperties(true)),
              (std::vector<std::string>{"Name", "Position", "Scale", "Count", "Mask", "Visible", "Tint", "Letter", "Mode",
                                        "Serial", "Weight"}));
    // LegacyCount sits in a separate load-only list, so it never shows in GetProperties and
    // FindProperty cannot reach it; TestLeaf itself declares no load-only property.
    EXPECT_EQ(Names(leaf.GetLoadOnlyProperties(true)), std::vector<std::string>{"LegacyCount"});
    EXPECT_TRUE(leaf.GetLoadOnlyProperties(false).empty());
    EXPECT_EQ(Names(leaf.GetCollections(true)), (std::vector<std::string>{"Children", "Items"}));
}

TEST(ClassInfo, FindsPropertiesByExactNameUpTheChain)
{
    const Vell::ClassInfo& leaf = TestLeaf::GetStaticClassInfo();
    EXPECT_EQ(leaf.FindProperty("Name", false), nullptr);
    ASSERT_NE(leaf.FindProperty("Name", true), nullptr);
    EXPECT_EQ(leaf.FindProperty("Name", true)->GetOwner(), &TestNode::GetStaticClassInfo());
    // Name lookup is exact, so a lower-case spelling finds nothing.
    EXPECT_EQ(leaf.FindProperty("name", true), nullptr);
    EXPECT_EQ(leaf.FindProperty("LegacyCount", true), nullptr);
    EXPECT_NE(leaf.FindLoadOnlyProperty("LegacyCount", true), nullptr);
    EXPECT_EQ(leaf.GetProperty("Weight", false)->GetName(), "Weight");
    // The Get forms raise a fatal error where the Find forms return null; Weight exists only as an
    // ordinary property, so the load-only lookup fails on it too.
    EXPECT_EQ(ReadErrorOf([&] { leaf.GetProperty("Name", false); }),
              "Unknown property 'Name' in ReflectionTest::TestLeaf");
    EXPECT_EQ(ReadErrorOf([&] { leaf.GetLoadOnlyProperty("Weight", true); }),
              "Unknown property 'Weight' in ReflectionTest::TestLeaf");
}

// A description made and destroyed by the test itself, under a name of its own.
Vell::Object* MakeItem()
{
    return new TestItem;
}

TEST(ClassRegistry, TheLaterOfTwoDescriptionsOfOneNameStays)
{
    {
        // Constructing a description registers it under its name, so the second construction takes
        // the name over from the first.
        Vell::ClassInfo first("Test::Twice", nullptr, &MakeItem, nullptr, false);
        Vell::ClassInfo second("Test::Twice", nullptr, &MakeItem, nullptr, false);
        EXPECT_EQ(Vell::ClassRegistry::Find("Test::Twice"), &second);
        // Destroying the first: its name is held by another description.
        EXPECT_EQ(ReadErrorOf([&] { Vell::ClassRegistry::Unregister(&first); }), "");
        // Unregistering the current holder removes the name altogether; the first description is
        // not brought back.
        Vell::ClassRegistry::Unregister(&second);
        EXPECT_EQ(Vell::ClassRegistry::Find("Test::Twice"), nullptr);
        // Both destructors now find the name absent and leave the registry alone.
    }
    EXPECT_EQ(Vell::ClassRegistry::Find("Test::Twice"), nullptr);
}

TEST(ClassRegistry, ListsEveryRegisteredClass)
{
    std::vector<std::string> names;
    // Only inclusion is checked, since the registry may hold more classes than these.
    Vell::ClassRegistry::ForEach([&](Vell::ClassInfo* description) { names.push_back(description->GetName()); });
    for (const char* name : {"Vell::Object", "ReflectionTest::TestNode", "ReflectionTest::TestLeaf", "ReflectionTest::TestItem",
                             "ReflectionTest::TestClash", "ReflectionTest::TestAbstract"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

} // namespace
