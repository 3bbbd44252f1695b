// Dragging in a real view: one object or a group moves as one undo record, graphics drag from the
// press on, the grabbed point stays inside the level, and a drag that loses its capture, its focus
// or the application's activation (or whose release went elsewhere) ends cleanly with one record;
// the space bar does not pan during a drag.
#include "DragAction.h"
#include "DragObjectState.h"
#include "LevelEditTestSupport.h"

#include <wx/app.h>

#include <functional>

namespace {

using EditorTest::LevelEditTest;

class DragObjectStateTest : public LevelEditTest {
protected:
    void SetUp() override
    {
        LevelEditTest::SetUp();
        a = Place("PathVertex", 100.0f, 100.0f);
        b = Place("Crab", 200.0f, 150.0f);
        graphic = AddGraphic(Front(), 300.0f, 60.0f);
    }
    bool Dragging() const { return dynamic_cast<DragObjectState*>(view->State) != nullptr; }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Vell::Image* graphic = nullptr;
};

// Test that dragging one object moves it with the mouse and records one action whose undo puts it
// back at its exact old position and whose redo drops it again; the grid is rebuilt each time.
TEST_F(DragObjectStateTest, DraggingAnObjectIsOneAction)
{
    const Vell::Vector2 start = a->GetPosition();
    Press(100, 100);
    EXPECT_FALSE(Dragging());
    Drag(102, 103);
    EXPECT_FALSE(Dragging()) << "3 pixels or less are no drag";
    Drag(110, 100);
    ASSERT_TRUE(Dragging());
    EXPECT_TRUE(view->HasCapture());
    EXPECT_EQ(a->GetWorldPosition(), Vell::Vector2(100.0f, 100.0f)) << "the move starts with the next motion";
    Drag(160, 130);
    EXPECT_EQ(a->GetWorldPosition(), Vell::Vector2(160.0f, 130.0f));
    const int populated = frame.populateCount;
    Release(160, 130);
    EXPECT_FALSE(Dragging());
    EXPECT_FALSE(view->HasCapture());
    EXPECT_EQ(frame.populateCount, populated + 1);
    EXPECT_EQ(frame.shown, a);
    ASSERT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(Selected(), std::vector<GameObject*>{a});

    const Vell::Vector2 dropped = a->GetPosition();
    History().Undo();
    EXPECT_EQ(a->GetPosition(), start);
    EXPECT_EQ(a->GetVisual()->GetPosition(), start * 256.0f);
    History().Redo();
    EXPECT_EQ(a->GetPosition(), dropped);
    EXPECT_EQ(frame.populateCount, populated + 3);
}

// Test that a group keeps its shape exactly and moves as one action, whichever member is grabbed;
// a press and release without motion records nothing.
TEST_F(DragObjectStateTest, AGroupMovesTogether)
{
    Click(100, 100);
    Click(200, 150, true);
    const Vell::Vector2 apart = b->GetWorldPosition() - a->GetWorldPosition();
    DragFromTo(200, 150, 237, 111);
    EXPECT_EQ(b->GetWorldPosition(), Vell::Vector2(237.0f, 111.0f));
    EXPECT_EQ(b->GetWorldPosition() - a->GetWorldPosition(), apart);
    EXPECT_EQ(Selected(), (std::vector<GameObject*>{a, b}));
    ASSERT_EQ(History().GetCount(), 1u);
    History().Undo();
    EXPECT_EQ(a->GetWorldPosition(), Vell::Vector2(100.0f, 100.0f));
    EXPECT_EQ(b->GetWorldPosition(), Vell::Vector2(200.0f, 150.0f));
    History().Redo();

    Click(237, 111);
    EXPECT_EQ(History().GetCount(), 1u);
}

// Test that a graphic drags from the press on, in its layer's coordinates and without limit, and
// that a click on it without moving records nothing and leaves it selected.
TEST_F(DragObjectStateTest, GraphicsDragFromThePress)
{
    Press(350, 80);
    EXPECT_TRUE(Dragging());
    Release(350, 80);
    EXPECT_EQ(History().GetCount(), 0u);
    EXPECT_EQ(view->SelectedGraphics, std::vector<Vell::Graphic*>{graphic});

    Press(350, 80);
    Drag(-150, -20);
    Release(-150, -20);
    EXPECT_EQ(graphic->GetPosition(), Vell::Vector2(-200.0f, -40.0f));
    ASSERT_EQ(History().GetCount(), 1u);
    History().Undo();
    EXPECT_EQ(graphic->GetPosition(), Vell::Vector2(300.0f, 60.0f));
    History().Redo();
    EXPECT_EQ(graphic->GetPosition(), Vell::Vector2(-200.0f, -40.0f));
}

// Test that the grabbed point stops at the level's edge while objects beyond it keep their distance
// and may end outside.
TEST_F(DragObjectStateTest, TheGrabbedPointStaysInTheLevel)
{
    ASSERT_EQ(view->GetWorldRect(), Vell::Aabb2(0.0f, 0.0f, 4096.0f, 4096.0f));
    Click(100, 100);
    Click(200, 150, true);
    DragFromTo(200, 150, -300, -100);
    EXPECT_EQ(b->GetWorldPosition(), Vell::Vector2(0.0f, 0.0f));
    EXPECT_EQ(a->GetWorldPosition(), Vell::Vector2(-100.0f, -50.0f));
}

// Test each way a drag can lose the mouse: it ends at once with one action for what moved, the
// default state back, the capture released, and nothing waiting for a release.
TEST_F(DragObjectStateTest, ADragThatLosesTheMouseEndsCleanly)
{
    struct Row {
        const char* what;
        std::function<void(EditorWindow&)> lose;
    };
    const Row rows[] = {
        {"capture lost",
         [](EditorWindow& window) {
             wxMouseCaptureLostEvent lost(window.GetId());
             lost.SetEventObject(&window);
             window.GetEventHandler()->ProcessEvent(lost);
         }},
        {"focus lost",
         [](EditorWindow& window) {
             wxFocusEvent lost(wxEVT_KILL_FOCUS, window.GetId());
             lost.SetEventObject(&window);
             window.GetEventHandler()->ProcessEvent(lost);
         }},
        {"application deactivated",
         [](EditorWindow&) {
             wxActivateEvent deactivated(wxEVT_ACTIVATE_APP, false);
             wxTheApp->ProcessEvent(deactivated);
         }},
        {"release elsewhere",
         [this](EditorWindow&) { Hover(150, 180); }},
    };
    std::size_t actions = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Vell::Vector2 before = a->GetWorldPosition();
        const int x = static_cast<int>(before.X);
        const int y = static_cast<int>(before.Y);
        Press(x, y);
        Drag(x + 5, y);
        ASSERT_TRUE(Dragging());
        Drag(x + 20, y + 10);
        row.lose(*view);
        EXPECT_FALSE(Dragging());
        EXPECT_FALSE(view->HasCapture());
        ASSERT_EQ(History().GetCount(), ++actions);
        EXPECT_EQ(a->GetWorldPosition(), before + Vell::Vector2(20.0f, 10.0f));
        // Later events are the default state's.
        Drag(x + 80, y + 80);
        Release(x + 80, y + 80);
        EXPECT_EQ(a->GetWorldPosition(), before + Vell::Vector2(20.0f, 10.0f));
        EXPECT_EQ(History().GetCount(), actions);
        History().Undo();
        EXPECT_EQ(a->GetWorldPosition(), before);
        History().Redo();
    }
    // The deactivation of the application ends no drag that is not there.
    wxActivateEvent activated(wxEVT_ACTIVATE_APP, true);
    wxTheApp->ProcessEvent(activated);
}

