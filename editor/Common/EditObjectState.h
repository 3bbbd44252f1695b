// EditObjectState: the default mode of a level view. It picks the game object or level graphic
// under the mouse and keeps the selection, selects with a rubber band, starts dragging, opens a
// popup menu ("Delete", and "Restore size" for graphics), deletes on the Delete key, cuts, copies
// and pastes through the main frame's private clipboard, and draws the selection over the level.
//
// The selection belongs to the view: each game object's selected flag, and the view's
// SelectedGraphics (in the order they were selected, all of GraphicsLayer). A selection holds
// either game objects or graphics of one layer; Ctrl adds to it, never toggles.
//
// Layers are searched from the front (index 0), hidden and locked ones skipped; on the main layer
// its game objects come before its graphics.
//
// A left press on a game object keeps it as the pressed object until the release: a move of more
// than 3 pixels starts dragging the whole selection, a release without a move leaves only that
// object selected. A left press on a level graphic starts dragging at once; one on empty space
// starts a rubber band that the release applies. While such a press is pending the space bar does
// not pan (panning would swallow the release). A motion that arrives without the left button held
// means the release went elsewhere: the pending press is dropped. The pressed object is used only
// while it is still in the level (an undo or a deletion may have taken it out).
//
// The state registers itself as the view's default state.
#pragma once

#include "EditorState.h"
#include "PathLinks.h"

#include "Vector2.h"

#include <memory>

class GameObject;
class Layer;
class PropertyDisplay;
class wxMenu;

namespace Vell {
class Graphic;
class Object;
} // namespace Vell

class EditObjectState : public EditorState {
public:
    // Popup-menu item ids.
    static constexpr int kDeleteItem = 0;
    static constexpr int kRestoreSizeItem = 1;
    // The Delete key's code.
    static constexpr int kDeleteKey = 127;
    // Pixels the mouse may move after a press on a game object before dragging starts.
    static constexpr int kDragThreshold = 3;

    explicit EditObjectState(EditorWindow* window);
    ~EditObjectState() override;

    void OnMouseDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    // Delete removes the selection.
    void OnKeyDown(wxKeyEvent& event) override;
    // "Delete" removes the selection; "Restore size" gives the selected graphics their natural
    // size (images) or scale 1 (everything else), with no undo record.
    void OnMenuCommand(wxCommandEvent& event) override;
    // Circles around selected game objects, frames around selected graphics, the rubber band, and
    // the path curves while a path vertex is selected (EditObjectStateOverlay.cpp).
    void DrawOverlay() override;

    // Deselects everything; the grid empties when it showed a game object or a graphic (a layer
    // stays shown).
    void ClearSelection();
    bool HasSelection() const;
    // The front-most game object whose visual contains the world point, or null.
    GameObject* HitTestObjects(const Vell::Vector2& world) const;
    // The front-most level graphic of the layer that contains the point (layer coordinates).
    Vell::Graphic* HitTestGraphics(const Vell::Vector2& point, Layer& layer) const;
    bool IsGraphicSelected(const Vell::Graphic* graphic) const;
    // Applies the rubber band between the press and the last mouse position.
    void SelectInRect();
    void RestoreSize();

    // ---- Clipboard (EditObjectStateClipboard.cpp) ----------------------------------------------
    // Writes the selection to the main frame's clipboard; an empty selection leaves it as it was.
    void Copy();
    // Copy, then DeleteSelection.
    void Cut();
    // Adds the clipboard's items to this level, selected and centred under the mouse (game objects
    // in Objects, graphics at the front of the active layer), as one undo record. Nothing without
    // a clipboard or an active layer.
    void Paste();
    // Takes the selection out of the level as one undo record, recorded first.
    void DeleteSelection();

    // ---- For the tests -------------------------------------------------------------------------
    GameObject* GetPressedObject() const { return m_pressedObject; }
    bool IsRubberBandActive() const { return m_rubberBand; }
    bool AreObjectsSelected() const { return m_objectsSelected; }
    const wxMenu* GetPopupMenu() const { return m_menu.get(); }

private:
    void Populate(Vell::Object* object);
    // What the grid shows, or null (also without a main frame).
    Vell::Object* GetShownObject() const;
    // The pressed object while it is still one of the level's; forgets it otherwise.
    GameObject* TakeLivePressedObject();
    void ShowPopupMenu(int x, int y, bool withRestoreSize);
    // Objects or graphics within the band on one layer: true when any was selected.
    bool SelectObjectsInRect(int left, int top, int right, int bottom);
    bool SelectGraphicsInRect(int left, int top, int right, int bottom, Layer& layer);
    // The curves between linked path vertices.
    void DrawPathLinks();
    void DrawPathLink(std::size_t from, std::size_t to);

    PropertyDisplay* m_properties;
    std::unique_ptr<wxMenu> m_menu;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_rubberBand = false;
    bool m_objectsSelected = false;
    GameObject* m_pressedObject = nullptr;
    PathLinks m_pathLinks;
};
