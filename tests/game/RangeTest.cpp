#include "Range.h"

#include "LevelGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>

// A class with a Range property, registered the way the level graphics register theirs.
class RangeHolder : public Vell::RTTIClass<RangeHolder, Vell::Object> {
public:
    static void RegisterProperties() { AddProperty("Speed", &RangeHolder::GetSpeed, &RangeHolder::SetSpeed); }
    const Range& GetSpeed() const { return speed; }
    void SetSpeed(const Range& value) { speed = value; }

    Range speed{0.2f, 0.2f};
};

VELL_REGISTER_CLASS(RangeHolder)

// Test that a Range property is typed as Range, compared exactly (no vector tolerance), written
// as a two-float list and read back unordered.
TEST(Range, PropertiesCompareExactlyAndStoreTwoFloats)
{
    const Vell::PropertyInfo* property = RangeHolder::GetStaticClassInfo().GetProperty("Speed", false);
    EXPECT_EQ(std::type_index(property->GetType()), typeid(Range));
    RangeHolder a;
    RangeHolder b;
    EXPECT_TRUE(property->Equals(a, b));
    b.speed.Max = 0.2001f;
    EXPECT_FALSE(property->Equals(a, b));

    a.speed = Range(3.5f, -1.0f);
    const std::string text = LevelGraphicsTest::WriteText(a);
    EXPECT_EQ(text, "\"RangeHolder\" {\r\n\tSpeed [ 3.50000 -1.00000 ]\r\n}\r\n");
    const std::unique_ptr<Vell::Object> read = LevelGraphicsTest::ReadText(text);
    EXPECT_EQ(static_cast<RangeHolder&>(*read).speed, Range(3.5f, -1.0f));
}
