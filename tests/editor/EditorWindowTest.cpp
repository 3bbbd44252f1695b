// The level view: the sample level drawn through the renderer and edited through actions that
// undo and redo, events reaching the editing state before the base, the scene's step capped at
// 50 ms, the level bounds, swapping layers, the state deleted before the layers, and the preview
// thumbnails' fit rule.
#include "Action.h"
#include "EditorState.h"
#include "EditorTestSupport.h"
#include "EditorWindow.h"
#include "OwnerMainLayer.h"
#include "PreviewWindow.h"
#include "UndoHistory.h"

#include "GameObject.h"
#include "GameUtils.h"
#include "IntAabb2.h"
#include "Layer.h"
#include "Scene.h"

#include <gtest/gtest.h>

namespace {

using EditorTest::FakeMainFrame;
using EditorTest::ProjectRoot;
using EditorTest::PumpUntil;
using EditorTest::ScriptedDesktop;

const std::string kSampleLevel = std::string(VELL_SAMPLE_PROJECT_DIR) + "/Data/Levels/Reef.lml";
constexpr std::uint32_t kGrey = 0xFF808080u;
constexpr std::uint32_t kWorld = 0xFF404040u;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Moves one game object; the edit is made before the action is pushed.
class MoveObjectAction : public Action {
public:
    MoveObjectAction(EditorWindow* window, GameObject* object, Vell::Vector2 before, Vell::Vector2 after)
        : Action(window), m_object(object), m_before(before), m_after(after)
    {
    }
    void Undo() override
    {
        m_object->SetPosition(m_before);
        RefreshPropertyGrid();
    }
    void Redo() override
    {
        m_object->SetPosition(m_after);
        RefreshPropertyGrid();
    }

private:
    GameObject* m_object;
    Vell::Vector2 m_before;
    Vell::Vector2 m_after;
};

// Records what reaches it; optionally replaces itself from a key handler.
class RecordingState : public EditorState {
public:
    RecordingState(EditorWindow* window, std::vector<std::string>& log) : EditorState(window), m_log(log) {}
    ~RecordingState() override { m_log.push_back("deleted with " + std::to_string(Window->GetLayerCount()) + " layers"); }
    void OnEnter() override { m_log.push_back("enter"); }
    void OnMouseDown(wxMouseEvent&) override { m_log.push_back("down"); }
    void OnKeyDown(wxKeyEvent& event) override
    {
        m_log.push_back("key " + std::to_string(event.GetKeyCode()) + (Window->IsPanning() ? " panning" : ""));
        if (event.GetKeyCode() == 'R')
            Window->SetState(new RecordingState(Window, m_log));
    }
    void OnMenuCommand(wxCommandEvent& event) override { m_log.push_back("menu " + std::to_string(event.GetId())); }

private:
    std::vector<std::string>& m_log;
};

class EditorWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EditorTest::UseSampleProject(); }
    void TearDown() override
    {
        if (view)
            view->Destroy();
        EditorTest::PumpEvents();
    }
    void Open()
    {
        ProjectRoot::Get().Put("Data/Levels/View.lml", EditorTest::ReadFile(kSampleLevel));
        view = new EditorWindow(EditorTest::TestFrame(), wxID_ANY);
        view->SetSize(640, 480);
        PumpUntil([&] { return view->GetClientSize().x > 0; });
        ASSERT_TRUE(view->LoadLevel("Data\\Levels\\View.lml"));
    }
    bool Paint()
    {
        const int before = view->GetLastFrame().Count;
        view->Refresh(false);
        view->Update();
        return PumpUntil([&] { return view->GetLastFrame().Count > before; });
    }

    // Paints the view with and without the object's look: the pixels that differ lie within the
    // look's world bounds as the view maps them to the window, and fill a fair share of them.
    void ExpectLookWhereItStands(GameObject& object)
    {
        ASSERT_TRUE(Paint());
        const std::vector<std::uint32_t> shown = view->GetLastFrame().Pixels;
        object.GetVisual()->SetVisible(false);
        ASSERT_TRUE(Paint());
        object.GetVisual()->SetVisible(true);
        const VellStudio::PresentedFrame& hidden = view->GetLastFrame();

        const Vell::Aabb2 bounds = GetActorWorldBounds(*object.GetVisual());
        const Vell::Aabb2 visible = view->GetVisibleRect();
        const float zoom = 1.0f / view->GetWorldUnitsPerPixel();
        const float left = (bounds.Left - visible.Left) * zoom;
        const float top = (bounds.Top - visible.Top) * zoom;
        const float right = (bounds.Right - visible.Left) * zoom;
        const float bottom = (bounds.Bottom - visible.Top) * zoom;
        SCOPED_TRACE(object.GetName());
        ASSERT_GT(right - left, 8.0f);
        ASSERT_GT(bottom - top, 8.0f);
        int changed = 0;
        int outside = 0;
        Vell::IntAabb2 spread = Vell::IntAabb2::MakeEmpty();
        for (int y = 0; y < hidden.Height; ++y) {
            for (int x = 0; x < hidden.Width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * hidden.Width + x;
                if (shown[i] == hidden.Pixels[i])
                    continue;
                ++changed;
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                outside += fx < left - 1.0f || fx > right + 1.0f || fy < top - 1.0f || fy > bottom + 1.0f;
                spread.Include(x, y);
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(changed, static_cast<int>((right - left) * (bottom - top) / 5.0f));
        EXPECT_GT(static_cast<float>(spread.Right - spread.Left), (right - left) / 2.0f);
        EXPECT_GT(static_cast<float>(spread.Bottom - spread.Top), (bottom - top) / 2.0f);
    }

    ScriptedDesktop desktop;
    FakeMainFrame frame;
    EditorWindow* view = nullptr;
};

// Test that the game objects of an opened level reach its main layer through their owner, so
// that a crab turns to the terrain it stands on.
TEST_F(EditorWindowTest, ObjectsReachTheirLevelsMainLayer)
{
    Open();
    ASSERT_NE(view->MainLayer, nullptr);
    EXPECT_EQ(GetOwnerMainLayer(view), view->MainLayer);
    EXPECT_EQ(GetOwnerMainLayer(view->Objects.GetAt(0)->GetOwner()), view->MainLayer);
}

// Test that the opened sample level is drawn through the renderer from its first frame, before any
// advance: the player start centres the view and shows there, a creature shows at its place at
// another zoom, and with the layers hidden the world's dark background and black border lie where
// the view maps them on the grey.
TEST_F(EditorWindowTest, TheSampleLevelIsDrawnWhereTheViewLooks)
{
    Open();
    GameObject* avatar = view->Objects.GetAt(0);
    const Vell::Vector2 start = avatar->GetWorldPosition();
    const Vell::Aabb2 visible = view->GetVisibleRect();
    EXPECT_NEAR(visible.GetCenter().X, start.X, 1.0f);
    EXPECT_NEAR(visible.GetCenter().Y, start.Y, 1.0f);
    // The main layer's grid lies inside the level bounds.
    EXPECT_LE(view->GetWorldRect().Left, 0.0f);
    EXPECT_GE(view->GetWorldRect().Right, 24576.0f);

    ASSERT_TRUE(Paint());
    const wxSize client = view->GetClientSize();
    ASSERT_EQ(view->GetLastFrame().Width, client.x);
    ASSERT_EQ(view->GetLastFrame().Height, client.y);
    EXPECT_NE(view->GetLastFrame().At(client.x / 2, client.y / 2), kWorld);
    ExpectLookWhereItStands(*avatar);

    GameObject* crab = view->Objects.GetAt(18);
    ASSERT_EQ(crab->GetName(), "Crab1");
    view->SetZoomIndex(5);
    view->CenterOn(crab->GetWorldPosition().X, crab->GetWorldPosition().Y);
    ExpectLookWhereItStands(*crab);

    // Hidden layers are not drawn: the bare world, here its top-left corner at the view's centre.
    for (int i = 0; i < view->GetLayerCount(); ++i)
        view->GetLayers()->GetChildren().SetItemDisabled(static_cast<std::uint32_t>(i), true);
    view->SetZoomIndex(0);
    view->CenterOn(view->GetWorldRect().Left, view->GetWorldRect().Top);
    ASSERT_TRUE(Paint());
    const VellStudio::PresentedFrame& bare = view->GetLastFrame();
    int content = 0;
    for (std::uint32_t pixel : bare.Pixels)
        content += pixel != kWorld && pixel != kGrey && pixel != kBlack;
    EXPECT_EQ(content, 0);
    const int cx = client.x / 2;
    const int cy = client.y / 2;
    EXPECT_EQ(bare.At(cx - 4, cy - 4), kGrey);
    EXPECT_EQ(bare.At(cx + 4, cy + 4), kWorld);
    EXPECT_EQ(bare.At(cx + 4, cy - 4), kGrey);
    // The outline's one-pixel lines fall on the world's edge or the pixel before it.
    EXPECT_TRUE(bare.At(cx + 20, cy) == kBlack || bare.At(cx + 20, cy - 1) == kBlack);
    EXPECT_TRUE(bare.At(cx, cy + 20) == kBlack || bare.At(cx - 1, cy + 20) == kBlack);
}

// Test that edits pushed as actions undo and redo in order, each rebuilding the property grid, and
// that what is saved is the level as the history left it.
TEST_F(EditorWindowTest, EditsUndoAndRedoThroughActions)
{
    Open();
    GameObject* crab = view->Objects.GetAt(18);
    const Vell::Vector2 start = crab->GetPosition();
    const std::vector<Vell::Vector2> steps = {{40.0f, 30.0f}, {41.5f, 30.0f}, {41.5f, 33.0f}};
    Vell::Vector2 before = start;
    for (const Vell::Vector2& step : steps) {
        crab->SetPosition(step);
        view->GetHistory().Push(new MoveObjectAction(view, crab, before, step));
        before = step;
    }
    const int populated = frame.populateCount;
    view->GetHistory().Undo();
    EXPECT_EQ(crab->GetPosition(), steps[1]);
    view->GetHistory().Undo();
    view->GetHistory().Undo();
    EXPECT_EQ(crab->GetPosition(), start);
    EXPECT_FALSE(view->GetHistory().CanUndo());
    view->GetHistory().Redo();
    view->GetHistory().Redo();
    EXPECT_EQ(crab->GetPosition(), steps[1]);
    EXPECT_EQ(frame.populateCount, populated + 5);
    // The view's visual follows the model.
    EXPECT_EQ(crab->GetWorldPosition(), steps[1] * 256.0f);

    // Saved with every edit undone, the file holds the level's own bytes again; saved with them
    // redone, another view reads the crab back where the last edit put it.
    view->GetHistory().Undo();
    view->GetHistory().Undo();
    ASSERT_TRUE(view->SaveLevel(false));
    EXPECT_EQ(ProjectRoot::Get().Read("Data/Levels/View.lml"), EditorTest::ReadFile(kSampleLevel));
    while (view->GetHistory().CanRedo())
        view->GetHistory().Redo();
    ASSERT_TRUE(view->SaveLevel(false));
    auto* reread = new EditorWindow(EditorTest::TestFrame(), wxID_ANY);
    EXPECT_TRUE(reread->LoadLevel("Data\\Levels\\View.lml"));
    EXPECT_EQ(reread->Objects.GetAt(18)->GetPosition(), steps[2]);
    reread->Destroy();
}

wxKeyEvent Key(int code)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    return event;
}

