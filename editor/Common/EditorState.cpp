/*
 * Implements the base interaction mode: its handlers do nothing and it never shows the pointer.
 * The coordinate and layer queries forward to the owning view. A file-wide function pointer
 * decides which state a view starts with or returns to.
 */
#include "EditorState.h"

#include "EditorWindow.h"
#include "MainFrameServices.h"

#include "Layer.h"

namespace {

// Constant-initialised, so it is null before any dynamic initialisation runs, and a registration
// made during another file's static initialisation is never overwritten.
EditorStateFactory g_defaultFactory = nullptr;

} // namespace

EditorState::~EditorState() = default;

void EditorState::OnEnter() {}
void EditorState::OnMouseDown(wxMouseEvent&) {}
void EditorState::OnLeftUp(wxMouseEvent&) {}
void EditorState::OnMotion(wxMouseEvent&) {}
void EditorState::OnEnterWindow(wxMouseEvent&) {}
void EditorState::OnLeaveWindow(wxMouseEvent&) {}
void EditorState::OnKeyUp(wxKeyEvent&) {}
void EditorState::OnKeyDown(wxKeyEvent&) {}
void EditorState::OnMenuCommand(wxCommandEvent&) {}
void EditorState::OnActiveLayerChanged() {}
void EditorState::DrawOverlay() {}
bool EditorState::ShowsPointer() const { return false; }

Layer* EditorState::GetActiveLayer() const
{
    return Window->GetActiveLayer();
}

Vell::Vector2 EditorState::ScreenToWorld(int x, int y) const
{
    return Window->WindowToWorld(x, y);
}

Vell::Vector2 EditorState::ScreenToLayer(int x, int y, Layer* layer) const
{
    return Window->WindowToLayer(x, y, layer ? layer : GetActiveLayer());
}

Vell::Vector2 EditorState::LayerToWorld(const Vell::Vector2& point) const
{
    return Window->LayerToView(point.X, point.Y, GetActiveLayer());
}

TileGrid* EditorState::GetActiveTileGrid() const
{
    Layer* layer = GetActiveLayer();
    // Both queries accept a missing active layer, unlike the coordinate conversions above, which
    // hand it on to the view.
    return layer ? layer->GetTileGrid() : nullptr;
}

float EditorState::GetActiveTileSize() const
{
    Layer* layer = GetActiveLayer();
    return layer ? layer->GetTileSize() : 0.0f;
}

void EditorState::LeaveTool()
{
    // Pickers are released first: SetState below deletes this state, so nothing may touch its
    // members after that call.
    if (g_mainFrame)
        g_mainFrame->ResetPickers();
    Window->SetState(CreateDefaultState(Window));
}

void SetDefaultStateFactory(EditorStateFactory factory)
{
    g_defaultFactory = factory;
}

EditorState* CreateDefaultState(EditorWindow* window)
{
    return g_defaultFactory ? g_defaultFactory(window) : new EditorState(window);
}
