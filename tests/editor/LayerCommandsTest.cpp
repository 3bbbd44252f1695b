// The layer commands on a real view: add, duplicate, delete, reorder and shrink, each one action
// that undo and redo replay; the layers pane's rows and selection and the property grid follow.
#include "EditingTestSupport.h"
#include "LayerCommands.h"
#include "NewGraphicState.h"
#include "ShrinkUnusedSpaceAction.h"

#include "GradientCircle.h"
#include "Layer.h"
#include "Scene.h"
#include "TileGrid.h"
#include "StreamText.h"

#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EditorTest::NoButton;
using EditorTest::SendMouse;
using Vell::IntAabb2;

class LayerCommandsTest : public EditorTest::EditingFixture {
protected:
    // A new level and layers "A", "B", ... after its main layer (layer 0).
    EditorWindow& MakeLevel(int extraLayers)
    {
        EditorWindow& view = MakeView();
        for (int i = 0; i < extraLayers; ++i) {
            desktop.textAnswers.push_back(std::string(1, static_cast<char>('A' + i)));
            NewLayer(view);
        }
        view.History->Clear();
        return view;
    }
    static std::vector<std::string> Names(const EditorWindow& view)
    {
        std::vector<std::string> names;
        for (int i = 0; i < view.GetLayerCount(); ++i)
            names.push_back(view.GetLayerAt(i)->GetName());
        return names;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> names;
        for (const LayerListRow& row : frame.layerRows)
            names.push_back(row.Name);
        return names;
    }
    static GradientCircle* AddCircle(Layer& layer)
    {
        auto* circle = new GradientCircle;
        layer.GetLevelGraphics()->GetChildren().Add(circle);
        return circle;
    }
};

// Test New layer: the name proposed is "Layer N" with N the number of layers + 1; the layer is
// appended, active, shown and without a grid, tiles of 512; undo takes it out and the active
// index stays within the layers left; redo puts the same layer back.
TEST_F(LayerCommandsTest, NewLayerAppendsANamedLayer)
{
    EditorWindow& view = MakeLevel(2);
    desktop.textAnswers.push_back(std::string("Rocks"));
    NewLayer(view);
    ASSERT_EQ(desktop.prompts.size(), 3u);
    EXPECT_EQ(desktop.prompts.back().Message, "Layer name:");
    EXPECT_EQ(desktop.prompts.back().Caption, "New layer");
    EXPECT_EQ(desktop.prompts.back().Proposed, "Layer 4");

    ASSERT_EQ(view.GetLayerCount(), 4);
    Layer* layer = view.GetLayerAt(3);
    EXPECT_EQ(layer->GetName(), "Rocks");
    EXPECT_EQ(layer->GetTileGrid(), nullptr);
    EXPECT_FLOAT_EQ(layer->GetTileSize(), 512.0f);
    EXPECT_FALSE(layer->Main);
    EXPECT_EQ(view.ActiveLayerIndex, 3);
    EXPECT_EQ(frame.selectedRow, 3);
    EXPECT_EQ(frame.shown, layer);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Main layer", "A", "B", "Rocks"}));
    EXPECT_EQ(view.History->GetCount(), 1u);

    view.History->Undo();
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Main layer", "A", "B"}));
    EXPECT_EQ(view.ActiveLayerIndex, 2);
    EXPECT_EQ(frame.selectedRow, 2);
    view.History->Redo();
    EXPECT_EQ(view.GetLayerAt(3), layer);
    EXPECT_EQ(view.ActiveLayerIndex, 3);

    // An empty or cancelled answer adds nothing and records nothing.
    desktop.textAnswers.push_back(std::string());
    desktop.textAnswers.push_back(std::nullopt);
    NewLayer(view);
    NewLayer(view);
    EXPECT_EQ(view.GetLayerCount(), 4);
    EXPECT_EQ(view.History->GetCount(), 1u);
}

