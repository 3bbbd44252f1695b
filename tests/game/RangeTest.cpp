#include "Range.h"

#include "MemoryStream.h"
#include "Object.h"
#include "TextArchive.h"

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

namespace {

std::string Written(Vell::Object& object)
{
    Vell::MemoryStream stream;
    Vell::OTextArchive archive(stream, Vell::OTextArchive::CrLf);
    object.Write(archive);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace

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
    const std::string text = Written(a);
    EXPECT_EQ(text, "\"RangeHolder\" {\r\n\tSpeed [ 3.50000 -1.00000 ]\r\n}\r\n");
    Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
    Vell::ITextArchive archive(stream, "range");
    std::unique_ptr<Vell::Object> read(Vell::Object::CreateFromArchive(archive));
    EXPECT_EQ(static_cast<RangeHolder&>(*read).speed, Range(3.5f, -1.0f));
}