// Test that events reach the state before the base, not while the space bar pans, that popup
// ids above 100 are not the state's, and that a state replacing itself from its handler is deleted
// there.
TEST_F(EditorWindowTest, EventsReachTheStateFirst)
{
    view = new EditorWindow(EditorTest::TestFrame(), wxID_ANY);
    view->NewLevel(8, 8, 256.0f);
    std::vector<std::string> log;
    view->SetState(new RecordingState(view, log));
    wxKeyEvent space = Key(' ');
    view->GetEventHandler()->ProcessEvent(space);
    EXPECT_TRUE(view->IsPanning());
    wxKeyEvent a = Key('A');
    view->GetEventHandler()->ProcessEvent(a);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    view->GetEventHandler()->ProcessEvent(down);
    wxKeyEvent spaceUp = Key(' ');
    spaceUp.SetEventType(wxEVT_KEY_UP);
    view->GetEventHandler()->ProcessEvent(spaceUp);
    view->GetEventHandler()->ProcessEvent(down);
    for (int id : {0, 100, 101}) {
        wxCommandEvent menu(wxEVT_MENU, id);
        view->GetEventHandler()->ProcessEvent(menu);
    }
    wxKeyEvent replace = Key('R');
    view->GetEventHandler()->ProcessEvent(replace);
    if (view->HasCapture())
        view->ReleaseMouse();
    // The view deletes its state while the layers still exist.
    view->Destroy();
    view = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "key 32", "down", "menu 0", "menu 100", "key 82",
                                             "deleted with 1 layers", "enter", "deleted with 1 layers"}));
}