// Test Duplicate layer: a copy named "<name> copy" at the end, active, not main, not locked, with
// its own copies of the level graphics and the grid; a placement prototype shown in the layer is
// not copied and stays where it was.
TEST_F(LayerCommandsTest, DuplicateLayerCopiesGraphicsButNotThePrototype)
{
    EditorWindow& view = MakeLevel(1);
    Layer& main = *view.MainLayer;
    main.Locked = true;
    GradientCircle* circle = AddCircle(main);
    circle->SetRadius(1000.0f);
    view.SetActiveLayer(&main);
    view.SetState(CreateNewGraphicState(&view, "OcclusionCircle"));
    SendMouse(view, wxEVT_MOTION, wxPoint(300, 300), NoButton);
    auto* placement = static_cast<NewGraphicState*>(view.State);
    ASSERT_TRUE(placement->IsShown());
    ASSERT_EQ(main.GetLevelGraphics()->GetChildren().GetCount(), 2u);

    DuplicateLayer(view);
    ASSERT_EQ(view.GetLayerCount(), 3);
    Layer* copy = view.GetLayerAt(2);
    EXPECT_EQ(copy->GetName(), "Main layer copy");
    EXPECT_FALSE(copy->Main);
    EXPECT_FALSE(copy->Locked);
    ASSERT_NE(copy->GetTileGrid(), nullptr);
    EXPECT_EQ(copy->GetTileRect(), main.GetTileRect());
    // The copy holds a copy of the circle alone; the prototype then followed the active layer
    // onto the copy, in front.
    const Vell::ActorCollection& graphics = copy->GetLevelGraphics()->GetChildren();
    ASSERT_EQ(graphics.GetCount(), 2u);
    EXPECT_EQ(graphics.GetAt(0), placement->GetPrototype());
    auto* copied = Vell::DynamicCast<GradientCircle>(graphics.GetAt(1));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, circle);
    EXPECT_FLOAT_EQ(copied->GetRadius(), 1000.0f);
    EXPECT_EQ(main.GetLevelGraphics()->GetChildren().GetCount(), 1u);
    EXPECT_EQ(view.ActiveLayerIndex, 2);

    view.History->Undo();
    EXPECT_EQ(view.GetLayerCount(), 2);
    EXPECT_EQ(placement->GetPrototype()->GetParent(), view.GetActiveLayer()->GetLevelGraphics());
    view.History->Redo();
    EXPECT_EQ(view.GetLayerAt(2), copy);
}

// Test Delete layer: layer 2 of 4, shown in the property grid, goes; the grid shows the new layer
// 2; undo puts the same layer back at index 2. The main layer and the only layer are refused
// with the message and nothing recorded.
TEST_F(LayerCommandsTest, DeleteLayerAndItsUndo)
{
    EditorWindow& view = MakeLevel(3);
    Layer* deleted = view.GetLayerAt(2);
    view.SetActiveLayer(deleted);
    frame.Populate(deleted);
    DeleteLayer(view);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Main layer", "A", "C"}));
    EXPECT_EQ(view.ActiveLayerIndex, 2);
    EXPECT_EQ(frame.selectedRow, 2);
    EXPECT_EQ(frame.shown, view.GetLayerAt(2));
    EXPECT_EQ(Rows(), Names(view));

    view.History->Undo();
    EXPECT_EQ(view.GetLayerAt(2), deleted);
    EXPECT_EQ(view.ActiveLayerIndex, 2);
    EXPECT_EQ(frame.shown, deleted);
    view.History->Redo();
    EXPECT_EQ(view.GetLayerCount(), 3);

    view.SetActiveLayer(view.MainLayer);
    DeleteLayer(view);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Can't delete main layer");
    EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
    EXPECT_EQ(desktop.messages[0].Style, wxOK | wxICON_ERROR);
    EXPECT_EQ(view.GetLayerCount(), 3);
    EXPECT_EQ(view.History->GetCount(), 1u);
}

