// The default editing state in a real view: clicks, Ctrl-clicks and rubber bands select game
// objects and level graphics from the front-most visible, unlocked layer; the popup menu; restoring
// a graphic's size; and the faults of a press left pending (a fresh state's band, a pressed object
// that left the level, the space bar during a press).
#include "LevelEditTestSupport.h"

#include "GradientCircle.h"

#include <map>

namespace {

using EditorTest::LevelEditTest;

class EditObjectStateTest : public LevelEditTest {
protected:
    void SetUp() override
    {
        LevelEditTest::SetUp();
        a = Place("PathVertex", 100.0f, 100.0f);
        b = Place("Jellyfish", 200.0f, 100.0f);
        // A graphic on the layer in front (300..400 x 60..120), and one on the main layer below
        // the objects (60..160 x 200..300).
        front = AddGraphic(Front(), 300.0f, 60.0f);
        under = AddGraphic(view->MainLayer, 60.0f, 200.0f, 100.0f, 100.0f);
    }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Vell::Image* front = nullptr;
    Vell::Image* under = nullptr;
};

// Test each sequence of clicks (Ctrl or not) against the selection it leaves: a click replaces,
// Ctrl adds and never toggles, never mixes game objects with graphics, and empty space clears.
TEST_F(EditObjectStateTest, ClicksAndCtrlClicksSelect)
{
    // Pixels of the targets: a, b, the front graphic, the main layer's graphic where no object is,
    // and empty space.
    const std::map<char, wxPoint> at = {
        {'a', {100, 100}}, {'b', {200, 100}}, {'f', {350, 80}}, {'u', {150, 280}}, {'_', {450, 300}}};
    struct Row {
        const char* clicks; // a target letter each, upper case for Ctrl
        std::vector<GameObject*> objects;
        std::vector<Vell::Graphic*> graphics;
    };
    const Row rows[] = {
        {"a", {a}, {}},
        {"ab", {b}, {}},
        {"aB", {a, b}, {}},
        {"aA", {a}, {}},
        {"aF", {a}, {}},
        {"f", {}, {front}},
        {"fA", {}, {front}},
        {"fU", {}, {front}},
        {"af", {}, {front}},
        {"fa", {a}, {}},
        {"u", {}, {under}},
        {"a_", {}, {}},
        {"aB_", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.clicks);
        Click(at.at('_').x, at.at('_').y);
        for (const char* c = row.clicks; *c; ++c) {
            const bool ctrl = std::isupper(static_cast<unsigned char>(*c)) != 0;
            const wxPoint point = at.at(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
            Click(point.x, point.y, ctrl);
        }
        EXPECT_EQ(Selected(), row.objects);
        EXPECT_EQ(view->SelectedGraphics, row.graphics);
        EXPECT_EQ(view->GraphicsLayer, row.graphics.empty() ? nullptr : (row.graphics[0] == front ? Front() : view->MainLayer));
        EXPECT_EQ(State().HasSelection(), !row.objects.empty() || !row.graphics.empty());
    }
    EXPECT_FALSE(view->HasCapture());
    EXPECT_EQ(History().GetCount(), 0u);
}

// Test two quick clicks of the display's pointer (GTK reports the second as a double click only):
// each is a click of its own. Twice on a graphic leaves it selected with no drag, capture or
// action left over; on the graphic and then just beside it, the second click clears.
TEST_F(EditObjectStateTest, EachOfTwoQuickClicksSelects)
{
    struct Row {
        wxPoint first;
        wxPoint second;
        std::vector<Vell::Graphic*> graphics;
    };
    // The front graphic ends at x = 400; the rows lie apart, so that no three clicks make a triple.
    const Row rows[] = {
        {{350, 80}, {350, 80}, {front}},
        {{397, 80}, {401, 80}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.first.x << " then " << row.second.x);
        Click(450, 300);
        EditorTest::ClickTwiceQuickly(*view, row.first, row.second);
        EXPECT_TRUE(EditorTest::PumpUntil([&] { return view->SelectedGraphics == row.graphics; }));
        EXPECT_EQ(view->SelectedGraphics, row.graphics);
        EXPECT_TRUE(Selected().empty());
        EXPECT_NE(dynamic_cast<EditObjectState*>(view->State), nullptr);
        EXPECT_FALSE(view->HasCapture());
    }
    EXPECT_EQ(History().GetCount(), 0u);
}

// Test that what is shown in the grid follows the click, that a click on an object makes the main
// layer active and one on a graphic that graphic's layer, and that clearing keeps a shown layer.
TEST_F(EditObjectStateTest, TheGridAndTheActiveLayerFollowTheClick)
{
    Click(350, 80);
    EXPECT_EQ(frame.shown, front);
    EXPECT_EQ(view->GetActiveLayer(), Front());
    Click(100, 100);
    EXPECT_EQ(frame.shown, a);
    EXPECT_EQ(view->GetActiveLayer(), view->MainLayer);
    Click(450, 300);
    EXPECT_EQ(frame.shown, nullptr);
    frame.Populate(Front());
    Click(450, 300);
    EXPECT_EQ(frame.shown, Front());
}

// Test that hidden and locked layers are never hit, by clicks or by the band, and that locking
// the main layer makes its game objects unpickable.
TEST_F(EditObjectStateTest, HiddenAndLockedLayersAreNeverHit)
{
    struct Row {
        const char* what;
        int layer; // 0: the front layer, 1: the main layer
        bool hide;
        wxPoint click;
    };
    const Row rows[] = {
        {"hidden front layer", 0, true, {350, 80}},
        {"locked front layer", 0, false, {350, 80}},
        {"hidden main layer", 1, true, {100, 100}},
        {"locked main layer", 1, false, {100, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Layer* layer = view->GetLayerAt(row.layer);
        if (row.hide)
            view->GetLayers()->GetChildren().SetItemDisabled(static_cast<std::uint32_t>(row.layer), true);
        else
            layer->Locked = true;
        Click(row.click.x, row.click.y);
        Press(row.click.x - 30, row.click.y - 30);
        Drag(row.click.x + 30, row.click.y + 30);
        Release(row.click.x + 30, row.click.y + 30);
        EXPECT_TRUE(Selected().empty());
        EXPECT_TRUE(view->SelectedGraphics.empty());
        view->GetLayers()->GetChildren().SetItemDisabled(static_cast<std::uint32_t>(row.layer), false);
        layer->Locked = false;
    }
}

// Test that the rubber band selects from the front-most layer with something inside it: a
// graphic of a layer in front wins over game objects, game objects win over their own layer's
// graphics, and objects count by their position, edges included.
TEST_F(EditObjectStateTest, TheRubberBandSelectsFromTheFrontMostLayer)
{
    struct Row {
        const char* what;
        wxPoint from;
        wxPoint to;
        std::vector<GameObject*> objects;
        std::vector<Vell::Graphic*> graphics;
    };
    const Row rows[] = {
        {"both objects", {60, 70}, {230, 130}, {a, b}, {}},
        {"drawn backwards", {230, 130}, {60, 70}, {a, b}, {}},
        {"edges included", {100, 130}, {200, 100}, {a, b}, {}},
        {"objects and the front graphic", {60, 70}, {460, 130}, {}, {front}},
        {"the main layer's graphic alone", {170, 240}, {100, 260}, {}, {under}},
        {"nothing", {400, 250}, {470, 350}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Click(450, 300);
        Press(row.from.x, row.from.y);
        EXPECT_TRUE(State().IsRubberBandActive());
        Drag((row.from.x + row.to.x) / 2, (row.from.y + row.to.y) / 2);
        Drag(row.to.x, row.to.y);
        Release(row.to.x, row.to.y);
        EXPECT_FALSE(State().IsRubberBandActive());
        EXPECT_EQ(Selected(), row.objects);
        EXPECT_EQ(view->SelectedGraphics, row.graphics);
    }
    // The first object found is the one shown, when the grid showed nothing.
    Press(60, 70);
    Drag(230, 130);
    Release(230, 130);
    EXPECT_EQ(frame.shown, view->MainLayer) << "a layer shown in the grid stays";
    frame.Populate(nullptr);
    Press(60, 70);
    Drag(230, 130);
    Release(230, 130);
    EXPECT_EQ(frame.shown, a);
}

// Test that a fresh state's band starts at the press: a click on empty space in a new view selects
// nothing between the window's corner and the click, only an object lying exactly at that pixel.
TEST_F(EditObjectStateTest, AFreshStateBandsFromThePressNotFromTheCorner)
{
    view->SetState(new EditObjectState(view));
    Click(450, 300);
    EXPECT_TRUE(Selected().empty());

    // An object without a look is never clicked, but a band of one pixel finds it.
    GameObject* bare = Place("PathVertex", 420.0f, 280.0f);
    bare->SetVisual(nullptr);
    view->SetState(new EditObjectState(view));
    Click(420, 280);
    EXPECT_EQ(Selected(), std::vector<GameObject*>{bare});
}

// Test that a click on one object of a selected group keeps the group while the button is held
// (for a drag) and leaves that object alone selected on the release; a Ctrl release keeps the group.
TEST_F(EditObjectStateTest, AClickOnAGroupCollapsesItOnTheRelease)
{
    Click(100, 100);
    Click(200, 100, true);
    Press(100, 100);
    EXPECT_EQ(Selected(), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(State().GetPressedObject(), a);
    Release(100, 100);
    EXPECT_EQ(Selected(), std::vector<GameObject*>{a});
    EXPECT_EQ(State().GetPressedObject(), nullptr);

    Click(200, 100, true);
    Press(100, 100, true);
    Release(100, 100, true);
    EXPECT_EQ(Selected(), (std::vector<GameObject*>{a, b}));
}

// Test that a pressed object taken out of the level while the button is held (here by undoing the
// paste that made it) is forgotten: no drag starts from it, the release selects nothing, and the
// grid never shows it.
TEST_F(EditObjectStateTest, APressedObjectThatLeftTheLevelIsForgotten)
{
    Click(100, 100);
    State().Copy();
    Hover(300, 250);
    State().Paste();
    ASSERT_EQ(view->Objects.GetCount(), 3u);
    GameObject* pasted = view->Objects.GetAt(2);
    pasted->SetVisual(MakeLook());
    Settle(view);
    Press(300, 250);
    ASSERT_EQ(State().GetPressedObject(), pasted);
    History().Undo();
    Drag(340, 290);
    EXPECT_NE(dynamic_cast<EditObjectState*>(view->State), nullptr) << "a drag started from a removed object";
    EXPECT_FALSE(view->HasCapture());
    Release(340, 290);
    EXPECT_TRUE(Selected().empty());
    EXPECT_NE(frame.shown, pasted);
    // The redo history goes, and the pasted object with it; nothing points to it any more.
    Click(100, 100);
    State().Copy();
    State().Paste();
    EXPECT_EQ(History().GetCount(), 1u);
}

// Test that the space bar does not start panning while a press waits for its release (on an
// object or on empty space), so that the release still arrives; without a press it pans.
TEST_F(EditObjectStateTest, TheSpaceBarDoesNotPanWhileAPressIsPending)
{
    for (const wxPoint& press : {wxPoint(100, 100), wxPoint(450, 300)}) {
        SCOPED_TRACE(press.x);
        Press(press.x, press.y);
        Key(wxEVT_KEY_DOWN, WXK_SPACE);
        EXPECT_FALSE(view->IsPanning());
        EXPECT_FALSE(view->HasCapture());
        Release(press.x, press.y);
        EXPECT_FALSE(State().IsRubberBandActive());
        EXPECT_EQ(State().GetPressedObject(), nullptr);
        Key(wxEVT_KEY_UP, WXK_SPACE);
    }
    EXPECT_TRUE(Selected().empty());
    Key(wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_TRUE(view->IsPanning());
    Key(wxEVT_KEY_UP, WXK_SPACE);
    EXPECT_FALSE(view->IsPanning());
}

// Test that a motion without the left button drops a press whose release went elsewhere: no drag
// and no band follow.
TEST_F(EditObjectStateTest, AMotionWithoutTheButtonDropsAPendingPress)
{
    Press(100, 100);
    Hover(200, 200);
    EXPECT_EQ(State().GetPressedObject(), nullptr);
    Drag(220, 220);
    EXPECT_NE(dynamic_cast<EditObjectState*>(view->State), nullptr);
    Press(450, 300);
    Hover(300, 200);
    EXPECT_FALSE(State().IsRubberBandActive());
}

// Test the popup menu: "Delete" alone on a game object, "Delete" and "Restore size" on a graphic,
// none on empty space (which clears the selection); choosing "Delete" deletes as one undo record.
TEST_F(EditObjectStateTest, ThePopupMenuOffersDeleteAndRestoreSize)
{
    RightPress(100, 100);
    RightPress(350, 80);
    Click(100, 100);
    RightPress(450, 300);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(State().GetPopupMenu(), nullptr);
    ASSERT_EQ(desktop.popupMenus.size(), 2u);
    EXPECT_EQ(desktop.popupMenus[0], std::vector<std::string>{"Delete"});
    EXPECT_EQ(desktop.popupMenus[1], (std::vector<std::string>{"Delete", "Restore size"}));

    desktop.popupChoices.push_back(EditObjectState::kDeleteItem);
    RightPress(200, 100);
    EXPECT_EQ(view->Objects.Find(b), -1);
    EXPECT_EQ(History().GetCount(), 1u);
    History().Undo();
    EXPECT_EQ(view->Objects.Find(b), 1);

    // The Delete key does the same.
    Click(100, 100);
    Key(wxEVT_KEY_DOWN, EditObjectState::kDeleteKey);
    EXPECT_EQ(view->Objects.Find(a), -1);
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_FALSE(History().CanRedo());
}

// Test "Restore size": an image (an occlusion circle is one) gets its natural size and keeps its
// scale; any other graphic, a gradient circle included, gets scale 1 and keeps its size. Nothing is
// recorded for undo, but the level counts as changed.
TEST_F(EditObjectStateTest, RestoreSizeResetsSizeOrScale)
{
    auto* circle = new GradientCircle;
    circle->SetRadius(20.0f);
    circle->SetPosition(420.0f, 200.0f);
    Front()->GetLevelGraphics()->GetChildren().InsertAt(0, circle);
    Settle(view);
    front->SetSize(321.0f, 123.0f);
    front->SetScale(2.0f, 3.0f);
    circle->SetScale(0.5f, 4.0f);
    const Vell::Vector2 circleSize = circle->GetSize();
    Vell::Vector2 natural;
    front->GetNaturalSize(natural);

    view->SelectedGraphics = {front, circle};
    view->GraphicsLayer = Front();
    desktop.popupChoices.push_back(EditObjectState::kRestoreSizeItem);
    RightPress(350, 80, true);
    EXPECT_EQ(front->GetSize(), natural);
    EXPECT_EQ(front->GetScale(), Vell::Vector2(2.0f, 3.0f));
    EXPECT_EQ(circle->GetScale(), Vell::Vector2(1.0f, 1.0f));
    EXPECT_EQ(circle->GetSize(), circleSize);
    EXPECT_EQ(History().GetCount(), 0u);
    EXPECT_FALSE(History().IsClean()) << "the file keeps the sizes: the level is changed";
}

} // namespace