// Test that the space bar during a drag neither pans nor takes the capture, so the release still
// ends the drag with its action.
TEST_F(DragObjectStateTest, TheSpaceBarDoesNotPanDuringADrag)
{
    Press(100, 100);
    Drag(110, 100);
    ASSERT_TRUE(Dragging());
    Key(wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_FALSE(view->IsPanning());
    EXPECT_TRUE(view->HasCapture());
    Drag(140, 110);
    Key(wxEVT_KEY_UP, WXK_SPACE);
    Release(140, 110);
    EXPECT_FALSE(Dragging());
    EXPECT_FALSE(view->HasCapture());
    EXPECT_EQ(a->GetWorldPosition(), Vell::Vector2(140.0f, 110.0f));
    EXPECT_EQ(History().GetCount(), 1u);
}

// Test that an undo arriving during a drag (from the keyboard) stops the drag without recording
// it, so no action ever holds items the undo may have taken out of the level.
TEST_F(DragObjectStateTest, AnUndoDuringADragStopsIt)
{
    DragFromTo(200, 150, 220, 150);
    ASSERT_EQ(History().GetCount(), 1u);
    History().MarkClean();
    Press(100, 100);
    Drag(110, 100);
    ASSERT_TRUE(Dragging());
    Drag(120, 100);
    History().Undo();
    Drag(140, 100);
    EXPECT_FALSE(Dragging());
    EXPECT_FALSE(view->HasCapture());
    EXPECT_EQ(a->GetWorldPosition(), Vell::Vector2(120.0f, 100.0f));
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_TRUE(History().CanRedo());
    // The object stays where the stopped drag left it, which no action records: back at the saved
    // cursor, the level still differs from the saved one.
    History().Redo();
    EXPECT_FALSE(History().IsClean());
}

// Test that a view closed in the middle of a drag deletes the unrecorded action with its state.
TEST_F(DragObjectStateTest, AViewClosedMidDragLeavesNothingBehind)
{
    Press(100, 100);
    Drag(110, 100);
    ASSERT_TRUE(Dragging());
    EXPECT_FALSE(dynamic_cast<DragObjectState*>(view->State)->HasAction()) << "no motion yet";
    Drag(120, 100);
    EXPECT_TRUE(dynamic_cast<DragObjectState*>(view->State)->HasAction());
    view->ReleaseMouse();
    view->Destroy();
    view = nullptr;
}

} // namespace
