/*
 * Defines the classes and helpers the reflection tests share: five registered classes, a
 * live-object counter kept by the TestItem and TestNode constructors and destructors, binary write
 * and read of whole objects, and a log of collection insert and remove hooks that is filled only
 * while recording is on. Each RegisterProperties declares its class's properties by getter and
 * setter pairs and its collections by member.
 */
#include "ReflectionTestClasses.h"

#include "BinaryArchive.h"
#include "MemoryManager.h"
#include "MemoryStream.h"
#include "StreamText.h"

VELL_REGISTER_CLASS(ReflectionTest::TestItem)
VELL_REGISTER_CLASS(ReflectionTest::TestNode)
VELL_REGISTER_CLASS(ReflectionTest::TestLeaf)
VELL_REGISTER_CLASS(ReflectionTest::TestClash)
VELL_REGISTER_CLASS(ReflectionTest::TestAbstract)

namespace ReflectionTest {

namespace {
// Raised in the TestItem and TestNode constructors and lowered in their destructors; TakeFootprint
// pairs it with the heap size so a test can compare before and after.
int g_liveObjects = 0;
bool g_recordHooks = false;
} // namespace

int LiveObjects()
{
    return g_liveObjects;
}

// The object writes itself into the binary archive, the archive is then copied into a memory
// stream, and that stream's bytes come back as a string.
std::string WriteBinary(Vell::Object& object)
{
    Vell::OBinaryArchive archive;
    object.Write(archive);
    Vell::MemoryStream stream;
    archive.WriteTo(stream);
    return TestSupport::StreamText(stream);
}

// The caller owns whatever object CreateFromArchive builds from the bytes.
std::unique_ptr<Vell::Object> ReadBinary(const std::string& bytes)
{
    Vell::MemoryStream stream(bytes.data(), static_cast<int>(bytes.size()), 0);
    Vell::IBinaryArchive archive(stream, "test");
    return std::unique_ptr<Vell::Object>(Vell::Object::CreateFromArchive(archive));
}

Footprint TakeFootprint()
{
    return {g_liveObjects, Vell::MemoryManager::GetHeapAllocateSize(nullptr)};
}

std::vector<std::string>& HookLog()
{
    // A function-local static, built on first use and shared by every test.
    static std::vector<std::string> log;
    return log;
}

void RecordHooks(bool record)
{
    g_recordHooks = record;
    // Each switch, on or off, empties the log.
    HookLog().clear();
}

TestItem::TestItem()
{
    ++g_liveObjects;
}

TestItem::~TestItem()
{
    --g_liveObjects;
}

void TestItem::RegisterProperties()
{
    AddProperty("Frame", &TestItem::GetFrame, &TestItem::SetFrame);
    AddProperty("Label", &TestItem::GetLabel, &TestItem::SetLabel);
}

// Logs as "insert name@index" ("null" for an empty slot) and makes the collection's owner, cast to
// TestNode, the child's parent; OnRemove below clears that parent again.
void TestNodeCollection::OnInsert(Base& collection, std::uint32_t index)
{
    TestNode* child = collection.GetAt(index);
    if (g_recordHooks)
        HookLog().push_back("insert " + (child ? child->GetName() : std::string("null")) + "@" + std::to_string(index));
    if (child)
        child->SetParent(static_cast<TestNode*>(collection.GetOwner()));
}

void TestNodeCollection::OnRemove(Base& collection, std::uint32_t index)
{
    TestNode* child = collection.GetAt(index);
    if (g_recordHooks)
        HookLog().push_back("remove " + (child ? child->GetName() : std::string("null")) + "@" + std::to_string(index));
    if (child)
        child->SetParent(nullptr);
}

TestNode::TestNode()
{
    ++g_liveObjects;
}

TestNode::~TestNode()
{
    --g_liveObjects;
}

void TestNode::RegisterProperties()
{
    AddProperty("Name", &TestNode::GetName, &TestNode::SetName);
    AddProperty("Position", &TestNode::GetPosition, &TestNode::SetPosition);
    AddProperty("Scale", &TestNode::GetScale, &TestNode::SetScale);
    AddProperty("Count", &TestNode::GetCount, &TestNode::SetCount);
    AddProperty("Mask", &TestNode::GetMask, &TestNode::SetMask);
    AddProperty("Visible", &TestNode::GetVisible, &TestNode::SetVisible);
    AddProperty("Tint", &TestNode::GetTint, &TestNode::SetTint);
    AddProperty("Letter", &TestNode::GetLetter, &TestNode::SetLetter);
    AddProperty("Mode", &TestNode::GetMode, &TestNode::SetMode);
    // With no setter, Serial is read-only.
    AddProperty("Serial", &TestNode::GetSerial, nullptr);
    // LoadOnly keeps LegacyCount out of the ordinary property lookup, so tests reach it through
    // GetLoadOnlyProperty.
    AddProperty("LegacyCount", &TestNode::GetLegacyCount, &TestNode::SetLegacyCount, Vell::PropertyInfo::LoadOnly);
    AddCollection("Children", &TestNode::m_children);
    AddCollection("Items", &TestNode::m_items);
    SetMetadata("'Metadata::Class' { Name '$CLASS_NAME$' }");
}

void TestLeaf::RegisterProperties()
{
    AddProperty("Weight", &TestLeaf::GetWeight, &TestLeaf::SetWeight);
}

void TestClash::RegisterProperties()
{
    // A property and a collection are both registered under the name "Things".
    AddProperty("Things", &TestClash::GetThings, &TestClash::SetThings);
    AddCollection("Things", &TestClash::m_thingList);
}

} // namespace ReflectionTest
