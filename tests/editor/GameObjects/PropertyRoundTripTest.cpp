#include "GameClassTable.h"
#include "ObjectsTestSupport.h"

#include "BinaryArchive.h"
#include "ClassRegistry.h"
#include "GameObjects.h"
#include "MemoryStream.h"
#include "Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ObjectPtr = std::unique_ptr<Vell::Object>;

ObjectPtr ReadText(const std::string& text)
{
    return ObjectsTest::ReadObject(text, "round trip");
}

ObjectPtr ThroughBinary(Vell::Object& object)
{
    Vell::OBinaryArchive writer;
    object.Write(writer);
    Vell::MemoryStream stream;
    writer.WriteTo(stream);
    stream.Seek(0, 0);
    Vell::IBinaryArchive reader(stream, "round trip");
    return ObjectPtr(Vell::Object::CreateFromArchive(reader));
}

ObjectPtr CopyByProperties(const Vell::Object& object)
{
    ObjectPtr copy(object.GetClassInfo()->CreateInstance());
    for (const Vell::PropertyInfo* property : object.GetClassInfo()->GetProperties(true))
        property->Copy(object, *copy);
    return copy;
}

void ExpectSameValues(const Vell::Object& expected, const Vell::Object& actual, const char* how)
{
    ASSERT_EQ(actual.GetClassInfo(), expected.GetClassInfo()) << how;
    for (const Vell::PropertyInfo* property : expected.GetClassInfo()->GetProperties(true))
        EXPECT_TRUE(property->Equals(expected, actual)) << how << ": " << property->GetName();
}

// A new object of the row's class whose every property differs from the class's default.
ObjectPtr FilledObject(const GameClassRow& row)
{
    const Vell::ClassInfo* description = Vell::ClassRegistry::Find(row.name);
    EXPECT_NE(description, nullptr);
    if (!description)
        return nullptr;
    ObjectPtr defaults(description->CreateInstance());
    ObjectPtr object(description->CreateInstance());
    for (const Vell::PropertyInfo* property : description->GetProperties(true))
        EXPECT_TRUE(GeneratePropertyValue(*property, *object, *defaults)) << "no value for " << property->GetName();
    if (row.adjust)
        row.adjust(*object);
    for (const Vell::PropertyInfo* property : description->GetProperties(true))
        EXPECT_FALSE(property->Equals(*object, *defaults)) << property->GetName() << " kept its default";
    return object;
}

} // namespace

// Test that every property of every game class, set to a value that differs from its default,
// survives writing and reading through the text and the binary archive and a copy property by
// property, and that the copies write the very same text.
TEST(PropertyRoundTrip, EveryPropertyOfEveryClassSurvivesTextBinaryAndCopy)
{
    for (const GameClassRow& row : GameClassRows::Games()) {
        SCOPED_TRACE(row.name);
        ObjectPtr object = FilledObject(row);
        ASSERT_NE(object, nullptr);
        const Vell::ClassInfo* description = object->GetClassInfo();

        const std::string text = WriteText(*object);
        for (const Vell::PropertyInfo* property : description->GetProperties(true))
            EXPECT_NE(text.find("\t" + property->GetName() + " "), std::string::npos) << property->GetName();

        ObjectPtr fromText = ReadText(text);
        ExpectSameValues(*object, *fromText, "text");
        EXPECT_EQ(WriteText(*fromText), text);

        ObjectPtr fromBinary = ThroughBinary(*object);
        ExpectSameValues(*object, *fromBinary, "binary");
        EXPECT_EQ(WriteText(*fromBinary), text);

        ObjectPtr copy = CopyByProperties(*object);
        ExpectSameValues(*object, *copy, "copy");
        EXPECT_EQ(WriteText(*copy), text);
    }
}

// Test that an object whose every property has its class's default is stored as its class name
// and an empty block, for every game class.
TEST(PropertyRoundTrip, DefaultObjectsWriteNoFields)
{
    for (const GameClassRow& row : GameClassRows::Games()) {
        ObjectPtr object(Vell::ClassRegistry::Find(row.name)->CreateInstance());
        EXPECT_EQ(WriteText(*object), "\"" + row.name + "\" {\r\n}\r\n");
    }
}

// Test that numbers are written and read the same under a locale whose decimal separator is a
// comma, as the GUI toolkit may set: the texts equal those of the "C" locale.
TEST(PropertyRoundTrip, NumbersIgnoreTheLocale)
{
    for (const GameClassRow& row : GameClassRows::Games()) {
        SCOPED_TRACE(row.name);
        ObjectPtr object = FilledObject(row);
        ASSERT_NE(object, nullptr);
        const std::string text = WriteText(*object);
        ObjectsTest::CommaLocale locale;
        OBJECTS_SKIP_OR_FAIL_WITHOUT(locale);
        EXPECT_EQ(WriteText(*object), text);
        ObjectPtr fromText = ReadText(text);
        ExpectSameValues(*object, *fromText, "text under a comma locale");
    }
}

// Test that a Position within 0.001 of the default on both axes counts as the default: it is not
// written, and the object reads back at the default position.
TEST(PropertyRoundTrip, APositionWithinAThousandthOfTheDefaultIsNotWritten)
{
    GameObject object;
    object.SetPosition(Vell::Vector2(0.0009f, -0.0009f));
    EXPECT_EQ(WriteText(object), "\"GameObject\" {\r\n}\r\n");
    object.SetPosition(Vell::Vector2(0.0f, 0.001f));
    EXPECT_EQ(WriteText(object), "\"GameObject\" {\r\n\tPosition [ 0.00000 0.00100 ]\r\n}\r\n");
}

// Test that fields are read in the order of the file, each through its setter, the last of a
// name winning, and that absent fields keep their defaults.
TEST(PropertyRoundTrip, FieldsAreReadInFileOrderThroughTheSetters)
{
    const std::string text = "\"Creature\" {\r\n\tName \"first\"\r\n\tSpeed 2.5\r\n\tName 'second'\r\n}\r\n";
    ObjectPtr object = ReadText(text);
    auto* creature = Vell::DynamicCast<Creature>(object.get());
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->GetName(), "second");
    EXPECT_EQ(creature->GetSpeed(), 2.5f);
    EXPECT_EQ(creature->GetRadius(), 0.0f);
    EXPECT_EQ(creature->GetPosition(), Vell::Vector2(0.0f, 0.0f));
}

TEST(PropertyRoundTripDeathTest, DamagedObjectsAreFatal)
{
    EXPECT_EXIT(ReadText("\"Creature\" {\r\n\tOrder 3\r\n}\r\n"), testing::ExitedWithCode(1),
                "Unknown field or collection: Order in Creature");
    EXPECT_EXIT(ReadText("\"creature\" {\r\n}\r\n"), testing::ExitedWithCode(1), "Unregistered class: creature");
}
