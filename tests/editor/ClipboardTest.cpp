// Copy, cut, paste and delete in real views: the private clipboard carries objects and graphics
// within a level and into another, pasted items land centred under the mouse, deletions come back
// at their indices, each paste or deletion is one undo record, and a placement prototype shown
// while an undo runs does not shift the indices it restores.
#include "LevelEditTestSupport.h"

#include "Crab.h"
#include "GameUtils.h"
#include "LevelGraphicFactory.h"
#include "MemoryStream.h"
#include "StreamText.h"

#include <string>

namespace {

using EditorTest::LevelEditTest;

class ClipboardTest : public LevelEditTest {
protected:
    void SetUp() override
    {
        LevelEditTest::SetUp();
        a = Place("PathVertex", 100.0f, 100.0f);
        a->SetName("A");
        b = Place("Crab", 200.0f, 150.0f);
        c = Place("Coin", 300.0f, 100.0f);
        // The front layer's graphics, front to back: g2, g1, g0.
        g0 = AddGraphic(Front(), 20.0f, 250.0f, 40.0f, 40.0f);
        g1 = AddGraphic(Front(), 120.0f, 250.0f, 40.0f, 40.0f);
        g2 = AddGraphic(Front(), 220.0f, 250.0f, 40.0f, 40.0f);
    }

    std::vector<Vell::Actor*> Children(Layer* layer) const
    {
        std::vector<Vell::Actor*> children;
        for (Vell::Actor* child : layer->GetLevelGraphics()->GetChildren())
            children.push_back(child);
        return children;
    }
    std::vector<GameObject*> Objects(EditorWindow* window = nullptr) const
    {
        std::vector<GameObject*> objects;
        for (GameObject* object : (window ? window : view)->Objects)
            objects.push_back(object);
        return objects;
    }
    // The average of the bounds' centres of the graphics in their layer's coordinates.
    static Vell::Vector2 CentreOf(const std::vector<Vell::Graphic*>& graphics)
    {
        Vell::Vector2 sum(0.0f, 0.0f);
        for (Vell::Graphic* graphic : graphics) {
            Vell::Matrix32 local;
            graphic->GetLocalTransform(local);
            sum += local.TransformPoint(GetActorBounds(*graphic).GetCenter());
        }
        return sum / static_cast<float>(graphics.size());
    }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    Vell::Image* g0 = nullptr;
    Vell::Image* g1 = nullptr;
    Vell::Image* g2 = nullptr;
};

// Test that a paste adds copies of the copied objects (class and properties), selected, keeping
// their shape with its centre under the mouse, as one action whose undo removes them and whose redo
// brings them back unselected; a second paste gives a second, independent set.
TEST_F(ClipboardTest, CopiesPasteCentredUnderTheMouse)
{
    Click(100, 100);
    Click(300, 100, true);
    State().Copy();
    ASSERT_NE(frame.clipboard, nullptr);
    Hover(250, 320);
    State().Paste();
    ASSERT_EQ(view->Objects.GetCount(), 5u);
    GameObject* pastedA = view->Objects.GetAt(3);
    GameObject* pastedC = view->Objects.GetAt(4);
    EXPECT_EQ(pastedA->GetClassInfo(), a->GetClassInfo());
    EXPECT_EQ(pastedA->GetName(), "A");
    EXPECT_EQ(pastedC->GetClassInfo(), c->GetClassInfo());
    EXPECT_EQ(Selected(), (std::vector<GameObject*>{pastedA, pastedC}));
    EXPECT_EQ((pastedA->GetWorldPosition() + pastedC->GetWorldPosition()) * 0.5f, Vell::Vector2(250.0f, 320.0f));
    EXPECT_EQ(pastedC->GetWorldPosition() - pastedA->GetWorldPosition(), c->GetWorldPosition() - a->GetWorldPosition());
    EXPECT_EQ(pastedA->GetParentScene(), view->MainLayer->GetGameObjects());
    ASSERT_EQ(History().GetCount(), 1u);

    History().Undo();
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a, b, c}));
    EXPECT_EQ(pastedA->GetParentScene(), nullptr);
    History().Redo();
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a, b, c, pastedA, pastedC}));
    EXPECT_TRUE(Selected().empty());

    State().Paste();
    ASSERT_EQ(view->Objects.GetCount(), 7u);
    EXPECT_NE(view->Objects.GetAt(5), pastedA);
    EXPECT_EQ(History().GetCount(), 2u);
}

