// DragObjectState: moves the selection with the mouse while the left button is held. The
// default state enters it with the mouse captured: at once on a left press on a level graphic,
// after a move of more than 3 pixels on a game object. It moves the selected level graphics when
// the view's GraphicsLayer is set, else the selected game objects, each keeping its distance to
// the mouse. The release records the whole move as one DragAction and returns to a fresh default
// state.
//
// A drag also ends, the same way, when the view loses the mouse capture or the keyboard focus,
// when the application is deactivated, and when a motion arrives without the left button (its
// release went elsewhere): what moved is recorded, and nothing waits for a release that will
// not come. The space bar does not start panning while a drag holds the mouse. Should the undo
// history change during the drag (an undo or redo from the keyboard), the drag stops at once and
// records nothing more, for the items it holds may have left the level.
#pragma once

#include "EditorState.h"

#include "Vector2.h"

#include <cstddef>
#include <memory>
#include <vector>

class DragAction;
class GameObject;
class Layer;
class wxActivateEvent;
class wxFocusEvent;
class wxMouseCaptureLostEvent;

namespace Vell {
class Graphic;
} // namespace Vell

class DragObjectState : public EditorState {
public:
    // The press position in window pixels: the point each item keeps its distance to.
    DragObjectState(EditorWindow* window, int pressX, int pressY);
    // Deletes an action that no release handed to the history (the view closed mid-drag).
    ~DragObjectState() override;

    void OnLeftUp(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;

    bool HasAction() const { return m_action != nullptr; }

private:
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnActivateApp(wxActivateEvent& event);
    // Records what moved, refreshes the grid, releases the mouse and returns to the default
    // state, which deletes this one.
    void Finish();
    // Returns to the default state, recording nothing.
    void Abandon();
    bool HistoryChanged() const;

    // The layer whose graphics move; null when game objects move.
    Layer* const m_layer;
    std::vector<GameObject*> m_objects;
    std::vector<Vell::Graphic*> m_graphics;
    // Item i's position minus the mouse position at the press.
    std::vector<Vell::Vector2> m_offsets;
    std::unique_ptr<DragAction> m_action;
    std::size_t m_historyCount;
    std::size_t m_historyCursor;
};
