/*
 * Tests the editor's tables for four game enumerations, and the way properties of those enum types
 * are described, written and read. EnumHolder registers one property of each enumeration and an
 * int through getter and setter pairs. VELL_REGISTER_CLASS lets the last test rebuild an
 * EnumHolder from text. The tests check the tables' values, labels and order, and that each
 * descriptor reports its own enumeration rather than int. They also check that text holds the
 * values as integers, and that integers outside a table survive a read and a write unchanged.
 */
#include "GamePropertyEnums.h"

#include "GameClassTable.h"

#include "Object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>

// One property of each game enumeration and an int, the way the game classes register them.
class EnumHolder : public Vell::RTTIClass<EnumHolder, Vell::Object> {
public:
    // The expected texts below list the properties in the order they are registered here.
    static void RegisterProperties()
    {
        AddProperty("Crusher", &EnumHolder::GetCrusher, &EnumHolder::SetCrusher);
        AddProperty("School", &EnumHolder::GetSchool, &EnumHolder::SetSchool);
        AddProperty("Junk", &EnumHolder::GetJunk, &EnumHolder::SetJunk);
        AddProperty("Coin", &EnumHolder::GetCoin, &EnumHolder::SetCoin);
        AddProperty("Number", &EnumHolder::GetNumber, &EnumHolder::SetNumber);
    }
    CrusherVisual GetCrusher() const { return crusher; }
    void SetCrusher(CrusherVisual value) { crusher = value; }
    FishSchoolVisual GetSchool() const { return school; }
    void SetSchool(FishSchoolVisual value) { school = value; }
    ToxicJunkVisual GetJunk() const { return junk; }
    void SetJunk(ToxicJunkVisual value) { junk = value; }
    CoinSize GetCoin() const { return coin; }
    void SetCoin(CoinSize value) { coin = value; }
    std::int32_t GetNumber() const { return number; }
    void SetNumber(std::int32_t value) { number = value; }

    // Each default is the enumeration's value 0 (Firefly, Barrel1 and Small are checked as 0
    // below). The expected text after two setters lists only Crusher and Coin, leaving out School,
    // Junk and Number, which are still at these values.
    CrusherVisual crusher = CrusherVisual::None;
    FishSchoolVisual school = FishSchoolVisual::Firefly;
    ToxicJunkVisual junk = ToxicJunkVisual::Barrel1;
    CoinSize coin = CoinSize::Small;
    std::int32_t number = 0;
};

// Makes EnumHolder known by the name at the head of the text, which the read in the last test
// relies on.
VELL_REGISTER_CLASS(EnumHolder)

TEST(GamePropertyEnums, TablesHoldTheValuesAndLabelsInTheGridsOrder)
{
    // Table order differs from value order: CoralBarb 2 and 3 have the values 12 and 13 but follow
    // CoralBarb 1 (3), ahead of the crystals (4 to 11).
    const std::pair<int, std::string> crusher[] = {
        {0, "None"},       {1, "Test"},       {2, "HammerFish"}, {3, "CoralBarb 1"}, {12, "CoralBarb 2"},
        {13, "CoralBarb 3"}, {4, "Crystal 1"}, {5, "Crystal 2"},  {6, "Crystal 3"},  {7, "Crystal 4"},
        {8, "Crystal 5"},  {9, "Crystal 6"},  {10, "Crystal 7"}, {11, "CrystalLarge"},
    };
    for (int i = 0; i < kCrusherVisualCount; ++i) {
        EXPECT_EQ(static_cast<int>(CrusherVisuals[i].value), crusher[i].first) << i;
        EXPECT_EQ(CrusherVisuals[i].label, crusher[i].second) << i;
        // Only "None" and "Test" are kept but never offered.
        EXPECT_EQ(CrusherVisuals[i].listedOnlyWhenCurrent, i < 2) << i;
    }
    // The fish school table has two rows, Firefly (0) then EyeFish (1).
    EXPECT_EQ(std::string(FishSchoolVisuals[0].label) + "|" + FishSchoolVisuals[1].label, "Firefly|EyeFish");
    EXPECT_EQ(static_cast<int>(FishSchoolVisuals[0].value), 0);
    EXPECT_EQ(static_cast<int>(FishSchoolVisuals[1].value), 1);
    std::string junk;
    // Junk values equal their index, while the labels carry a space that the enumerator names
    // lack.
    for (int i = 0; i < kToxicJunkVisualCount; ++i) {
        EXPECT_EQ(static_cast<int>(ToxicJunkVisuals[i].value), i);
        junk += std::string(ToxicJunkVisuals[i].label) + "|";
    }
    EXPECT_EQ(junk, "Barrel 1|Barrel 2|Wheel 1|Wheel 2|");
    // Coin sizes are checked only through the enumerator values.
    EXPECT_EQ(static_cast<int>(CoinSize::Small), 0);
    EXPECT_EQ(static_cast<int>(CoinSize::Medium), 1);
    EXPECT_EQ(static_cast<int>(CoinSize::Large), 2);
}

// Test that each enumeration's descriptor reports the enumeration itself, distinct from the
// others and from int, while files hold its values as plain integers.
TEST(GamePropertyEnums, DescriptorsReportTheEnumerationAndStoreIntegers)
{
    const Vell::ClassInfo& description = EnumHolder::GetStaticClassInfo();
    EXPECT_EQ(std::type_index(description.GetProperty("Crusher", false)->GetType()), typeid(CrusherVisual));
    EXPECT_EQ(std::type_index(description.GetProperty("School", false)->GetType()), typeid(FishSchoolVisual));
    EXPECT_EQ(std::type_index(description.GetProperty("Junk", false)->GetType()), typeid(ToxicJunkVisual));
    EXPECT_EQ(std::type_index(description.GetProperty("Coin", false)->GetType()), typeid(CoinSize));
    // The coin's enum type must differ from the int property's, so an enumeration is not reported
    // as int.
    EXPECT_NE(std::type_index(description.GetProperty("Coin", false)->GetType()),
              std::type_index(description.GetProperty("Number", false)->GetType()));

    EnumHolder holder;
    // CoralBarb2 is written as 12, its integer value from the table above.
    holder.SetCrusher(CrusherVisual::CoralBarb2);
    holder.SetCoin(CoinSize::Large);
    EXPECT_EQ(WriteText(holder), "\"EnumHolder\" {\r\n\tCrusher 12\r\n\tCoin 2\r\n}\r\n");
}

// Test that values outside a table are read and kept unchanged: nothing checks the range.
TEST(GamePropertyEnums, ValuesOutsideTheTablesAreKept)
{
    // Every value is outside its table: 99 and 7 are past the last values, -1 is below 0, and Coin
    // 3 is past Large (2).
    const std::string text = "\"EnumHolder\" {\r\n\tCrusher 99\r\n\tSchool 7\r\n\tJunk -1\r\n\tCoin 3\r\n}\r\n";
    std::unique_ptr<Vell::Object> object = TestSupport::ReadText(text, "enums");
    // ASSERT_NE stops the test if the read object is not an EnumHolder, before any getter is
    // called.
    auto* holder = Vell::DynamicCast<EnumHolder>(object.get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(static_cast<int>(holder->GetCrusher()), 99);
    EXPECT_EQ(static_cast<int>(holder->GetSchool()), 7);
    EXPECT_EQ(static_cast<int>(holder->GetJunk()), -1);
    EXPECT_EQ(static_cast<int>(holder->GetCoin()), 3);
    // Properties come back in registration order and Number stays 0 and unwritten, so the round
    // trip reproduces the input byte for byte.
    EXPECT_EQ(WriteText(*holder), text);
}