// Test that a copy made in one level pastes into another: objects join its Objects, graphics the
// front of its active layer, centred under that view's mouse.
TEST_F(ClipboardTest, ACopyPastesIntoAnotherLevel)
{
    other = MakeView(wxPoint(500, 0));
    Click(200, 150);
    State().Copy();
    Hover(60, 70, other);
    State(other).Paste();
    ASSERT_EQ(other->Objects.GetCount(), 1u);
    GameObject* crab = other->Objects.GetAt(0);
    EXPECT_NE(Vell::DynamicCast<Crab>(crab), nullptr);
    EXPECT_EQ(crab->GetWorldPosition(), Vell::Vector2(60.0f, 70.0f));
    EXPECT_EQ(other->GetHistory().GetCount(), 1u);
    EXPECT_EQ(History().GetCount(), 0u);

    Click(140, 270);
    ASSERT_EQ(view->SelectedGraphics, std::vector<Vell::Graphic*>{g1});
    State().Copy();
    State(other).Paste();
    Layer* target = other->GetActiveLayer();
    ASSERT_EQ(target, other->MainLayer);
    ASSERT_EQ(target->GetLevelGraphics()->GetChildren().GetCount(), 1u);
    auto* pasted = Vell::DynamicCast<Vell::Graphic>(target->GetLevelGraphics()->GetChildren().GetAt(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetSize(), g1->GetSize());
    EXPECT_EQ(CentreOf({pasted}), Vell::Vector2(60.0f, 70.0f));
    EXPECT_EQ(other->SelectedGraphics, std::vector<Vell::Graphic*>{pasted});
    EXPECT_EQ(other->GraphicsLayer, target);
    // The pasted graphic left the object selection behind.
    EXPECT_TRUE(Selected(other).empty());
}

// Test that pasted graphics go to the front of the active layer, whatever layer they came from,
// the last one of the clipboard at the very front, centred together under the mouse; undoing the
// paste removes them and clears the graphics selection, and redoing puts them back unselected.
TEST_F(ClipboardTest, PastedGraphicsGoToTheFrontOfTheActiveLayer)
{
    Click(40, 270);
    Click(240, 270, true);
    ASSERT_EQ(view->SelectedGraphics, (std::vector<Vell::Graphic*>{g0, g2}));
    State().Copy();
    view->SetActiveLayer(view->MainLayer);
    Hover(300, 200);
    State().Paste();
    const std::vector<Vell::Actor*> children = Children(view->MainLayer);
    ASSERT_EQ(children.size(), 2u);
    auto* copyOfG0 = Vell::DynamicCast<Vell::Graphic>(children[1]);
    auto* copyOfG2 = Vell::DynamicCast<Vell::Graphic>(children[0]);
    EXPECT_EQ(view->SelectedGraphics, (std::vector<Vell::Graphic*>{copyOfG0, copyOfG2}));
    EXPECT_EQ(copyOfG2->GetPosition() - copyOfG0->GetPosition(), g2->GetPosition() - g0->GetPosition());
    EXPECT_EQ(CentreOf({copyOfG0, copyOfG2}), Vell::Vector2(300.0f, 200.0f));

    frame.Populate(copyOfG2);
    History().Undo();
    EXPECT_TRUE(Children(view->MainLayer).empty());
    EXPECT_TRUE(view->SelectedGraphics.empty());
    EXPECT_EQ(view->GraphicsLayer, nullptr);
    EXPECT_EQ(frame.shown, nullptr);
    History().Redo();
    EXPECT_EQ(Children(view->MainLayer), children);
    EXPECT_TRUE(view->SelectedGraphics.empty());
}

// Test that a deletion takes objects and graphics out as one action whose undo puts each back at
// its index (objects selected again, graphics not, the visuals in their order) and whose redo takes
// them out again.
TEST_F(ClipboardTest, DeletionsComeBackAtTheirIndices)
{
    Click(100, 100);
    Click(300, 100, true);
    Key(wxEVT_KEY_DOWN, EditObjectState::kDeleteKey);
    EXPECT_EQ(Objects(), std::vector<GameObject*>{b});
    EXPECT_EQ(frame.shown, nullptr);
    ASSERT_EQ(History().GetCount(), 1u);
    History().Undo();
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a, b, c}));
    EXPECT_EQ(Selected(), (std::vector<GameObject*>{a, c}));
    // The visuals' front-to-back order follows Objects backwards.
    const Vell::ActorCollection& visuals = view->MainLayer->GetGameObjects()->GetChildren();
    ASSERT_EQ(visuals.GetCount(), 3u);
    EXPECT_EQ(visuals.GetAt(0), c->GetVisual());
    EXPECT_EQ(visuals.GetAt(1), b->GetVisual());
    EXPECT_EQ(visuals.GetAt(2), a->GetVisual());
    History().Redo();
    EXPECT_EQ(Objects(), std::vector<GameObject*>{b});

    Click(140, 270);
    State().DeleteSelection();
    EXPECT_EQ(Children(Front()), (std::vector<Vell::Actor*>{g2, g0}));
    EXPECT_TRUE(view->SelectedGraphics.empty());
    History().Undo();
    EXPECT_EQ(Children(Front()), (std::vector<Vell::Actor*>{g2, g1, g0}));
    EXPECT_TRUE(view->SelectedGraphics.empty());
    History().Redo();
    EXPECT_EQ(Children(Front()), (std::vector<Vell::Actor*>{g2, g0}));
}

