/*
 * Tests TestNode's reflected property descriptors: how each property compares two objects, which
 * flags, types and owner registration gives it, how Copy and typed Get/Set reach the object's
 * accessors, and how values survive a read from text and a write back. Each test looks its
 * descriptor up by name through the Property helper and works on fresh TestNode objects, so no
 * state carries from one case to the next.
 */
#include "PropertyInfo.h"

#include "MemoryStream.h"
#include "ReflectionTestClasses.h"
#include "TextArchive.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ReflectionTest;

// Looks the name up among the ordinary properties first, then among the load-only ones, so names
// such as LegacyCount can be reached when FindProperty does not return them.
const Vell::PropertyInfo& Property(const char* name)
{
    const Vell::ClassInfo& node = TestNode::GetStaticClassInfo();
    const Vell::PropertyInfo* property = node.FindProperty(name, true);
    return property ? *property : *node.GetLoadOnlyProperty(name, true);
}

TEST(PropertyInfo, Vector2ValuesCompareWithinAThousandth)
{
    TestNode a;
    TestNode b;
    const Vell::PropertyInfo& position = Property("Position");
    // A gap of 0.0005 in x still counts as equal, while 0.001 in x or 0.0015 in y makes the
    // positions differ, so the tolerance is below a thousandth on each axis.
    a.SetPosition({10.0005f, 3});
    b.SetPosition({10, 3});
    EXPECT_TRUE(position.Equals(a, b));
    a.SetPosition({10.001f, 3});
    EXPECT_FALSE(position.Equals(a, b));
    a.SetPosition({10, 2.9985f});
    EXPECT_FALSE(position.Equals(a, b));
}

TEST(PropertyInfo, FloatsCompareExactlyAndNaNEqualsNothing)
{
    TestNode a;
    TestNode b;
    const Vell::PropertyInfo& scale = Property("Scale");
    // 1 + 1e-7 rounds to the next float above 1, one step away, and even that makes Scale differ:
    // floats get no tolerance.
    a.SetScale(1.0f + 1e-7f);
    EXPECT_FALSE(scale.Equals(a, b));
    // NaN is unequal even to the same object's own value, as IEEE comparison gives.
    a.SetScale(NAN);
    EXPECT_FALSE(scale.Equals(a, a));
}

TEST(PropertyInfo, FlagsComeFromTheRegistration)
{
    EXPECT_EQ(Property("Name").GetFlags(), 0);
    EXPECT_TRUE(Property("Serial").IsReadOnly()); // no setter
    EXPECT_FALSE(Property("Serial").IsLoadOnly());
    EXPECT_TRUE(Property("LegacyCount").IsLoadOnly());
    EXPECT_EQ(Property("Scale").GetType(), typeid(float));
    EXPECT_EQ(Property("Mode").GetType(), typeid(Mode));
    // The owner is the class info the property was registered on.
    EXPECT_EQ(Property("Tint").GetOwner(), &TestNode::GetStaticClassInfo());
}

TEST(PropertyInfo, CopyRunsTheTargetsSetterEvenForEqualValues)
{
    TestNode from;
    TestNode to;
    from.SetName("same");
    to.SetName("same");
    // GetNameSets counts calls to SetName, so the count shows whether Copy went through the
    // setter.
    const int sets = to.GetNameSets();
    Property("Name").Copy(from, to);
    EXPECT_EQ(to.GetNameSets(), sets + 1);
    // ReadErrorOf returns the text of the error raised inside the lambda; copying into Serial
    // fails because it has no setter.
    EXPECT_EQ(ReadErrorOf([&] { Property("Serial").Copy(from, to); }), "Attempt to write read-only property");
}

TEST(PropertyInfo, TypedAccessReachesGetterAndSetter)
{
    TestNode node;
    // The downcast assumes Count was registered with int accessors.
    const auto& count = static_cast<const Vell::TypedPropertyInfo<int>&>(Property("Count"));
    count.Set(node, 12);
    EXPECT_EQ(count.Get(node), 12);
    const auto& serial = static_cast<const Vell::TypedPropertyInfo<int>&>(Property("Serial"));
    EXPECT_EQ(serial.Get(node), node.GetSerialNumber());
    EXPECT_EQ(ReadErrorOf([&] { serial.Set(node, 1); }), "Attempt to write read-only property");
}

TEST(PropertyInfo, ValueFormsReadBackUnchanged)
{
    struct Case {
        const char* property;
        const char* text;
        const char* written;
    };
    // Each case reads text into one property of a fresh node and writes it out again; the written
    // text shows the value as stored, e.g. 'it''s' keeps only it, and the written form puts it in
    // double quotes.
    const Case cases[] = {
        {"Letter", "65601", "65"},            // only the low 16 bits of the code remain
        {"Letter", "233", "233"},
        {"Tint", "0xff00aa", "0x00FF00AA"},   // lower-case digits read; eight upper-case written
        {"Mask", "4294967295", "4294967295"},
        {"Mode", "2", "2"},
        {"Position", "[ 1 -2.5 ]", "[ 1.00000 -2.50000 ]"},
        {"Visible", "0", "false"},
        {"Name", "'it''s'", "\"it\""},
    };
    for (const Case& c : cases) {
        TestNode node;
        const Vell::PropertyInfo& property = Property(c.property);
        Vell::MemoryStream input(c.text, static_cast<int>(std::strlen(c.text)), 0);
        Vell::ITextArchive reader(input, "value");
        property.Read(node, reader);
        Vell::MemoryStream output;
        Vell::OTextArchive writer(output, 1);
        property.Write(node, writer);
        // On failure the message names the property and its input text.
        EXPECT_EQ(TestSupport::StreamText(output),
                  c.written)
            << c.property << " " << c.text;
    }
}

// Test that the two-float list of vectors and ranges is written "[ x y ]" on one line and read
// back from any layout (line ends, tabs, comments).
TEST(PropertyInfo, TwoFloatListsWriteOnOneLineAndReadBack)
{
    Vell::MemoryStream output;
    {
        // The writer is destroyed at the end of this scope, before StreamText reads the stream.
        Vell::OTextArchive writer(output, 1);
        Vell::WriteVector2(writer, 0.25f, -3.0f);
    }
    EXPECT_EQ(TestSupport::StreamText(output),
              "[ 0.25000 -3.00000 ]");

    // Values split by CR LF, tabs and a # comment still read as 1.5 and -2.
    const std::string text = "[\r\n\t1.5\t# a comment\r\n-2 ]";
    Vell::MemoryStream input(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive reader(input, "list");
    EXPECT_EQ(Vell::ReadVector2(reader), Vell::Vector2(1.5f, -2.0f));
}

} // namespace
