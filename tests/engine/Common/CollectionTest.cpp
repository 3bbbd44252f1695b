/*
 * Exercises the typed collection of child nodes that a TestNode holds. It checks capacity growth,
 * the insert and remove hooks, ownership of items, lookups, fatal misuse and reading the contents
 * from a text archive. It also checks the untyped CollectionInfo description, which reaches the
 * same member through a parent object. The fixture turns hook recording on for its lifetime, and
 * TakeLog reads and empties the shared log between steps, so each expectation sees only the hooks
 * of the calls just made. LiveObjects counts show that owned items are deleted and unowned ones
 * are not.
 */
#include "Collection.h"

#include "MemoryStream.h"
#include "ReflectionTestClasses.h"
#include "TextArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ReflectionTest;

// A parent node whose Children collection records its hooks.
class CollectionTest : public testing::Test {
protected:
    // Hooks reach the shared HookLog only while recording is on, so it is switched off again
    // before the next test.
    CollectionTest() { RecordHooks(true); }
    ~CollectionTest() override { RecordHooks(false); }

    TestNode* Child(const char* name)
    {
        auto* child = new TestNode;
        child->SetName(name);
        return child;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (TestNode* child : m_parent.Children())
            names.push_back(child ? child->GetName() : "null");
        return names;
    }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log = HookLog();
        HookLog().clear();
        return log;
    }

    TestNode m_parent;
    // Bound to m_parent's collection, this relies on m_parent being declared, and so constructed,
    // first.
    TestNodeCollection& m_children = m_parent.Children();
};

using Log = std::vector<std::string>;

TEST_F(CollectionTest, GrowsToEightThenByHalfAndFreesAtZero)
{
    for (int i = 0; i < 8; ++i)
        m_children.Add(Child("c"));
    EXPECT_EQ(m_children.GetCapacity(), 8u);
    m_children.Add(Child("c"));
    // Growth sets the capacity to the needed count plus half: the ninth item gives 9 + 4 = 13, and
    // Resize(100) gives 100 + 50 = 150, with the new slots null.
    EXPECT_EQ(m_children.GetCapacity(), 13u);
    m_children.Resize(100);
    EXPECT_EQ(m_children.GetCapacity(), 150u);
    EXPECT_EQ(m_children.GetAt(99), nullptr);
    // Resizing to zero frees the storage, so the next Add starts again at eight.
    m_children.Resize(0);
    EXPECT_EQ(m_children.GetCapacity(), 0u);
    m_children.Add(Child("c"));
    EXPECT_EQ(m_children.GetCapacity(), 8u);
}

TEST_F(CollectionTest, EveryArrivalAndDepartureRunsAHook)
{
    TestNode* a = m_children.Add(Child("a"));
    // The third argument marks the inserted item disabled.
    m_children.InsertAt(0, Child("b"), true);
    m_children.InsertAt(2, Child("c"));
    EXPECT_EQ(Names(), (Log{"b", "a", "c"}));
    EXPECT_TRUE(m_children.IsItemDisabled(0));
    EXPECT_EQ(a->GetParent(), &m_parent);
    // Each hook logs the item's name and the index it arrives at; inserting b at 0 shifts a to 1
    // without a hook of its own.
    EXPECT_EQ(TakeLog(), (Log{"insert a@0", "insert b@0", "insert c@2"}));

    m_children.SetAt(1, Child("d"));
    // Replacing a slot runs the remove hook for the old item before the insert hook for the new
    // one.
    EXPECT_EQ(TakeLog(), (Log{"remove a@1", "insert d@1"}));
    m_children.DeleteAt(0);
    EXPECT_EQ(TakeLog(), (Log{"remove b@0"}));
    EXPECT_EQ(Names(), (Log{"d", "c"}));

    // RemoveAt hands the item over: no further hook, not deleted.
    std::unique_ptr<TestNode> taken(m_children.RemoveAt(1));
    EXPECT_EQ(taken->GetName(), "c");
    EXPECT_EQ(taken->GetParent(), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"remove c@1"}));
    EXPECT_EQ(m_children.GetCount(), 1u);

    m_children.Add(Child("e"));
    m_children.Resize(0);
    // Shrinking runs one remove hook per dropped item, lowest index first, each logged with the
    // index it held before the shrink.
    EXPECT_EQ(TakeLog(), (Log{"insert e@1", "remove d@0", "remove e@1"}));
}

