// EditorState: the current interaction mode of a level view. The view hands it every mouse, key
// and popup-menu event (except while the space bar pans the view), tells it when the active layer
// changes, and lets it draw its markers over the level. The base does nothing in every handler.
//
// A state changes the mode by handing a new state to EditorWindow::SetState, which deletes the
// current state, the caller included: a handler that switches touches none of its own fields
// afterwards.
//
// The view starts with the default state, which the object-selection mode registers
// (SetDefaultStateFactory); until one is registered the default is a plain EditorState. The tools
// pane makes the placement and painting modes through the three factory functions below, each
// defined beside its state.
#pragma once

#include "Vector2.h"

#include <cstdint>
#include <string>

class EditorWindow;
class Layer;
class TileGrid;
class wxCommandEvent;
class wxKeyEvent;
class wxMouseEvent;

class EditorState {
public:
    explicit EditorState(EditorWindow* window) : Window(window) {}
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;
    virtual ~EditorState();

    virtual void OnEnter();
    virtual void OnMouseDown(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnMotion(wxMouseEvent& event);
    virtual void OnEnterWindow(wxMouseEvent& event);
    virtual void OnLeaveWindow(wxMouseEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    // An item of a popup menu this state opened; the item's id is the event's.
    virtual void OnMenuCommand(wxCommandEvent& event);
    virtual void OnActiveLayerChanged();
    // Once per paint, after the layers, inside the renderer's frame, in world coordinates.
    virtual void DrawOverlay();
    // Whether the state shows something where the pointer is (a placement's preview, a brush's
    // outline): then a mere move of the pointer changes the picture. The base shows nothing there.
    virtual bool ShowsPointer() const;

    EditorWindow* GetWindow() const { return Window; }
    // The view's active layer, or null.
    Layer* GetActiveLayer() const;
    // The world point under the window pixel at the current zoom and scroll.
    Vell::Vector2 ScreenToWorld(int x, int y) const;
    // The point under the window pixel in the coordinates of the layer (null: the active layer,
    // which must then exist), as the view showed that layer when it last drew it.
    Vell::Vector2 ScreenToLayer(int x, int y, Layer* layer) const;
    // A point of the active layer (which must exist) in world coordinates.
    Vell::Vector2 LayerToWorld(const Vell::Vector2& point) const;
    // The active layer's tile grid; null without an active layer or grid.
    TileGrid* GetActiveTileGrid() const;
    // The active layer's tile size in world units; 0 without an active layer.
    float GetActiveTileSize() const;

protected:
    // Ends a placement or painting tool (the user's right click): the tools pane releases its
    // pickers and the view returns to its default state, which deletes this one.
    void LeaveTool();

    EditorWindow* const Window;
};

// Makes the state a new view starts with.
using EditorStateFactory = EditorState* (*)(EditorWindow* window);
// Registered once by the object-selection mode, at static initialisation.
void SetDefaultStateFactory(EditorStateFactory factory);
// A new default state for the view: the registered factory's, else a plain EditorState.
EditorState* CreateDefaultState(EditorWindow* window);

// The tools pane's factories; each result goes straight to EditorWindow::SetState. Defined with
// the painting and placement states. tileset 0 erases.
EditorState* CreateEditTilesetState(EditorWindow* window, std::uint8_t tileset);
EditorState* CreateNewObjectState(EditorWindow* window, const std::string& className);
EditorState* CreateNewGraphicState(EditorWindow* window, const std::string& graphicName);
