/*
 * Checks GameObjectCollection. Adding, inserting and removing set or clear each object's owner
 * window and run its placement hook, which CountingObject counts. The collection writes and reads
 * its objects as one list through the text archive. An object added to a second collection, or a
 * list item that is no GameObject, ends the process with exit code 1.
 */
#include "GameObjects.h"

#include "ObjectsTestSupport.h"

#include "MemoryStream.h"
#include "TextArchive.h"

#include <gtest/gtest.h>

#include <string>

using ObjectsTest::CountingObject;

namespace {

// The collection only hands the level window on; these tests never call it.
EditorWindow* const kWindow = reinterpret_cast<EditorWindow*>(0x1000);
// Two different pointers let a test tell which collection took an object over.
EditorWindow* const kOtherWindow = reinterpret_cast<EditorWindow*>(0x2000);

} // namespace

// Test that entering and leaving the collection, by every operation, sets and clears the owner
// and runs the placement hook each time.
TEST(GameObjectCollection, InsertAndRemoveHandTheOwnerOverAndRunThePlacementHook)
{
    GameObjectCollection objects(kWindow);
    EXPECT_EQ(objects.GetEditorWindow(), kWindow);
    auto* first = new CountingObject();
    auto* second = new CountingObject();
    objects.Add(first);
    // Inserting at 0 puts second in front of first.
    objects.InsertAt(0, second);
    EXPECT_EQ(first->GetOwner(), kWindow);
    EXPECT_EQ(second->GetOwner(), kWindow);
    // Only first's own Add counts; inserting second does not touch first.
    EXPECT_EQ(first->placementChanges, 1);
    EXPECT_EQ(objects.GetAt(0), second);

    GameObject* taken = objects.Remove(second);
    EXPECT_EQ(taken, second);
    EXPECT_EQ(second->GetOwner(), nullptr);
    // One run on entering and one on leaving.
    EXPECT_EQ(second->placementChanges, 2);

    // Another level takes it over once it has left the first.
    GameObjectCollection other(kOtherWindow);
    // Remove cleared the owner, so this Add is allowed, unlike the double add in the death test.
    other.Add(second);
    EXPECT_EQ(second->GetOwner(), kOtherWindow);

    objects.InsertAt(1, nullptr); // an empty entry runs no hook
    EXPECT_EQ(objects.GetCount(), 2u);
    // This drops the empty entry at index 1, leaving first untouched.
    objects.Resize(1);
    EXPECT_EQ(first->placementChanges, 1);
}

TEST(GameObjectCollection, WritesAndReadsItsObjectsAsOneList)
{
    GameObjectCollection objects(kWindow);
    auto* object = new GameObject();
    object->SetName("Door");
    objects.Add(object);
    objects.Add(new Creature());

    Vell::MemoryStream stream;
    Vell::OTextArchive writer(stream, Vell::OTextArchive::CrLf);
    objects.WriteToArchive(writer);
    // Rewinds so the reader starts at the written text.
    stream.Seek(0, 0);
    Vell::ITextArchive reader(stream, "objects");
    GameObjectCollection read(kOtherWindow);
    read.ReadFromArchive(reader);
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetAt(0)->GetName(), "Door");
    // Objects read in take the reading collection's window, not the writer's.
    EXPECT_EQ(read.GetAt(0)->GetOwner(), kOtherWindow);
    EXPECT_EQ(read.GetAt(1)->GetClassInfo(), &Creature::GetStaticClassInfo());
}

TEST(GameObjectCollectionDeathTest, AnObjectInTwoCollectionsIsFatal)
{
    // The block runs in a child process; the second Add finds the owner already set.
    EXPECT_EXIT(
        {
            GameObjectCollection objects(kWindow);
            GameObjectCollection other(kOtherWindow);
            GameObject* object = objects.Add(new GameObject());
            other.Add(object);
        },
        testing::ExitedWithCode(1), "GameObject already has an owner");
}

TEST(GameObjectCollectionDeathTest, AListItemThatIsNoGameObjectIsFatal)
{
    // One list item of class Vell::Image.
    const std::string text = "[\r\n\t\"Vell::Image\" {\r\n\t}\r\n]\r\n";
    EXPECT_EXIT(
        {
            Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
            Vell::ITextArchive reader(stream, "objects");
            GameObjectCollection objects(kWindow);
            objects.ReadFromArchive(reader);
        },
        testing::ExitedWithCode(1), "ReadCollectionFromArchive failed: invalid collection item class");
}