// Test that the scene advances only once a timer tick and an idle pass have both arrived, by the
// time since the last advance but never by more than 50 ms, that restarting the timer restarts
// the count, and that hidden layers stand still.
TEST_F(EditorWindowTest, TheSceneAdvancesByTheElapsedTimeCappedAt50Ms)
{
    view = new EditorWindow(EditorTest::TestFrame(), wxID_ANY);
    view->NewLevel(4, 4, 256.0f);
    Layer* layer = view->MainLayer;
    layer->PlayFromFrame(0);
    view->SetTimerActive(true);
    const struct {
        std::uint64_t pause;
        bool tick;
        bool idle;
        std::int64_t advanced;
    } rows[] = {
        {2000, true, true, 50}, // a long pause (busy or deactivated): one capped step
        {30, true, true, 30},
        {20, true, false, 0},   // timer events alone (a view that is not the active one): it stands
        {20, false, true, 40},  // the idle pass completes the pair: the time since the last advance
        {10, false, true, 0},   // idle passes alone
        {15, true, true, 25},
        {0, true, true, 0},
    };
    wxTimer clockTimer; // only gives the injected timer events their source
    int row = 0;
    for (const auto& step : rows) {
        SCOPED_TRACE(row++);
        const std::int64_t before = layer->GetTime();
        desktop.now += step.pause;
        if (step.tick) {
            wxTimerEvent tick(clockTimer);
            view->OnTimer(tick);
        }
        if (step.idle)
            view->OnIdle();
        EXPECT_EQ(layer->GetTime() - before, step.advanced);
    }

    // Deactivated for five seconds: the first step counts from the reactivation.
    view->SetTimerActive(false);
    desktop.now += 5000;
    view->SetTimerActive(true);
    desktop.now += 20;
    const std::int64_t before = layer->GetTime();
    wxTimerEvent tick(clockTimer);
    view->OnTimer(tick);
    view->OnIdle();
    EXPECT_EQ(layer->GetTime() - before, 20);

    // A hidden layer is not advanced.
    view->GetLayers()->GetChildren().SetItemDisabled(0, true);
    desktop.now += 20;
    view->OnTimer(tick);
    view->OnIdle();
    EXPECT_EQ(layer->GetTime() - before, 20);
}

