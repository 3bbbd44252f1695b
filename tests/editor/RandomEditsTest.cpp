// A randomised run of edits on the sample level through a real view: tile strokes with every brush
// and tileset (growing grids), placed objects and graphics, layer commands, selections, drags,
// cut, copy, paste and delete, all driven by mouse and key events or the commands the panes call.
// Undoing every action gives back the level file saved before, byte for byte; redoing every action
// gives back the one saved after.
#include "EditObjectState.h"
#include "EditingTestSupport.h"
#include "LayerCommands.h"
#include "LevelFile.h"
#include "SampleLevels.h"

#include "GameRandom.h"
#include "Layer.h"
#include "MemoryStream.h"
#include "Scene.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using EditorTest::LeftButton;
using EditorTest::NoButton;
using EditorTest::RightButton;
using EditorTest::SendMouse;

const std::string kSampleLevel = std::string(VELL_SAMPLE_PROJECT_DIR) + "/Data/Levels/Reef.lml";
constexpr int kEdits = 300;

class RandomEditsTest : public EditorTest::EditingFixture {
protected:
    // The level as the file holds it (a placement prototype left out).
    static std::string LevelText(EditorWindow& view)
    {
        // The removal object exists only inside this block, so the placement prototype is left out
        // just while WriteLevel runs. The text is read after the block ends.
        Vell::MemoryStream stream;
        {
            PrototypeRemoval removal(view);
            WriteLevel(stream, view.GetLayerList(), view.Objects);
        }
        return TestSupport::StreamText(stream);
    }

    // Both bounds are inclusive, so Uniform(0, 3) yields 0, 1, 2 or 3. Each call builds a fresh
    // distribution but draws from the one shared generator, which keeps the whole run
    // reproducible.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    wxPoint AnyPixel() { return wxPoint(Uniform(0, 1199), Uniform(0, 839)); }
    void Log(const std::string& what) { log << what << "\n"; }

    // Draws with a random tileset (0 to 3) and brush size (0 to 2) on the active layer. It does
    // nothing when no layer is active.
    void Stroke(EditorWindow& view)
    {
        Layer* layer = view.GetActiveLayer();
        if (!layer)
            return;
        const int tileset = Uniform(0, 3);
        frame.brushSize = Uniform(0, 2);
        view.SetState(CreateEditTilesetState(&view, static_cast<std::uint8_t>(tileset)));
        const Vell::IntAabb2 rect = layer->GetTileRect();
        // The start vertex may fall up to six vertices outside the layer's tile rectangle on any
        // side, so some strokes land beyond the current grid.
        int vx = Uniform(rect.Left - 6, rect.Right + 6);
        int vy = Uniform(rect.Top - 6, rect.Bottom + 6);
        Log("stroke tileset " + std::to_string(tileset) + " brush " + std::to_string(frame.brushSize) + " at " +
            std::to_string(vx) + ", " + std::to_string(vy) + " on " + layer->GetName());
        SendMouse(view, wxEVT_MOTION, PixelOfVertex(view, *layer, vx, vy), NoButton);
        SendMouse(view, wxEVT_LEFT_DOWN, PixelOfVertex(view, *layer, vx, vy), LeftButton);
        // Zero to four extra motions, each moving at most one vertex along each axis, so a stroke
        // covers a short wandering run of vertices.
        for (int step = Uniform(0, 4); step > 0; --step) {
            vx += Uniform(-1, 1);
            vy += Uniform(-1, 1);
            SendMouse(view, wxEVT_MOTION, PixelOfVertex(view, *layer, vx, vy), LeftButton);
        }
        SendMouse(view, wxEVT_LEFT_UP, PixelOfVertex(view, *layer, vx, vy), NoButton);
        // The right press after the release leaves the tileset state, as PlaceCopies does for
        // placement.
        SendMouse(view, wxEVT_RIGHT_DOWN, PixelOfVertex(view, *layer, vx, vy), RightButton);
    }

    void PlaceObject(EditorWindow& view)
    {
        const std::vector<std::string>& names = PlaceableClassNames();
        const std::string& name = names[static_cast<std::size_t>(Uniform(0, static_cast<int>(names.size()) - 1))];
        Log("place " + name);
        PlaceCopies(view, CreateNewObjectState(&view, name), Uniform(1, 3));
    }

    // Installs the placement state, places copies at random places and leaves with a right press.
    void PlaceCopies(EditorWindow& view, EditorState* placement, int count)
    {
        // Each copy is a motion, a press and a release at the same pixel, so every click lands
        // where the pointer was moved.
        view.SetState(placement);
        for (; count > 0; --count) {
            const wxPoint at = AnyPixel();
            SendMouse(view, wxEVT_MOTION, at, NoButton);
            SendMouse(view, wxEVT_LEFT_DOWN, at, LeftButton);
            SendMouse(view, wxEVT_LEFT_UP, at, NoButton);
        }
        SendMouse(view, wxEVT_RIGHT_DOWN, AnyPixel(), RightButton);
    }

    void PlaceGraphic(EditorWindow& view)
    {
        static const char* const kinds[] = {"GradientCircle", "OcclusionCircle", "ReefCorner.scene", "Coral01.png",
                                            "Kelp01.png"};
        // Uniform(0, 4) spans exactly the five entries of kinds.
        const char* name = kinds[Uniform(0, 4)];
        Log(std::string("place graphic ") + name);
        PlaceCopies(view, CreateNewGraphicState(&view, name), Uniform(1, 2));
    }

