// The property grid's mended faults and refusals: edits recorded on the history of the level that
// holds the object whichever view is active, none for placement prototypes, values the action
// owns, file paths kept inside the project, exact undo of clamped values, unchecked numbers refused
// with the old value kept, and a missing goal-icon scene.
#include "ModifyAction.h"
#include "PropertyGridFixture.h"
#include "PropertyRowBuilders.h"

#include "AreaTrigger.h"
#include "Crusher.h"
#include "DragonFish.h"
#include "FishSchool.h"
#include "FriendsHouse.h"
#include "Light.h"
#include "SeaSerpent.h"

#include "EngineVariantData.h"
#include "GradientCircle.h"

#include <gtest/gtest.h>

namespace {

using namespace PropertyGridTest;

// Test that after the active view changed, an edit of an object the grid still shows of the other
// level is recorded on that level's history (not the active one's) and undone there.
TEST_F(PropertyEditorTest, EditsGoToTheHistoryOfTheObjectsLevel)
{
    EditorWindow* other = OpenView();
    Crusher* crusher = First<Crusher>();
    Layer* kelp = LayerNamed("Kelp");

    grid->Populate(crusher);
    frame.activeWindow = other;
    Type("Name", "Moved on");
    EXPECT_EQ(view->GetHistory().GetCursor(), 1u);
    EXPECT_EQ(other->GetHistory().GetCount(), 0u);

    frame.activeWindow = view;
    grid->Populate(kelp);
    frame.activeWindow = other;
    Type("Color", "9; 9; 9; 9");
    EXPECT_EQ(kelp->GetColor(), Vell::Color(9, 9, 9, 9));
    EXPECT_EQ(view->GetHistory().GetCursor(), 2u);
    EXPECT_EQ(other->GetHistory().GetCount(), 0u);

    view->GetHistory().Undo();
    view->GetHistory().Undo();
    EXPECT_EQ(crusher->GetName(), First<Crusher>()->GetName());
    EXPECT_NE(crusher->GetName(), "Moved on");
    EXPECT_NE(kelp->GetColor(), Vell::Color(9, 9, 9, 9));
}

// Test that an object of no level (the prototype a placement state shows) is edited without an
// action, so that nothing can undo it after it is gone.
TEST_F(PropertyEditorTest, PrototypesAreEditedWithoutAnAction)
{
    auto* prototype = new Crusher();
    grid->Populate(prototype);
    Type("Distance", "0.75");
    EXPECT_EQ(prototype->GetDistance(), 0.75f);
    EXPECT_EQ(view->GetHistory().GetCount(), 0u);
    grid->Populate(nullptr);
    delete prototype;

    // A level graphic that is not in the level either.
    auto* graphic = new GradientCircle();
    grid->Populate(graphic);
    Type("Radius", "3");
    EXPECT_EQ(graphic->GetLevelRadius(), 3.0f);
    EXPECT_EQ(view->GetHistory().GetCount(), 0u);
    grid->Populate(nullptr);
    delete graphic;
}

// Test that an action owns copies of its values: the variants it was given may change or go away.
TEST_F(PropertyEditorTest, ActionsOwnTheirValues)
{
    Crusher* crusher = First<Crusher>();
    const Vell::Vector2 original = crusher->GetPosition();
    wxVariant before = Vector2ToVariant(original);
    wxVariant after = Vector2ToVariant(Vell::Vector2(1, 2));
    PropertySnapshot beforeState(*crusher, "Position");
    crusher->SetPosition(Vell::Vector2(1, 2));
    PropertySnapshot afterState(*crusher, "Position");
    crusher->SetPosition(original);
    ModifyAction action(view, crusher, "Position", before, after, beforeState, afterState);
    EXPECT_NE(action.GetOldValue().GetData(), before.GetData());
    before = Vector2ToVariant(Vell::Vector2(-5, -5));
    after = wxVariant();
    action.Redo();
    EXPECT_EQ(crusher->GetPosition(), Vell::Vector2(1, 2));
    action.Undo();
    EXPECT_EQ(crusher->GetPosition(), original);
}

// Test undo of what a setter cut or clamped: a crusher's Distance clamped by a new Visual comes
// back with the old Visual.
TEST_F(PropertyEditorTest, UndoBringsBackClampedValues)
{
    Crusher* crusher = First<Crusher>();
    crusher->SetVisual(CrusherVisual::Crystal1);
    crusher->SetDistance(40.0f);
    grid->Populate(crusher);
    Choose("Visual", wxVariant(static_cast<long>(CrusherVisual::HammerFish)));
    EXPECT_EQ(crusher->GetDistance(), 1.5f) << "the hammerfish reaches no further";
    view->GetHistory().Undo();
    EXPECT_EQ(crusher->GetVisual(), CrusherVisual::Crystal1);
    EXPECT_EQ(crusher->GetDistance(), 40.0f);
    view->GetHistory().Redo();
    EXPECT_EQ(crusher->GetDistance(), 1.5f);
}

// Test the file row's paths: a path inside the project is stored relative to it, a project-rooted
// one and a relative one as they are, and one outside the project is refused with a message.
TEST_F(PropertyEditorTest, FilePathsStayInsideTheProject)
{
    Layer* main = LayerNamed("Main layer");
    grid->Populate(main);
    ProjectRoot::Get().Put("Data/Images/rock.png", "png");

    Type("Image", ProjectRoot::Get().Absolute("Data/Images/rock.png"));
    EXPECT_EQ(main->GetDebris()->GetTexturePath(), "Data\\Images\\rock.png");
    Type("Image", "\\Shell\\GoalPanel.png");
    EXPECT_EQ(main->GetDebris()->GetTexturePath(), "\\Shell\\GoalPanel.png");
    const std::size_t actions = view->GetHistory().GetCursor();

    Type("Image", "/etc/outside.png");
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Can't use a file outside the project directory");
    EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
    EXPECT_EQ(main->GetDebris()->GetTexturePath(), "\\Shell\\GoalPanel.png");
    EXPECT_EQ(view->GetHistory().GetCursor(), actions);
    EXPECT_EQ(Row("Image")->GetValueAsString(), "\\Shell\\GoalPanel.png");
}

struct Refusal {
    std::function<Vell::Object*(PropertyEditorTest&)> pick;
    const char* label;
    const char* child;
    const char* text;
    const char* message;
};

// Test that values the level cannot take are refused in the grid: the user is told why, the
// object, the history and the row keep what they had.
TEST_F(PropertyEditorTest, UncheckedNumbersAreRefused)
{
    const auto layer = [](const char* name) {
        return [name](PropertyEditorTest& t) -> Vell::Object* { return t.LayerNamed(name); };
    };
    const auto first = [](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [](PropertyEditorTest& t) -> Vell::Object* { return t.First<T>(); };
    };
    const Refusal cases[] = {
        {layer("Main layer"), "Tile size", nullptr, "0", "Tile size must be greater than 0"},
        {layer("Main layer"), "Tile size", nullptr, "-256", "Tile size must be greater than 0"},
        {layer("Kelp"), "Speed factor", nullptr, "0", "Speed factor must not be 0"},
        {layer("Main layer"), "Count", nullptr, "-1", "Count must be between 0 and 10000"},
        {layer("Main layer"), "Count", nullptr, "20000", "Count must be between 0 and 10000"},
        {layer("Main layer"), "Tile layer size", "Bottom", "3000000", "larger than a layer may be"},
        {first(static_cast<SeaSerpent*>(nullptr)), "Parts count", nullptr, "5000", "Parts count must be between 0 and 1024"},
        {first(static_cast<FishSchool*>(nullptr)), "Count", nullptr, "100000", "Count must be between 0 and 10000"},
        {first(static_cast<FriendsHouse*>(nullptr)), "Friends count", nullptr, "-3", "Friends count must not be negative"},
        {first(static_cast<DragonFish*>(nullptr)), "Max friends", nullptr, "-1", "Max friends must not be negative"},
        {first(static_cast<AreaTrigger*>(nullptr)), "Size", "Y", "-2", "Size must not be negative"},
        {first(static_cast<Light*>(nullptr)), "Radius", nullptr, "inf", "Radius must be a finite number"},
        {first(static_cast<DragonFish*>(nullptr)), "Max friends", nullptr, "4294967296", "Max friends is out of range"},
        {first(static_cast<Light*>(nullptr)), "Color", "Red", "300", "255"},
    };
    for (const Refusal& c : cases) {
        const std::string what = std::string(c.label) + " = " + c.text;
        Vell::Object* object = c.pick(*this);
        ASSERT_NE(object, nullptr) << what;
        grid->Populate(object);
        const std::vector<std::uint32_t> before = StateOf(*object);
        const wxString shown = Row(c.label, c.child)->GetValueAsString();
        desktop.messages.clear();

        Type(c.label, c.text, c.child);

        ASSERT_EQ(desktop.messages.size(), 1u) << what;
        EXPECT_NE(desktop.messages[0].Text.find(c.message), std::string::npos) << what << ": " << desktop.messages[0].Text;
        EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
        EXPECT_EQ(StateOf(*object), before) << what;
        EXPECT_EQ(view->GetHistory().GetCount(), 0u) << what;
        EXPECT_EQ(Row(c.label, c.child)->GetValueAsString(), shown) << what;
        if (wxTextCtrl* editor = grid->GetEditorTextCtrl()) {
            EXPECT_EQ(editor->GetValue(), shown) << what << ": the editor shows the old value again";
        }
    }
}

// Test that a layer row edited while the level has no active layer does not select one.
TEST_F(PropertyEditorTest, LayerRowsWithoutAnActiveLayer)
{
    view->ActiveLayerIndex = -1;
    Layer* kelp = LayerNamed("Kelp");
    grid->Populate(kelp);
    Type("Global scale", "2");
    EXPECT_EQ(kelp->GlobalScale, 2.0f);
    EXPECT_EQ(view->GetActiveLayer(), nullptr);
}

// Test that undoing an edit while another object is shown changes the edited object and leaves
// the grid on the one shown.
TEST_F(PropertyEditorTest, UndoKeepsTheGridOnWhatItShows)
{
    Crusher* crusher = First<Crusher>();
    Light* light = First<Light>();
    const std::string name = crusher->GetName();
    grid->Populate(crusher);
    Type("Name", "Renamed");
    grid->Populate(light);
    view->GetHistory().Undo();
    EXPECT_EQ(crusher->GetName(), name);
    EXPECT_EQ(grid->GetCurrentObject(), light);
    EXPECT_EQ(RowLabels(*grid).front(), "Light");
}

// Test the choice rows: object names once each, sorted by character code (upper case first),
// "[clear]" only where offered; picking an entry by its index stores its text.
TEST_F(PropertyEditorTest, ObjectNameChoices)
{
    std::vector<GameObject*> objects;
    for (GameObject* object : view->Objects)
        objects.push_back(object);
    for (GameObject* object : objects)
        object->SetName("");
    objects[0]->SetName("Crab1");
    objects[1]->SetName("Anchor");
    objects[2]->SetName("Crab1");
    objects[3]->SetName("crab1");
    const auto entries = [](wxPGProperty* row) {
        std::vector<std::string> list;
        for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
            list.push_back(row->GetChoices().GetLabel(i).utf8_string());
        return list;
    };
    std::unique_ptr<wxPGProperty> plain(MakeObjectNameChoice("Target", "Nobody", false, view));
    EXPECT_EQ(entries(plain.get()), (std::vector<std::string>{"Anchor", "Crab1", "crab1"}));
    EXPECT_EQ(plain->GetValue().GetString(), "Nobody") << "a value outside the list is shown";
    std::unique_ptr<wxPGProperty> clear(MakeObjectNameChoice("Goal target", "", true, view));
    EXPECT_EQ(entries(clear.get()), (std::vector<std::string>{"Anchor", "Crab1", "crab1", "[clear]"}));
    std::unique_ptr<wxPGProperty> none(MakeObjectNameChoice("Goal target", "", true, nullptr));
    EXPECT_EQ(entries(none.get()), (std::vector<std::string>{"[clear]"}));

    DragonFish* dragon = First<DragonFish>();
    grid->Populate(dragon);
    Choose("Target", wxVariant(1L));
    EXPECT_EQ(dragon->GetTarget(), "Crab1");
    Type("Target", "crab1");
    EXPECT_EQ(dragon->GetTarget(), "crab1") << "letter case is kept";
}

// Test the line-break convention of texts, and that a goal icon missing from the list still shows.
TEST_F(PropertyEditorTest, TextsAndGoalIcons)
{
    EXPECT_EQ(EscapeLineBreaks("a\nb"), "a\\nb");
    EXPECT_EQ(UnescapeLineBreaks("a\\nb"), "a\nb");
    EXPECT_EQ(UnescapeLineBreaks(EscapeLineBreaks("\n\nx\n")), "\n\nx\n");

    DragonFish* dragon = First<DragonFish>();
    dragon->SetGoalParts("Find the key", "nosuchicon");
    grid->Populate(dragon);
    EXPECT_EQ(Row("Goal icon")->GetValue().GetString(), "nosuchicon");
    EXPECT_EQ(Row("Goal")->GetValue().GetString(), "Find the key");
    Type("Goal icon", "");
    std::string text, icon;
    dragon->GetGoalParts(text, icon);
    EXPECT_EQ(text, "Find the key");
    EXPECT_EQ(icon, "");
    EXPECT_EQ(dragon->GetGoal(), "Find the key");
}

// Test that a goal-icon scene that is missing, or lacks its actors, gives an empty list and a
// warning instead of ending the program.
TEST_F(PropertyEditorTest, MissingGoalIconSceneGivesAnEmptyList)
{
    LogListener listener;
    EXPECT_TRUE(GoalIconList::Read("Shell", "NoSuchScreen.scene").empty());
    EXPECT_NE(listener.log.find("NoSuchScreen.scene"), std::string::npos) << listener.log;
    ProjectRoot::Get().Put("Shell/Empty.scene", "\"Vell::Scene\" {\r\n}\r\n");
    listener.log.clear();
    EXPECT_TRUE(GoalIconList::Read("Shell", "Empty.scene").empty());
    EXPECT_NE(listener.log.find("\"Type\""), std::string::npos) << listener.log;
    EXPECT_FALSE(GoalIconList::Read("Shell", "GameScreen.scene").empty());
}

} // namespace