// Test the level bounds from the layers' grids, hidden or not: far backgrounds and layers without a
// grid never widen them, and a level of only such layers gets the default square.
TEST_F(EditorWindowTest, LevelBoundsComeFromTheMovingGrids)
{
    view = new EditorWindow(EditorTest::TestFrame(), wxID_ANY);
    view->NewLevel(8, 4, 512.0f);
    EXPECT_EQ(view->GetWorldRect(), Vell::Aabb2(0.0f, 0.0f, 4096.0f, 2048.0f));
    EXPECT_EQ(view->GetMargin(), Vell::Vector2(4096.0f, 4096.0f));
    // A hidden layer still counts.
    view->GetLayers()->GetChildren().SetItemDisabled(0, true);
    view->UpdateLevelBounds();
    EXPECT_EQ(view->GetWorldRect(), Vell::Aabb2(0.0f, 0.0f, 4096.0f, 2048.0f));
    view->GetLayers()->GetChildren().SetItemDisabled(0, false);
    view->GetLayerAt(0)->SpeedFactor = 0.05f;
    view->UpdateLevelBounds();
    EXPECT_EQ(view->GetWorldRect(), Vell::Aabb2(0.0f, 0.0f, 4096.0f, 4096.0f));

    // Swapping a hidden layer with its neighbour shows both.
    auto* second = new Layer;
    second->SetName("second");
    view->GetLayers()->GetChildren().Add(second);
    view->GetLayers()->GetChildren().SetItemDisabled(1, true);
    view->SwapLayers(0, 1);
    EXPECT_EQ(view->GetLayerAt(0), second);
    EXPECT_TRUE(view->IsLayerVisible(0));
    EXPECT_TRUE(view->IsLayerVisible(1));
    view->RefreshLayerList();
    EXPECT_EQ(frame.layerRows[0].Name, "second");
}

