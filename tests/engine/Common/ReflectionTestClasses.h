// A small registered class tree for the reflection and archive tests and the archive fuzzers.
//
// TestNode has one property of every value type the engine defines, a load-only property, a
// read-only property and two collections; TestLeaf derives from it; TestItem is a plain item;
// TestClash has a property and a collection of the same name; TestAbstract is registered
// abstract. Every constructed test object is counted, so a test can see that nothing leaks.
#pragma once

#include "Collection.h"
#include "Object.h"
#include "ReadGuard.h"
#include "StreamText.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ReflectionTest {

enum class Mode { First = 0, Second = 1, Third = 2 };

// Objects of the test classes alive right now.
int LiveObjects();

using TestSupport::ReadText;
using TestSupport::WriteText;
// The words of an object's binary archive, as bytes.
std::string WriteBinary(Vell::Object& object);
std::unique_ptr<Vell::Object> ReadBinary(const std::string& bytes);

// Runs body under a Vell::ReadGuard; the message of the Vell::ReadError it threw, or
// "<no error>".
template <class Body>
std::string ReadErrorOf(Body body)
{
    Vell::ReadGuard guard;
    try {
        body();
    } catch (const Vell::ReadError& error) {
        return error.Message();
    }
    return "<no error>";
}

// What a read may leave behind: live test objects and bytes in use in the current heap.
struct Footprint {
    int liveObjects;
    std::size_t heapBytes;
    bool operator==(const Footprint&) const = default;
};
Footprint TakeFootprint();
inline void PrintTo(const Footprint& footprint, std::ostream* out)
{
    *out << footprint.liveObjects << " objects, " << footprint.heapBytes << " heap bytes";
}

// The hooks' calls, "insert <name>@<index>" / "remove <name>@<index>", for order checks; recorded
// only while RecordHooks(true) is in force (a growing log would look like a leak elsewhere).
std::vector<std::string>& HookLog();
void RecordHooks(bool record);

class TestItem : public Vell::RTTIClass<TestItem, Vell::Object> {
public:
    TestItem();
    TestItem(const TestItem&) = delete;
    ~TestItem() override;
    static void RegisterProperties();

    int GetFrame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }
    std::string GetLabel() const { return m_label; }
    void SetLabel(std::string label) { m_label = std::move(label); }

private:
    int m_frame = 0;
    std::string m_label;
};

class TestNode;

// Records its hooks and points each child at its owner while it is in the collection.
class TestNodeCollection : public Vell::Collection<TestNodeCollection, TestNode> {
public:
    using Collection::Collection;
    static void OnInsert(Base& collection, std::uint32_t index);
    static void OnRemove(Base& collection, std::uint32_t index);
};

class TestItemCollection : public Vell::Collection<TestItemCollection, TestItem> {
public:
    using Collection::Collection;
};

class TestNode : public Vell::RTTIClass<TestNode, Vell::Object> {
public:
    TestNode();
    TestNode(const TestNode&) = delete;
    ~TestNode() override;
    static void RegisterProperties();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name)
    {
        m_name = name;
        ++m_nameSets;
    }
    Vell::Vector2 GetPosition() const { return m_position; }
    void SetPosition(Vell::Vector2 position) { m_position = position; }
    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    unsigned int GetMask() const { return m_mask; }
    void SetMask(unsigned int mask) { m_mask = mask; }
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    Vell::Color GetTint() const { return m_tint; }
    void SetTint(Vell::Color tint) { m_tint = tint; }
    char16_t GetLetter() const { return m_letter; }
    void SetLetter(char16_t letter) { m_letter = letter; }
    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode) { m_mode = mode; }
    // Load-only: an old file's name for Count.
    int GetLegacyCount() const { return m_count; }
    void SetLegacyCount(int count) { m_count = count; }
    // Read-only: registered without a setter.
    int GetSerial() const { return GetSerialNumber(); }

    // How often the setters ran (Copy runs them even for equal values).
    int GetNameSets() const { return m_nameSets; }

    TestNode* GetParent() const { return m_parent; }
    void SetParent(TestNode* parent) { m_parent = parent; }

    TestNodeCollection& Children() { return m_children; }
    TestItemCollection& Items() { return m_items; }

private:
    std::string m_name;
    Vell::Vector2 m_position{0.0f, 0.0f};
    float m_scale = 1.0f;
    int m_count = 0;
    unsigned int m_mask = 0;
    bool m_visible = true;
    Vell::Color m_tint{0xFFFFFFFFu};
    char16_t m_letter = u'A';
    Mode m_mode = Mode::First;
    int m_nameSets = 0;
    TestNode* m_parent = nullptr;

public:
    TestNodeCollection m_children{this};
    TestItemCollection m_items{this};
};

class TestLeaf : public Vell::RTTIClass<TestLeaf, TestNode> {
public:
    static void RegisterProperties();

    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }

private:
    float m_weight = 0.5f;
};

class TestClash : public Vell::RTTIClass<TestClash, Vell::Object> {
public:
    static void RegisterProperties();

    int GetThings() const { return m_things; }
    void SetThings(int things) { m_things = things; }

    int m_things = 0;
    TestItemCollection m_thingList{this};
};

class TestAbstract : public Vell::AbstractRTTIClass<TestAbstract, Vell::Object> {
};

} // namespace ReflectionTest
