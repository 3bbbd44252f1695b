// The property grid on the sample level: the rows Populate builds for each kind of object, every
// row edited through the real grid as a user would (the object changes, one action is pushed, and
// undo and redo restore the level exactly), the edits the level cannot take refused, and the faults
// mended: the history an edit goes to, prototypes, shared values, file paths, cut and clamped state.
#include "PropertyGridFixture.h"

#include "AreaTrigger.h"
#include "Bosses.h"
#include "Coin.h"
#include "Crusher.h"
#include "DragonFish.h"
#include "Exit.h"
#include "FriendsHouse.h"
#include "GameObject.h"
#include "Hive.h"
#include "Bubble.h"
#include "Catcher.h"
#include "ElectricEel.h"
#include "FishSchool.h"
#include "Geyser.h"
#include "Jellyfish.h"
#include "LostLure.h"
#include "PathVertex.h"
#include "Tentacle.h"
#include "ToxicJunk.h"
#include "Light.h"
#include "SeaHog.h"
#include "SeaSerpent.h"

#include "Debris.h"
#include "GradientCircle.h"
#include "Layer.h"
#include "OcclusionCircle.h"
#include "SoundManager.h"
#include "TileGrid.h"

#include "Application.h"
#include "BinaryArchive.h"
#include "Image.h"
#include "MemoryStream.h"
#include "Scene.h"

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace PropertyGridTest;

// ---- Populate ---------------------------------------------------------------------------------

struct RowSetCase {
    // Tag printed with each failed expectation, so a failure names the case.
    const char* what;
    // Finds the object in the fixture's level. The fixture finders return null and record a
    // failure when nothing matches, so the loop asserts before populating.
    std::function<Vell::Object*(PropertyEditorTest&)> pick;
    // Every row label in the grid's display order, category rows included, so a renamed, missing
    // or reordered row fails the comparison.
    std::vector<std::string> labels;
};

// Test the rows of a sample of classes, of both kinds of layer and of each level graphic: labels in
// order, categories included.
TEST_F(PropertyEditorTest, RowSets)
{
    // The trailing rows of objects that carry an action. Exit, Light, Crusher, the layers and the
    // graphics expect none of them.
    const std::vector<std::string> action = {"Action", "Goal", "Goal icon", "Goal target", "Target", "Save game"};
    // Takes the base list by value and appends the action rows, so each case gets its own vector.
    const auto with = [](std::vector<std::string> rows, const std::vector<std::string>& more) {
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    const RowSetCase cases[] = {
        {"DragonFish", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<DragonFish>(); },
         with({"DragonFish", "Name", "Position", "Radius", "Speed", "Instant kill", "Max friends", "Path vertex"}, action)},
        {"SeaHog: no Speed", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<SeaHog>(); },
         with({"SeaHog", "Name", "Position", "Radius", "Instant kill", "Attack distance", "Attack velocity",
               "Return velocity", "Rotation"},
              action)},
        {"Hive: no Speed", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<Hive>(); },
         with({"Hive", "Name", "Position", "Radius", "Instant kill", "Health", "Reload time", "Spawn description"}, action)},
        {"FriendsHouse", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<FriendsHouse>(); },
         with({"FriendsHouse", "Name", "Position", "Friends count", "Take all friends", "Bubble wall", "Order"}, action)},
        {"Exit", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<Exit>(); }, {"Exit", "Name", "Position", "Order"}},
        {"Light: no Action", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<Light>(); },
         {"Light", "Name", "Position", "Enabled", "Color", "Radius", "Turn On/Off time"}},
        {"Crusher", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<Crusher>(); },
         {"Crusher", "Name", "Position", "Visual", "Sound preset", "Enabled", "Horizontal", "Initially closed", "Distance",
          "Initial delay", "Forward delay", "Back delay", "Forward speed", "Backward speed"}},
        {"Coin", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<Coin>(); },
         with({"Coin", "Name", "Position", "Size", "Ignored by swimmer"}, action)},
        {"AreaTrigger", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<AreaTrigger>(); },
         with({"AreaTrigger", "Name", "Position", "Enabled", "Size", "Secret Area score"}, action)},
        {"BossDrUrchin", [](PropertyEditorTest& t) -> Vell::Object* { return t.First<BossDrUrchin>(); },
         with({"BossDrUrchin", "Name", "Position", "Weaken message", "Vulnerable message"}, action)},
        {"main layer", [](PropertyEditorTest& t) -> Vell::Object* { return t.LayerNamed("Main layer"); },
         {"Layer", "Name", "Tile size", "Tile layer size", "Color", "Objects color", "Debris", "Count", "Image", "Speed",
          "Scale", "Spin", "Alpha"}},
        {"other layer", [](PropertyEditorTest& t) -> Vell::Object* { return t.LayerNamed("Kelp"); },
         {"Layer", "Name", "Speed factor", "Global scale", "Tile size", "Tile layer size", "Color", "Debris", "Count",
          "Image", "Speed", "Scale", "Spin", "Alpha"}},
        {"GradientCircle", [](PropertyEditorTest& t) -> Vell::Object* { return t.Graphic<GradientCircle>(); },
         {"GradientCircle", "Radius", "Inner color", "Outer color"}},
        {"OcclusionCircle: no Size", [](PropertyEditorTest& t) -> Vell::Object* { return t.Graphic<OcclusionCircle>(); },
         {"OcclusionCircle", "Radius", "OcclusionRadius", "Color", "Ignore layers"}},
        {"image", [](PropertyEditorTest& t) -> Vell::Object* { return t.Graphic<Vell::Image>(); },
         {"Vell::Image", "Color", "Rotation", "Scale", "Size"}},
    };
    // One shared grid is repopulated per case, so each Populate must replace the previous object's
    // rows entirely rather than add to them.
    for (const RowSetCase& c : cases) {
        Vell::Object* object = c.pick(*this);
        ASSERT_NE(object, nullptr) << c.what;
        grid->Populate(object);
        EXPECT_EQ(RowLabels(*grid), c.labels) << c.what;
        // The grid reports the object it was last populated with.
        EXPECT_EQ(grid->GetCurrentObject(), object);
    }
    // Populating with null must leave no row at all. This is the same call the fixture's TearDown
    // relies on to release the object.
    grid->Populate(nullptr);
    EXPECT_TRUE(RowLabels(*grid).empty()) << "no category row either";
    EXPECT_EQ(grid->GetCurrentObject(), nullptr);
}