// Test that cut is a copy and a deletion: one action, whose undo leaves the clipboard as the cut
// wrote it; a copy of nothing leaves the clipboard alone; a deletion of nothing records an action
// that changes nothing; a paste without a clipboard or without an active layer does nothing.
TEST_F(ClipboardTest, CutCopyAndDeleteAtTheEdges)
{
    State().Paste();
    EXPECT_EQ(History().GetCount(), 0u);

    Click(200, 150);
    State().Cut();
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a, c}));
    ASSERT_EQ(History().GetCount(), 1u);
    Vell::MemoryStream* written = frame.clipboard.get();
    auto content = [&] {
        return TestSupport::StreamText(*written);
    };
    const std::string bytes = content();
    History().Undo();
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a, b, c}));
    EXPECT_EQ(frame.clipboard.get(), written);

    State().ClearSelection();
    State().Copy();
    EXPECT_EQ(frame.clipboard.get(), written);
    EXPECT_EQ(content(), bytes);

    State().DeleteSelection();
    EXPECT_EQ(History().GetCount(), 1u) << "the undone cut went with the new record";
    History().Undo();
    History().Redo();
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a, b, c}));

    view->ActiveLayerIndex = -1;
    State().Paste();
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(view->Objects.GetCount(), 3u);
}

// Test that undo and redo of a deletion while a placement prototype is shown at the front of the
// layer put the graphics back where they were among the level's own graphics: the prototype is out
// of the level while the action runs.
TEST_F(ClipboardTest, AShownPrototypeDoesNotShiftRestoredGraphics)
{
    Click(140, 270);
    State().DeleteSelection();
    view->SetActiveLayer(Front());
    view->SetState(CreateNewGraphicState(view, "GradientCircle"));
    Hover(400, 320);
    Vell::Actor* prototype = view->GetPlacementPrototype();
    ASSERT_NE(prototype, nullptr);
    ASSERT_EQ(Children(Front()), (std::vector<Vell::Actor*>{prototype, g2, g0}));

    History().Undo();
    EXPECT_EQ(Children(Front()), (std::vector<Vell::Actor*>{prototype, g2, g1, g0}));
    History().Redo();
    EXPECT_EQ(Children(Front()), (std::vector<Vell::Actor*>{prototype, g2, g0}));
    History().Undo();
    view->SetState(CreateDefaultState(view));
    EXPECT_EQ(Children(Front()), (std::vector<Vell::Actor*>{g2, g1, g0}));
}

// Test that a paste whose copied graphic's scene was damaged since the copy is refused whole with a
// message naming the file, the level as it was (no graphic, no record, the selection kept); once the
// file is mended the same clipboard pastes. Reading it outside any guard once ended the editor.
TEST_F(ClipboardTest, AGraphicWhoseSceneWasDamagedSinceTheCopyIsNotPasted)
{
    const std::string file = "Data/LandscapeElements/Copied.scene";
    const std::string scene = EditorTest::ReadFile(std::string(VELL_SAMPLE_PROJECT_DIR) + "/Data/LandscapeElements/SunRays.scene");
    const EditorTest::TemporaryProjectFile copied(file, scene);
    Vell::Graphic* placed = CreateLevelGraphic("Copied.scene").release();
    Front()->GetLevelGraphics()->GetChildren().InsertAt(0, placed);
    view->SelectedGraphics = {placed};
    view->GraphicsLayer = Front();
    State().Copy();

    EditorTest::ProjectRoot::Get().Put(file, "\x89PNG\r\n\x1a\nno scene");
    State().Paste();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_NE(desktop.messages[0].Text.find("Copied.scene"), std::string::npos) << desktop.messages[0].Text;
    EXPECT_TRUE(Children(view->MainLayer).empty());
    EXPECT_EQ(view->SelectedGraphics, std::vector<Vell::Graphic*>{placed});
    EXPECT_EQ(History().GetCount(), 0u);

    EditorTest::ProjectRoot::Get().Put(file, scene);
    State().Paste();
    EXPECT_EQ(desktop.messages.size(), 1u);
    ASSERT_EQ(Children(view->MainLayer).size(), 1u);
    EXPECT_EQ(Vell::DynamicCast<Vell::Graphic>(Children(view->MainLayer)[0])->GetSource(), "Copied.scene");
    EXPECT_EQ(History().GetCount(), 1u);
}

// Test that a deletion's action owns what it took out: the records, done or undone, and the view
// go without leaving an item behind or deleting one twice (the memory report and the sanitizers
// watch this).
TEST_F(ClipboardTest, RecordsOwnWhatIsOutOfTheLevel)
{
    Click(100, 100);
    State().Copy();
    State().Paste();
    Click(200, 150);
    Click(140, 270);
    Key(wxEVT_KEY_DOWN, EditObjectState::kDeleteKey);
    History().Undo();
    History().Undo();
    // The push discards the undone deletion (whose graphic is back in the level) and the undone
    // paste (which owns its object); the new record owns c until the view goes.
    Click(300, 100);
    State().DeleteSelection();
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a, b}));
}

} // namespace