    void LayerCommand(EditorWindow& view)
    {
        // Seven equally likely cases; case 6 falls to the default, which activates a random layer.
        switch (Uniform(0, 6)) {
        case 0:
            Log("new layer");
            // The answer is queued before NewLayer runs, so a name is ready for it; the suffix
            // ranges from 1 to 99.
            desktop.textAnswers.push_back("Layer " + std::to_string(Uniform(1, 99)));
            NewLayer(view);
            break;
        case 1:
            Log("duplicate layer");
            DuplicateLayer(view);
            break;
        case 2:
            Log("delete layer");
            DeleteLayer(view);
            break;
        case 3:
            Log("layer up");
            MoveLayerUp(view);
            break;
        case 4:
            Log("layer down");
            MoveLayerDown(view);
            break;
        case 5:
            Log("shrink");
            ShrinkUnusedSpace(view);
            break;
        default:
            Log("activate layer");
            view.SetActiveLayer(view.GetLayerAt(Uniform(0, view.GetLayerCount() - 1)));
            break;
        }
    }

    void Select(EditorWindow& view)
    {
        view.SetState(CreateDefaultState(&view));
        auto* state = dynamic_cast<EditObjectState*>(view.State);
        // A failed ASSERT here returns only from Select; the test loop checks HasFatalFailure
        // after each edit and stops there.
        ASSERT_NE(state, nullptr);
        view.GetLayers()->Update(0);
        const wxPoint from = AnyPixel();
        const wxPoint to(from.x + Uniform(-200, 200), from.y + Uniform(-200, 200));
        // Ctrl is held one time in four, when the draw is 0 of 0 to 3.
        const bool ctrl = Uniform(0, 3) == 0;
        // Clicks and drags take two of the seven values each; copy-paste, cut and delete take one
        // each.
        switch (Uniform(0, 6)) {
        case 0:
        case 1:
            Log("click");
            SendMouse(view, wxEVT_LEFT_DOWN, from, LeftButton, ctrl);
            SendMouse(view, wxEVT_LEFT_UP, from, NoButton, ctrl);
            break;
        case 2:
        case 3:
            Log("drag or band");
            SendMouse(view, wxEVT_LEFT_DOWN, from, LeftButton, ctrl);
            // Four motions at quarter steps, using integer arithmetic that truncates toward zero.
            // For example, with from.x 100 and to.x -50, step 1 gives 100 + (-150) * 1 / 4 = 63.
            for (int step = 1; step <= 4; ++step)
                SendMouse(view, wxEVT_MOTION,
                          wxPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4),
                          LeftButton);
            // Only the press carries Ctrl; the motions and the release never do.
            SendMouse(view, wxEVT_LEFT_UP, to, NoButton);
            break;
        case 4:
            Log("copy, paste");
            state->Copy();
            SendMouse(view, wxEVT_MOTION, to, NoButton);
            state->Paste();
            break;
        case 5:
            Log("cut");
            state->Cut();
            break;
        default:
            Log("delete");
            EditorTest::SendKey(view, wxEVT_KEY_DOWN, EditObjectState::kDeleteKey);
            break;
        }
        // A drag ends in the default state again.
        if (!dynamic_cast<EditObjectState*>(view.State))
            view.SetState(CreateDefaultState(&view));
    }

    // The fixed seed makes every run replay the same edits, so a failure message's log describes a
    // sequence that can be reproduced.
    std::mt19937 random{20261212u};
    std::ostringstream log;
};

// Test that a few hundred random edits of every kind, all undone, give back the file saved before
// them, and all redone, the file saved after them.
TEST_F(RandomEditsTest, UndoAllAndRedoAllGiveBackTheSavedFiles)
{
    // The sample is copied under a new name so the view loads and saves its own level file.
    EditorTest::ProjectRoot::Get().Put("Data/Levels/Random.lml", EditorTest::ReadFile(kSampleLevel));
    EditorWindow& view = MakeEmptyView();
    ASSERT_TRUE(view.LoadLevel("Data\\Levels\\Random.lml"));
    view.SetZoomIndex(2);
    view.CenterOnLevel();
    const std::string before = LevelText(view);

    for (int edit = 0; edit < kEdits; ++edit) {
        // Weights out of ten: stroke 3, object 1, graphic 1, layer command 2, selection 3.
        switch (Uniform(0, 9)) {
        case 0:
        case 1:
        case 2:
            Stroke(view);
            break;
        case 3:
            PlaceObject(view);
            break;
        case 4:
            PlaceGraphic(view);
            break;
        case 5:
        case 6:
            LayerCommand(view);
            break;
        default:
            Select(view);
            break;
        }
        if (HasFatalFailure())
            return;
    }
    // The view is returned to the default state so the final save and the history count are taken
    // with no edit in progress.
    view.SetState(CreateDefaultState(&view));
    const std::string after = LevelText(view);
    // If the edits had left the file unchanged, the undo and redo checks below would prove
    // nothing.
    ASSERT_NE(after, before);
    const std::size_t actions = view.History->GetCount();
    // With 300 edits, this requires more than 150 recorded actions.
    EXPECT_GT(actions, static_cast<std::size_t>(kEdits / 2));

    while (view.History->CanUndo())
        view.History->Undo();
    // Wrapping == in EXPECT_TRUE keeps both level texts out of the failure message; only the edit
    // log is printed.
    EXPECT_TRUE(LevelText(view) == before) << "undo all differs from the file before; the edits:\n" << log.str();
    while (view.History->CanRedo())
        view.History->Redo();
    EXPECT_TRUE(LevelText(view) == after) << "redo all differs from the file after; the edits:\n" << log.str();
    // Undoing and redoing everything must leave the number of recorded actions as it was.
    EXPECT_EQ(view.History->GetCount(), actions);
}

} // namespace