TEST_F(LayerCommandsTest, TheOnlyLayerIsNeverDeleted)
{
    EditorWindow& view = MakeLevel(0);
    view.MainLayer->Main = false;
    DeleteLayer(view);
    EXPECT_EQ(view.GetLayerCount(), 1);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Can't delete main layer");
    view.MainLayer->Main = true;
}

// Test that deleting a layer whose level graphic the property grid shows (and the graphics
// selection holds) clears the grid and the selection, so the deleted graphic is no longer
// editable; undoing a new layer does the same.
TEST_F(LayerCommandsTest, DeletingALayerClearsTheGridShowingItsGraphic)
{
    EditorWindow& view = MakeLevel(2);
    Layer* layer = view.GetLayerAt(1);
    GradientCircle* circle = AddCircle(*layer);
    view.SetActiveLayer(layer);
    view.SelectedGraphics.push_back(circle);
    view.GraphicsLayer = layer;
    frame.Populate(circle);
    DeleteLayer(view);
    EXPECT_EQ(frame.shown, nullptr);
    EXPECT_TRUE(view.SelectedGraphics.empty());
    EXPECT_EQ(view.GraphicsLayer, nullptr);

    // A graphic of another layer stays shown.
    GradientCircle* other = AddCircle(*view.MainLayer);
    view.History->Undo();
    view.SetActiveLayer(layer);
    frame.Populate(other);
    DeleteLayer(view);
    EXPECT_EQ(frame.shown, other);

    desktop.textAnswers.push_back(std::string("Fresh"));
    NewLayer(view);
    frame.Populate(AddCircle(*view.GetActiveLayer()));
    view.History->Undo();
    EXPECT_EQ(frame.shown, nullptr);
}

// Test moving layers: up is towards index 0; a hidden layer that moves is shown again; the first
// layer up and the last down record nothing; undo and redo swap back and forth with the moved
// layer active and shown.
TEST_F(LayerCommandsTest, MoveLayerUpAndDown)
{
    EditorWindow& view = MakeLevel(2);
    view.Layers->GetChildren().SetItemDisabled(2, true);
    view.SetActiveLayer(view.GetLayerAt(2));
    MoveLayerUp(view);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Main layer", "B", "A"}));
    EXPECT_TRUE(view.IsLayerVisible(1));
    EXPECT_EQ(view.ActiveLayerIndex, 1);
    EXPECT_EQ(frame.selectedRow, 1);
    EXPECT_EQ(frame.shown, view.GetLayerAt(1));
    EXPECT_EQ(Rows(), Names(view));

    MoveLayerUp(view);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"B", "Main layer", "A"}));
    MoveLayerUp(view);
    EXPECT_EQ(view.History->GetCount(), 2u);

    view.History->Undo();
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Main layer", "B", "A"}));
    EXPECT_EQ(view.ActiveLayerIndex, 1);
    EXPECT_EQ(frame.shown, view.GetLayerAt(1));
    view.History->Redo();
    EXPECT_EQ(view.ActiveLayerIndex, 0);

    view.SetActiveLayer(view.GetLayerAt(2));
    MoveLayerDown(view);
    EXPECT_EQ(view.History->GetCount(), 2u);
    view.SetActiveLayer(view.GetLayerAt(0));
    MoveLayerDown(view);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Main layer", "B", "A"}));
    EXPECT_EQ(view.ActiveLayerIndex, 1);
    view.History->Undo();
    EXPECT_EQ(Names(view), (std::vector<std::string>{"B", "Main layer", "A"}));
    EXPECT_EQ(view.ActiveLayerIndex, 0);
}

// Paints terrain point (x, y) of the layer's grid with a tileset, as a paint step does.
void PaintPoint(Layer& layer, int x, int y, std::uint8_t tileset)
{
    const Vell::IntVector2 offset = layer.GetTileGrid()->GetCellOffset();
    layer.GetTileGrid()->FillTerrain(x - offset.X, y - offset.Y, x - offset.X, y - offset.Y, tileset, true);
}