// Test values as the rows show them: escaped names, the spin attributes of number rows, the
// choice lists of crushers, object names, sound presets and goal icons.
TEST_F(PropertyEditorTest, RowValues)
{
    Crusher* crusher = First<Crusher>();
    // A real line feed in the name must show in the row as the two characters backslash and n, as
    // checked on the next lines.
    crusher->SetName("two\nlines");
    // With no visual set, "None" must head the visual choices. No case offers "Test".
    crusher->SetVisual(CrusherVisual::None);
    grid->Populate(crusher);
    EXPECT_EQ(Row("Name")->GetValue().GetString(), "two\\nlines");
    const auto labels = [](wxPGProperty* row) {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
            entries.push_back(row->GetChoices().GetLabel(i).utf8_string());
        return entries;
    };
    std::vector<std::string> visuals = labels(Row("Visual"));
    ASSERT_FALSE(visuals.empty());
    EXPECT_EQ(visuals.front(), "None");
    EXPECT_EQ(std::count(visuals.begin(), visuals.end(), "Test"), 0);
    // One sound choice per loaded preset name. SetUpTestSuite loads the presets if none are loaded
    // yet.
    EXPECT_EQ(labels(Row("Sound preset")).size(), g_soundManager.PresetNames.size());
    // The step is compared with 0.1f widened to double, so the row's step comes from a float
    // value.
    EXPECT_DOUBLE_EQ(Row("Distance")->GetAttribute("Step").GetDouble(), static_cast<double>(0.1f));
    // The number rows use the spin control editor with motion spin enabled.
    EXPECT_EQ(Row("Distance")->GetAttributeAsLong("MotionSpin", 0), 1);
    EXPECT_EQ(Row("Distance")->GetEditorClass()->GetName(), "SpinCtrl");

    // Once a real visual is set, "None" drops out of the list too, and the row's value is the
    // numeric choice value rather than a label.
    crusher->SetVisual(CrusherVisual::CoralBarb2);
    grid->Populate(crusher);
    visuals = labels(Row("Visual"));
    EXPECT_EQ(std::count(visuals.begin(), visuals.end(), "None") + std::count(visuals.begin(), visuals.end(), "Test"), 0);
    EXPECT_EQ(Row("Visual")->GetValue().GetLong(), 12);

    DragonFish* dragon = First<DragonFish>();
    grid->Populate(dragon);
    // Path vertex choices must be sorted, hold each name once and contain no empty name.
    const std::vector<std::string> names = labels(Row("Path vertex"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "each name once";
    EXPECT_EQ(std::count(names.begin(), names.end(), ""), 0);
    // Goal target offers "[clear]" as its last entry. The path vertex list must not contain it.
    EXPECT_EQ(labels(Row("Goal target")).back(), "[clear]");
    EXPECT_EQ(std::count(names.begin(), names.end(), "[clear]"), 0);
    EXPECT_FALSE(labels(Row("Goal icon")).empty()) << "the sample's GameScreen.scene lists goal icons";
    // Dragon fish radius steps by 0.05f, unlike the crusher's 0.1f distance.
    EXPECT_DOUBLE_EQ(Row("Radius")->GetAttribute("Step").GetDouble(), static_cast<double>(0.05f));
}

// Test the Order row's list: the next free number of the chain, the element's own and "Undefined".
TEST_F(PropertyEditorTest, OrderChoices)
{
    // Four elements in the chain: those of the sample level and new exits.
    std::vector<ProgressChainElement*> chain;
    // Progress chain elements of the level, in the order the view holds its objects.
    for (GameObject* object : view->Objects)
        if (auto* element = Vell::DynamicCast<ProgressChainElement>(object))
            chain.push_back(element);
    // Exits are chain elements. New ones are added until there are four, so every listFor case has
    // at least three other elements to number.
    while (chain.size() < 4) {
        auto* exit = new Exit();
        view->AddObject(exit);
        chain.push_back(exit);
    }
    // Gives chain[0] the order own and the others the numbers in others, where a missing number
    // means 0, shown as Undefined. It then populates chain[0] and returns its Order choices
    // followed by the row's value prefixed with "= ".
    const auto listFor = [&](int own, std::vector<int> others) {
        // Element i takes others[i-1]. For example, with others {1, 5} and four elements, the
        // orders become 1, 5 and 0.
        for (std::size_t i = 1; i < chain.size(); ++i)
            chain[i]->SetOrder(i - 1 < others.size() ? others[i - 1] : 0);
        // The element's own order is set after the others, so it is chain[0]'s number the row
        // shows.
        chain[0]->SetOrder(own);
        grid->Populate(chain[0]);
        wxPGProperty* row = Row("Order");
        std::vector<std::string> entries;
        for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
            entries.push_back(row->GetChoices().GetLabel(i).utf8_string());
        entries.push_back("= " + row->GetValue().GetString().utf8_string());
        return entries;
    };
    using List = std::vector<std::string>;
    // No other element is numbered, so the next free number is 1, which equals the own number and
    // is listed once.
    EXPECT_EQ(listFor(1, {}), (List{"1", "Undefined", "= 1"}));
    // Own order 0 shows as Undefined, and the others' highest is 3, so only 4 is offered besides
    // Undefined.
    EXPECT_EQ(listFor(0, {1, 2, 3}), (List{"4", "Undefined", "= Undefined"}));
    // Choices are ascending: own 2, then the next free number 6, one past the others' highest 5,
    // then Undefined last.
    EXPECT_EQ(listFor(2, {1, 5}), (List{"2", "6", "Undefined", "= 2"}));
    // The own number 7 stays in the list although it is above the next free number 2.
    EXPECT_EQ(listFor(7, {1}), (List{"2", "7", "Undefined", "= 7"}));
    // With no active window the grid has no view. In that case the following case expects 1 as the
    // next number despite another element holding 4.
    frame.activeWindow = nullptr;
    EXPECT_EQ(listFor(0, {4}), (List{"1", "Undefined", "= Undefined"})) << "without a view the next number is 1";
}

// ---- Edits through the grid ---------------------------------------------------------------------

using Input = std::variant<std::string, wxVariant>;

// Which object to edit. The fixture finders take the first match in the level.
struct EditCase {
    // Top-level row label to edit.
    std::function<Vell::Object*(PropertyEditorTest&)> pick;
    // Name of a sub-row, such as "Y" of Position or "min" of a range, or null for the row itself.
    const char* label;
    // A string is typed into the row's text editor. A wxVariant is set as the new value for rows
    // without one, such as check boxes and fixed choices.
    const char* child;
    Input input;
    // What the object must show afterwards (beyond having changed); may be empty.
    std::function<bool(Vell::Object&)> check;
};

// Picks the first object of class T in the level's objects.
template <typename T>
std::function<Vell::Object*(PropertyEditorTest&)> FirstOf()
{
    return [](PropertyEditorTest& t) -> Vell::Object* { return t.First<T>(); };
}

// Captures the pointer, not a copy, so the name must outlive the case. The string literals passed
// here do.
std::function<Vell::Object*(PropertyEditorTest&)> LayerOf(const char* name)
{
    return [name](PropertyEditorTest& t) -> Vell::Object* { return t.LayerNamed(name); };
}

// Picks the first level graphic of class T found across the layers.
template <typename T>
std::function<Vell::Object*(PropertyEditorTest&)> GraphicOf()
{
    return [](PropertyEditorTest& t) -> Vell::Object* { return t.Graphic<T>(); };
}

// Casts to T and dereferences, so a check must be paired with a pick that yields a T.
template <typename T>
std::function<bool(Vell::Object&)> Holds(std::function<bool(T&)> check)
{
    return [check](Vell::Object& object) { return check(*Vell::DynamicCast<T>(&object)); };
}

// Test every kind of row, typed or chosen through the real grid: the object takes the value, one
// action is pushed on the level's history, undo brings back every byte of the object's state and
// redo the edited one.
TEST_F(PropertyEditorTest, EveryRowEditsUndoablyAndExactly)
{
    // Besides plain values, the cases below fix several conversions. A typed "\n" becomes a line
    // feed. "12abc" in Order keeps its leading 12. A global scale of 0.05 is stored as 0.1.
    // Setting the right edge to 20 makes the tile grid 21 wide. A sound preset that is not loaded
    // is still taken. Choice rows map numbers to values, 4 to CrusherVisual::Crystal1 and 2 to
    // CoinSize::Large.
    const EditCase cases[] = {
        {FirstOf<Crusher>(), "Name", nullptr, std::string("Rock\\ncrusher"),
         Holds<Crusher>([](Crusher& c) { return c.GetName() == "Rock\ncrusher"; })},
        {FirstOf<Crusher>(), "Position", "Y", std::string("7.5"),
         Holds<Crusher>([](Crusher& c) { return c.GetPosition().Y == 7.5f; })},
        {FirstOf<DragonFish>(), "Radius", nullptr, std::string("1.25"),
         Holds<DragonFish>([](DragonFish& d) { return d.GetRadius() == 1.25f; })},
        {FirstOf<DragonFish>(), "Speed", nullptr, std::string("3.5"),
         Holds<DragonFish>([](DragonFish& d) { return d.GetSpeed() == 3.5f; })},
        {FirstOf<DragonFish>(), "Instant kill", nullptr, wxVariant(true),
         Holds<DragonFish>([](DragonFish& d) { return d.GetInstantKill(); })},
        {FirstOf<DragonFish>(), "Max friends", nullptr, std::string("4"),
         Holds<DragonFish>([](DragonFish& d) { return d.GetMaxFriends() == 4; })},
        {FirstOf<DragonFish>(), "Path vertex", nullptr, std::string("someVertex"),
         Holds<DragonFish>([](DragonFish& d) { return d.GetPathVertex() == "someVertex"; })},
        {FirstOf<DragonFish>(), "Goal", nullptr, std::string("Find the key"),
         Holds<DragonFish>([](DragonFish& d) { std::string t, i; d.GetGoalParts(t, i); return t == "Find the key"; })},
        {FirstOf<DragonFish>(), "Goal icon", nullptr, std::string("moon"),
         Holds<DragonFish>([](DragonFish& d) { std::string t, i; d.GetGoalParts(t, i); return i == "moon"; })},
        {FirstOf<DragonFish>(), "Goal target", nullptr, std::string("[clear]"),
         Holds<DragonFish>([](DragonFish& d) { return d.GetGoalTarget() == "[clear]"; })},
        {FirstOf<DragonFish>(), "Target", nullptr, std::string("crab1"),
         Holds<DragonFish>([](DragonFish& d) { return d.GetTarget() == "crab1"; })},
        {FirstOf<DragonFish>(), "Save game", nullptr, wxVariant(true),
         Holds<DragonFish>([](DragonFish& d) { return d.GetSaveOnTrigger(); })},
        {FirstOf<FriendsHouse>(), "Friends count", nullptr, std::string("6"),
         Holds<FriendsHouse>([](FriendsHouse& f) { return f.GetCount() == 6; })},
        {FirstOf<FriendsHouse>(), "Take all friends", nullptr, wxVariant(true),
         Holds<FriendsHouse>([](FriendsHouse& f) { return f.GetTakeAllFriends(); })},
        {FirstOf<FriendsHouse>(), "Bubble wall", nullptr, std::string("Wall 9"),
         Holds<FriendsHouse>([](FriendsHouse& f) { return f.GetBubbleWallName() == "Wall 9"; })},
        {FirstOf<FriendsHouse>(), "Order", nullptr, std::string("12abc"),
         Holds<FriendsHouse>([](FriendsHouse& f) { return f.GetOrder() == 12; })},
        {FirstOf<Light>(), "Enabled", nullptr, wxVariant(false), Holds<Light>([](Light& l) { return !l.GetEnabled(); })},
        {FirstOf<Light>(), "Color", nullptr, std::string("10; 20; 30; 40"),
         Holds<Light>([](Light& l) { return l.GetColor() == Vell::Color(10, 20, 30, 40); })},
        {FirstOf<Light>(), "Color", "Alpha", std::string("64"),
         Holds<Light>([](Light& l) { return l.GetColor().GetAlpha() == 64; })},
        {FirstOf<Light>(), "Radius", nullptr, std::string("9"), Holds<Light>([](Light& l) { return l.GetRadius() == 9.0f; })},
        {FirstOf<Light>(), "Turn On/Off time", nullptr, std::string("0.7"),
         Holds<Light>([](Light& l) { return l.GetEnableTime() == 0.7f; })},
        {FirstOf<AreaTrigger>(), "Size", "X", std::string("12"),
         Holds<AreaTrigger>([](AreaTrigger& a) { return a.GetSize().X == 12.0f; })},
        {FirstOf<AreaTrigger>(), "Secret Area score", nullptr, std::string("500"),
         Holds<AreaTrigger>([](AreaTrigger& a) { return a.GetSecretAreaScore() == 500; })},
        {FirstOf<Crusher>(), "Visual", nullptr, wxVariant(4L),
         Holds<Crusher>([](Crusher& c) { return c.GetVisual() == CrusherVisual::Crystal1; })},
        {FirstOf<Crusher>(), "Sound preset", nullptr, std::string("NoSuchPreset"),
         Holds<Crusher>([](Crusher& c) { return c.GetSoundPreset() == "NoSuchPreset"; })},
        {FirstOf<Crusher>(), "Horizontal", nullptr, wxVariant(true), Holds<Crusher>([](Crusher& c) { return c.GetHorizontal(); })},
        {FirstOf<Crusher>(), "Distance", nullptr, std::string("-0.5"),
         Holds<Crusher>([](Crusher& c) { return c.GetDistance() == -0.5f; })},
        {FirstOf<Crusher>(), "Back delay", nullptr, std::string("2.25"),
         Holds<Crusher>([](Crusher& c) { return c.GetBackDelay() == 2.25f; })},
        {FirstOf<SeaSerpent>(), "Parts count", nullptr, std::string("5"),
         Holds<SeaSerpent>([](SeaSerpent& s) { return s.GetPartsCount() == 5; })},
        {FirstOf<SeaHog>(), "Rotation", nullptr, std::string("45"), Holds<SeaHog>([](SeaHog& s) { return s.GetRotation() == 45.0f; })},
        {FirstOf<Coin>(), "Size", nullptr, wxVariant(2L), Holds<Coin>([](Coin& c) { return c.GetSize() == CoinSize::Large; })},
        {FirstOf<BossDrUrchin>(), "Vulnerable message", nullptr, std::string("Now!\\nHit it"),
         Holds<BossDrUrchin>([](BossDrUrchin& b) { return b.GetVulnerableMessage() == "Now!\nHit it"; })},
        {FirstOf<Hive>(), "Health", nullptr, std::string("3"), Holds<Hive>([](Hive& h) { return h.GetHealth() == 3; })},
        {LayerOf("Kelp"), "Name", nullptr, std::string("Kelp\\nforest"),
         Holds<Layer>([](Layer& l) { return l.GetName() == "Kelp\nforest"; })},
        {LayerOf("Kelp"), "Speed factor", nullptr, std::string("0.75"), Holds<Layer>([](Layer& l) { return l.SpeedFactor == 0.75f; })},
        {LayerOf("Kelp"), "Global scale", nullptr, std::string("0.05"), Holds<Layer>([](Layer& l) { return l.GlobalScale == 0.1f; })},
        {LayerOf("Main layer"), "Tile size", nullptr, std::string("384"),
         Holds<Layer>([](Layer& l) { return l.GetTileSize() == 384.0f; })},
        {LayerOf("Main layer"), "Tile layer size", "Right", std::string("20"),
         Holds<Layer>([](Layer& l) { return l.GetTileRect().Right == 20 && l.GetTileGrid()->GetWidth() == 21; })},
        {LayerOf("Main layer"), "Objects color", nullptr, std::string("1; 2; 3; 255"),
         Holds<Layer>([](Layer& l) { return l.GetObjectsColor() == Vell::Color(1, 2, 3, 255); })},
        {LayerOf("Main layer"), "Count", nullptr, std::string("25"),
         Holds<Layer>([](Layer& l) { return l.GetDebris()->GetCount() == 25; })},
        {LayerOf("Main layer"), "Image", nullptr, std::string("Data\\new.png"),
         Holds<Layer>([](Layer& l) { return l.GetDebris()->GetTexturePath() == "Data\\new.png"; })},
        {LayerOf("Main layer"), "Spin", "max", std::string("3"),
         Holds<Layer>([](Layer& l) { return l.GetDebris()->GetSpin().Max == 3.0f; })},
        {GraphicOf<GradientCircle>(), "Radius", nullptr, std::string("6"),
         Holds<GradientCircle>([](GradientCircle& g) { return g.GetLevelRadius() == 6.0f; })},
        {GraphicOf<GradientCircle>(), "Outer color", nullptr, std::string("5; 6; 7; 8"),
         Holds<GradientCircle>([](GradientCircle& g) { return g.GetOuterColor() == Vell::Color(5, 6, 7, 8); })},
        {GraphicOf<OcclusionCircle>(), "OcclusionRadius", nullptr, std::string("3.5"),
         Holds<OcclusionCircle>([](OcclusionCircle& o) { return o.GetOcclusionRadius() == 3.5f; })},
        {GraphicOf<OcclusionCircle>(), "Ignore layers", nullptr, std::string("Kelp,Sand plain"),
         Holds<OcclusionCircle>([](OcclusionCircle& o) { return o.GetIgnoreLayers() == "Kelp,Sand plain"; })},
        {GraphicOf<Vell::Image>(), "Rotation", nullptr, std::string("30"),
         Holds<Vell::Image>([](Vell::Image& i) { return i.GetRotation() == 30.0f; })},
        {GraphicOf<Vell::Image>(), "Scale", "Y", std::string("2"),
         Holds<Vell::Image>([](Vell::Image& i) { return i.GetScale().Y == 2.0f; })},
        {GraphicOf<Vell::Image>(), "Size", "X", std::string("300"),
         Holds<Vell::Image>([](Vell::Image& i) { return i.GetSize().X == 300.0f; })},
        // The remaining labels: the object's state must change and come back exactly.
        {FirstOf<AreaTrigger>(), "Enabled", nullptr, wxVariant(false), nullptr},
        {FirstOf<Crusher>(), "Enabled", nullptr, wxVariant(false), nullptr},
        {FirstOf<Crusher>(), "Initially closed", nullptr, wxVariant(true), nullptr},
        {FirstOf<Crusher>(), "Initial delay", nullptr, std::string("1.5"), nullptr},
        {FirstOf<Crusher>(), "Forward delay", nullptr, std::string("1.5"), nullptr},
        {FirstOf<Crusher>(), "Forward speed", nullptr, std::string("2.5"), nullptr},
        {FirstOf<Crusher>(), "Backward speed", nullptr, std::string("2.5"), nullptr},
        {FirstOf<Catcher>(), "Max friends", nullptr, std::string("9"), nullptr},
        {FirstOf<Bubble>(), "Max friends", nullptr, std::string("9"), nullptr},
        {FirstOf<Geyser>(), "Enabled", nullptr, wxVariant(false), nullptr},
        {FirstOf<Geyser>(), "Direction", nullptr, std::string("135"),
         Holds<Geyser>([](Geyser& g) { return g.GetDirection() == 135.0f; })},
        {FirstOf<Geyser>(), "Initial delay", nullptr, std::string("0.3"), nullptr},
        {FirstOf<Geyser>(), "Idle time", nullptr, std::string("4"), nullptr},
        {FirstOf<Geyser>(), "Eruption time", nullptr, std::string("5"), nullptr},
        {FirstOf<Tentacle>(), "Scale", nullptr, std::string("1.75"), nullptr},
        {FirstOf<Tentacle>(), "Rotation", nullptr, std::string("20"), nullptr},
        {FirstOf<Tentacle>(), "Amplitude", nullptr, std::string("0.25"), nullptr},
        {FirstOf<ElectricEel>(), "Rotation", nullptr, std::string("20"), nullptr},
        {FirstOf<ElectricEel>(), "Speed", nullptr, std::string("2"), nullptr},
        {FirstOf<ElectricEel>(), "Scale", nullptr, std::string("1.5"), nullptr},
        {FirstOf<SeaSerpent>(), "Rotation", nullptr, std::string("15"), nullptr},
        {FirstOf<SeaSerpent>(), "Radius", nullptr, std::string("0.75"), nullptr},
        {FirstOf<Jellyfish>(), "Scale", nullptr, std::string("1.5"), nullptr},
        {FirstOf<Jellyfish>(), "UpSpeed", nullptr, std::string("1.5"), nullptr},
        {FirstOf<Jellyfish>(), "DownSpeed", nullptr, std::string("1.5"), nullptr},
        {FirstOf<Jellyfish>(), "Distance", nullptr, std::string("6"), nullptr},
        {FirstOf<Jellyfish>(), "AnimationSpeed", nullptr, std::string("0.5"), nullptr},
        {FirstOf<Jellyfish>(), "InitialDelay", nullptr, std::string("0.5"), nullptr},
        {FirstOf<SeaHog>(), "Attack distance", nullptr, std::string("6"), nullptr},
        {FirstOf<SeaHog>(), "Attack velocity", nullptr, std::string("6"), nullptr},
        {FirstOf<SeaHog>(), "Return velocity", nullptr, std::string("6"), nullptr},
        {FirstOf<Coin>(), "Ignored by swimmer", nullptr, wxVariant(true), nullptr},
        {FirstOf<PathVertex>(), "Next vertex", nullptr, std::string("Elsewhere"), nullptr},
        {FirstOf<BossSwimmer>(), "Path vertex", nullptr, std::string("Far away"), nullptr},
        {FirstOf<BossScout>(), "Final", nullptr, wxVariant(true), nullptr},
        {FirstOf<BossDrUrchin>(), "Weaken message", nullptr, std::string("Weak"), nullptr},
        {FirstOf<FishSchool>(), "Count", nullptr, std::string("17"), nullptr},
        {FirstOf<FishSchool>(), "Visual", nullptr, wxVariant(1L), nullptr},
        {FirstOf<ToxicJunk>(), "Visual", nullptr, wxVariant(3L), nullptr},
        {FirstOf<ToxicJunk>(), "Rotation", nullptr, std::string("33"), nullptr},
        {FirstOf<ToxicJunk>(), "Scale", nullptr, std::string("1.25"), nullptr},
        {FirstOf<LostLure>(), "Scale", nullptr, std::string("1.25"), nullptr},
        {FirstOf<Hive>(), "Reload time", nullptr, std::string("2"), nullptr},
        {FirstOf<Hive>(), "Spawn description", nullptr, std::string("Crab 3"), nullptr},
        {LayerOf("Kelp"), "Color", nullptr, std::string("1; 1; 1; 1"), nullptr},
        {LayerOf("Main layer"), "Speed", "min", std::string("0.5"), nullptr},
        {LayerOf("Main layer"), "Scale", "max", std::string("2"), nullptr},
        {LayerOf("Main layer"), "Alpha", "min", std::string("0.25"), nullptr},
        {GraphicOf<GradientCircle>(), "Inner color", nullptr, std::string("5; 6; 7; 8"), nullptr},
        {GraphicOf<OcclusionCircle>(), "Radius", nullptr, std::string("11"), nullptr},
        {GraphicOf<OcclusionCircle>(), "Color", nullptr, std::string("5; 6; 7; 8"), nullptr},
        {GraphicOf<Vell::Image>(), "Color", nullptr, std::string("5; 6; 7; 8"), nullptr},
    };
    // Each case ends by undoing its edit, so every case starts from the level as read, however
    // many have run before.
    for (const EditCase& c : cases) {
        // Names the case in failures, for example "Position / Y".
        const std::string what = std::string(c.label) + (c.child ? std::string(" / ") + c.child : std::string());
        Vell::Object* object = c.pick(*this);
        ASSERT_NE(object, nullptr) << what;
        grid->Populate(object);
        // Captured after Populate, so only the edit itself can make the state differ.
        const std::vector<std::uint32_t> before = StateOf(*object);
        const std::size_t actions = view->GetHistory().GetCursor();

        // Text input goes through the editor control as typed. Other input is set on the row
        // directly.
        if (const std::string* text = std::get_if<std::string>(&c.input))
            Type(c.label, *text, c.child);
        else
            Choose(c.label, std::get<wxVariant>(c.input));

        if (c.check) {
            EXPECT_TRUE(c.check(*object)) << what;
        }
        const std::vector<std::uint32_t> after = StateOf(*object);
        // Even cases without a check must change the object. An edit that silently did nothing
        // fails here.
        EXPECT_NE(after, before) << what;
        // Cursor and count both one higher means exactly one action was pushed. From the second
        // case on, the earlier undo leaves a redo step, which this push must discard for the count
        // to match.
        ASSERT_EQ(view->GetHistory().GetCursor(), actions + 1) << what;
        ASSERT_EQ(view->GetHistory().GetCount(), actions + 1) << what;
        // The scripted desktop records any message shown to the user. A valid edit must show none.
        EXPECT_TRUE(desktop.messages.empty()) << what << ": " << desktop.messages.front().Text;
        // Undo must bring back every word of the object's state, not only the edited field.
        view->GetHistory().Undo();
        EXPECT_EQ(StateOf(*object), before) << what << ": undo";
        view->GetHistory().Redo();
        // Redo must reproduce the exact edited state, not just an equal-looking one.
        EXPECT_EQ(StateOf(*object), after) << what << ": redo";
        if (c.check) {
            EXPECT_TRUE(c.check(*object)) << what << ": redo";
        }
        // The next case starts from the level as it was read.
        view->GetHistory().Undo();
    }
}

// Test that a layer's name comes back from its row as it was: a line feed shown as "\n" and read
// back as a line feed, a backslash before any other letter kept, as in every other text row.
TEST_F(PropertyEditorTest, LayerNameRoundTripsThroughTheRow)
{
    // name is stored on the layer. shown is the text its Name row displays.
    struct Case {
        std::string name;
        std::string shown;
    };
    // Only a backslash followed by n is an escape. A backslash before another letter, or at the
    // very end, is shown and read back unchanged.
    const Case cases[] = {
        {"Kelp\nforest", "Kelp\\nforest"},
        {"Sand\\plain", "Sand\\plain"},
        {"Reef\\", "Reef\\"},
    };
    Layer* layer = LayerNamed("Kelp");
    ASSERT_NE(layer, nullptr);
    for (const Case& c : cases) {
        // The name is set directly so the row's display can be read before any typing.
        layer->SetName(c.name);
        grid->Populate(layer);
        const std::string shown = Row("Name")->GetValueAsString().utf8_string();
        EXPECT_EQ(shown, c.shown);
        // Renaming first makes typing the shown text a real change that the grid must read back.
        layer->SetName("Renamed");
        grid->Populate(layer);
        Type("Name", shown);
        EXPECT_EQ(layer->GetName(), c.name) << shown;
    }
}

// Test that speed factor and global scale of the main layer change nothing, yet the edit is recorded.
TEST_F(PropertyEditorTest, MainLayerParallaxRowsChangeNothing)
{
    Layer* main = LayerNamed("Main layer");
    grid->Populate(main);
    // A grid rename of the main layer must still push one action, so edits on this layer are
    // recorded as usual.
    const std::size_t actions = view->GetHistory().GetCount();
    grid->ChangePropertyValue("Name", wxString("Main"));
    EditorTest::PumpEvents();
    ASSERT_EQ(view->GetHistory().GetCount(), actions + 1);
    const std::vector<std::uint32_t> before = StateOf(*main);
    // The rows are not shown for the main layer; applied directly they are ignored.
    ApplyPropertyValue(main, "Speed factor", wxVariant(3.0), view);
    ApplyPropertyValue(main, "Global scale", wxVariant(3.0), view);
    // The value 3.0 for both rows leaves the saved state identical word for word.
    EXPECT_EQ(StateOf(*main), before);
}

} // namespace