// Test the preview's fit rule: a content wider than the window keeps a margin of 4 percent, one
// only too high fills the height, a smaller one keeps its size.
TEST(PreviewWindowTest, ContentIsFittedIntoTheWindow)
{
    const struct {
        Vell::Vector2 content;
        float scale;
    } rows[] = {{{300, 150}, 0.24f}, {{50, 150}, 0.5f}, {{40, 40}, 1.0f}, {{150, 300}, 0.25f}, {{75, 75}, 1.0f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(PreviewWindow::FitScale(row.content, {75.0f, 75.0f}), row.scale);
}

// Test that a preview keeps its graphic for the same name, centres it, and repaints only when its
// mark changes.
TEST_F(EditorWindowTest, PreviewsShowLandscapeElements)
{
    auto* preview = new PreviewWindow(EditorTest::TestFrame(), 3000, wxPoint(700, 0), wxSize(75, 75), wxTAB_TRAVERSAL);
    preview->SetGraphic("Coral01.png");
    Vell::Graphic* graphic = preview->GetGraphic();
    ASSERT_NE(graphic, nullptr);
    preview->SetGraphic("Coral01.png");
    EXPECT_EQ(preview->GetGraphic(), graphic);
    EXPECT_EQ(graphic->GetPosition(), Vell::Vector2(37.5f, 37.5f));
    EXPECT_LT(graphic->GetScale().X, 1.0f);
    preview->SetGraphic("ReefCorner.scene");
    EXPECT_NE(preview->GetGraphic(), nullptr);
    preview->SetSelected(true);
    EXPECT_TRUE(preview->IsSelected());
    preview->Destroy();
}

// Test that a landscape element that does not load (bytes that are no scene, a scene that sources
// itself) leaves its preview empty instead of ending the editor: the Tools pane makes a preview of
// every element at start-up, so one damaged file stopped the editor from starting.
TEST_F(EditorWindowTest, ADamagedLandscapeElementLeavesItsPreviewEmpty)
{
    const struct {
        const char* name;
        const char* contents;
    } rows[] = {
        {"Damaged.scene", "\x89PNG\r\n\x1a\nno scene"},
        {"Looping.scene", "\"Vell::Scene\" { Actors [ \"Vell::Scene\" { Source \"Looping.scene\" } ] }\n"},
        {"Image.scene", "\"Vell::Image\" { }\n"},
    };
    auto* preview = new PreviewWindow(EditorTest::TestFrame(), 3000, wxPoint(700, 0), wxSize(75, 75), wxTAB_TRAVERSAL);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const EditorTest::TemporaryProjectFile file(std::string("Data/LandscapeElements/") + row.name, row.contents);
        preview->SetGraphic("Coral01.png");
        ASSERT_NE(preview->GetGraphic(), nullptr);
        preview->SetGraphic(row.name);
        EXPECT_EQ(preview->GetGraphic(), nullptr);
        // Read once: the paints that follow do not read it again.
        EditorTest::ProjectRoot::Get().Put(std::string("Data/LandscapeElements/") + row.name, "\"Vell::Scene\" { }\n");
        preview->Refresh();
        preview->Update();
        EXPECT_EQ(preview->GetGraphic(), nullptr);
    }
    preview->SetGraphic("ReefCorner.scene");
    EXPECT_NE(preview->GetGraphic(), nullptr);
    preview->Destroy();
}

} // namespace