// Test the rectangle Shrink gives a grid: the used cells, a border of at least one cell, edges
// on multiples of 4, clipped to the old rectangle; empty without tiles.
TEST_F(LayerCommandsTest, ShrunkRectangles)
{
    struct Row {
        IntAabb2 rect;
        std::vector<Vell::IntVector2> cells; // cells given a tile
        IntAabb2 shrunk;
    };
    const Row rows[] = {
        {{0, 0, 31, 31}, {{10, 7}}, {8, 4, 11, 11}},
        {{0, 0, 31, 31}, {{31, 31}}, {28, 28, 31, 31}},
        {{0, 0, 31, 31}, {{0, 0}, {5, 9}}, {0, 0, 7, 11}},
        {{-20, -8, 11, 23}, {{-13, -1}}, {-16, -4, -9, 3}},
        {{0, 0, 31, 31}, {}, {1, 1, 0, 0}},
    };
    for (const Row& row : rows) {
        TileGrid grid(row.rect.GetWidth(), row.rect.GetHeight(), 0);
        grid.SetCellOffset(Vell::IntVector2(row.rect.Left, row.rect.Top));
        for (const Vell::IntVector2& cell : row.cells)
            grid.GetCodes(cell.X - row.rect.Left, cell.Y - row.rect.Top)[2] = 0x0301;
        const IntAabb2 shrunk = ShrunkTileRect(grid, row.rect);
        EXPECT_EQ(shrunk, row.shrunk) << shrunk.Left << ", " << shrunk.Top << ", " << shrunk.Right << ", "
                                      << shrunk.Bottom;
    }
}

// Test the command: every layer's grid shrinks to its tiles; a main layer without tiles keeps its
// grid, another layer without tiles loses it; undo gives back the old rectangles with their cells
// (terrain that draws nothing included), redo the shrunk ones.
TEST_F(LayerCommandsTest, ShrinkUnusedSpaceAndItsUndo)
{
    EditorWindow& view = MakeLevel(2);
    Layer& main = *view.MainLayer;
    Layer& tiled = *view.GetLayerAt(1);
    Layer& empty = *view.GetLayerAt(2);
    tiled.SetTileRect(IntAabb2(-16, 0, 47, 31));
    PaintPoint(tiled, 10, 7, 1);
    // Terrain in the last column is never a corner and draws nothing.
    tiled.GetTileGrid()->GetTerrainRow(20)[63] = 2;
    empty.SetTileRect(IntAabb2(0, 0, 15, 15));
    const auto text = [](Layer& layer) {
        Vell::MemoryStream stream;
        layer.Save(stream);
        return TestSupport::StreamText(stream);
    };
    const std::string tiledBefore = text(tiled);

    ShrinkUnusedSpace(view);
    ASSERT_EQ(view.History->GetCount(), 1u);
    EXPECT_EQ(main.GetTileRect(), IntAabb2(0, 0, 31, 31));
    EXPECT_NE(main.GetTileGrid(), nullptr);
    // Point (10, 7) colours cells (10, 7) to (11, 8).
    EXPECT_EQ(tiled.GetTileRect(), IntAabb2(8, 4, 15, 11));
    EXPECT_EQ(empty.GetTileGrid(), nullptr);
    EXPECT_EQ(empty.GetTileRect(), IntAabb2(1, 1, 0, 0));
    const std::string tiledAfter = text(tiled);

    view.History->Undo();
    EXPECT_EQ(text(tiled), tiledBefore);
    ASSERT_NE(empty.GetTileGrid(), nullptr);
    EXPECT_EQ(empty.GetTileRect(), IntAabb2(0, 0, 15, 15));
    view.History->Redo();
    EXPECT_EQ(text(tiled), tiledAfter);
    EXPECT_EQ(empty.GetTileGrid(), nullptr);
}

} // namespace