TEST_F(CollectionTest, WithoutOwnershipItemsOutliveTheCollection)
{
    const int before = LiveObjects();
    auto owner = std::make_unique<TestNode>();
    std::unique_ptr<TestNode> kept(owner->Children().Add(Child("kept")));
    // From here Clear and the owner's destructor drop items without deleting them, though the
    // parent link is still cleared, as the check after owner.reset shows.
    owner->Children().SetOwnsItems(false);
    owner->Children().Clear();
    owner->Children().Add(kept.get());
    owner.reset();
    EXPECT_EQ(kept->GetName(), "kept");
    EXPECT_EQ(kept->GetParent(), nullptr);
    kept.reset();
    // The count returning to its start shows that every node made here was destroyed after kept
    // was released.
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(CollectionTest, TheDestructorRunsTheRemoveHooksAndDeletesOwnedItems)
{
    const int before = LiveObjects();
    {
        TestNode owner;
        owner.Children().Add(Child("x"));
        owner.Children().Add(Child("y"));
        // Clears the two insert hooks so that only the destructor's hooks remain.
        TakeLog();
    }
    EXPECT_EQ(TakeLog(), (Log{"remove x@0", "remove y@1"}));
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(CollectionTest, FindAndIndexOfDifferForAbsentItems)
{
    TestNode* a = m_children.Add(Child("a"));
    TestNode stranger;
    // Find reports an absent item as -1, while IndexOf treats absence as fatal, as MisuseIsFatal
    // shows.
    EXPECT_EQ(m_children.Find(a), 0);
    EXPECT_EQ(m_children.Find(&stranger), -1);
    EXPECT_EQ(m_children.IndexOf(a), 0u);
    const Vell::CollectionInfo& info = *TestNode::GetStaticClassInfo().GetCollections(false)[0];
    EXPECT_EQ(info.IndexOf(m_parent, &stranger), -1);
    // An item of another class arrives as null.
    TestItem item;
    EXPECT_EQ(info.IndexOf(m_parent, &item), -1);
}

TEST_F(CollectionTest, MisuseIsFatal)
{
    m_children.Add(Child("a"));
    TestNode stranger;
    struct Case {
        std::function<void()> body;
        const char* message;
    };
    const Case cases[] = {
        {[&] { m_children.GetAt(1); }, "Index out of bounds"},
        {[&] { m_children.SetItemDisabled(5, true); }, "Index out of bounds"},
        {[&] { m_children.InsertAt(2, nullptr); }, "Index out of bounds"},
        {[&] { m_children.RemoveAt(1); }, "Index out of bounds"},
        {[&] { m_children.IndexOf(&stranger); }, "Object not found"},
        {[&] { m_children.Remove(&stranger); }, "Object not found"},
        {[&] { m_children.Delete(&stranger); }, "Object not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadErrorOf(c.body), c.message);
    // No failed call changed the contents.
    EXPECT_EQ(Names(), Log{"a"});
}

TEST_F(CollectionTest, ReadingReplacesTheContents)
{
    m_children.Add(Child("old"));
    TakeLog();
    const char text[] = "[ \"ReflectionTest::TestLeaf\" { Name \"n1\" } \"ReflectionTest::TestNode\" { Name \"n2\" } ]";
    // sizeof text - 1 leaves out the terminating NUL.
    Vell::MemoryStream stream(text, sizeof text - 1, 0);
    Vell::ITextArchive archive(stream, "list");
    m_children.ReadFromArchive(archive);
    EXPECT_EQ(Names(), (Log{"n1", "n2"}));
    // Reading first empties the collection through the remove hook, then creates each item from
    // the class name written before it, so n1 is a TestLeaf.
    EXPECT_EQ(TakeLog(), (Log{"remove old@0", "insert n1@0", "insert n2@1"}));
    EXPECT_FALSE(m_children.IsItemDisabled(1));
}

TEST_F(CollectionTest, DescriptionsReachTheMemberByName)
{
    // The first collection TestNode declares itself is Children, as the name check confirms.
    const Vell::CollectionInfo& info = *TestNode::GetStaticClassInfo().GetCollections(false)[0];
    EXPECT_EQ(info.GetName(), "Children");
    EXPECT_EQ(info.GetItemClass(), &TestNode::GetStaticClassInfo());
    EXPECT_TRUE(info.IsEmpty(m_parent));
    Vell::Object* added = info.Add(m_parent, Child("a"));
    info.InsertAt(m_parent, 0, Child("b"));
    EXPECT_EQ(info.GetCount(m_parent), 2u);
    EXPECT_EQ(info.GetAt(m_parent, 1), added);
    EXPECT_EQ(info.IndexOf(m_parent, added), 1);
    // Ownership can be read and set through the description as well; Remove hands the item back,
    // and the unique_ptr destroys it.
    info.SetOwnsItems(m_parent, false);
    EXPECT_FALSE(info.GetOwnsItems(m_parent));
    std::unique_ptr<Vell::Object> removed(info.Remove(m_parent, added));
    info.SetOwnsItems(m_parent, true);
    info.DeleteAt(m_parent, 0);
    EXPECT_TRUE(info.IsEmpty(m_parent));
}

} // namespace
