/*
 * The default editing state of a level view. A press picks the first hit, a game object or a level
 * graphic, across the visible unlocked layers and updates the selection and the property grid. It
 * then starts a DragObjectState, waits for a game object to pass the drag threshold, opens a
 * context menu, or starts a rubber band that the release applies. The selection holds either game
 * objects (their selected flag, tracked by m_objectsSelected) or the graphics of one layer
 * (SelectedGraphics with GraphicsLayer), never both. Registering the factory during static
 * initialization makes new views start here.
 */
#include "EditObjectState.h"

#include "DesktopServices.h"
#include "DragObjectState.h"
#include "EditorWindow.h"
#include "MainFrameServices.h"
#include "UndoHistory.h"

#include "GameObject.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "Image.h"
#include "Layer.h"
#include "Scene.h"

#include <wx/event.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>

namespace {

EditorState* CreateEditObjectState(EditorWindow* window)
{
    return new EditObjectState(window);
}

// Every new view starts in this state.
const bool g_registered = (SetDefaultStateFactory(&CreateEditObjectState), true);

bool Inside(const Vell::Vector2& point, const Vell::Aabb2& band)
{
    return band.Left <= point.X && point.X <= band.Right && band.Top <= point.Y && point.Y <= band.Bottom;
}

} // namespace

EditObjectState::EditObjectState(EditorWindow* window) : EditorState(window), m_properties(GetMainPropertyDisplay())
{
    // Refers to g_registered so that the variable, and the registration it runs, is used.
    static_cast<void>(g_registered);
}

EditObjectState::~EditObjectState() = default;

void EditObjectState::Populate(Vell::Object* object)
{
    if (m_properties)
        m_properties->Populate(object);
}

Vell::Object* EditObjectState::GetShownObject() const
{
    return m_properties ? m_properties->GetCurrentObject() : nullptr;
}

GameObject* EditObjectState::TakeLivePressedObject()
{
    // The pressed object may have left the level since the press, through a deletion or an undo. A
    // pointer not found in the view's Objects is dropped, not used.
    if (m_pressedObject && Window->Objects.Find(m_pressedObject) < 0)
        m_pressedObject = nullptr;
    return m_pressedObject;
}

// ---- Picking -----------------------------------------------------------------------------------

GameObject* EditObjectState::HitTestObjects(const Vell::Vector2& world) const
{
    const GameObjectCollection& objects = Window->Objects;
    // Walked from the last object down, so a later object that hits wins over earlier ones; with a
    // count of 0 the body never runs.
    for (std::uint32_t i = objects.GetCount(); i-- > 0;)
        if (objects[i]->HitTest(world))
            return objects[i];
    return nullptr;
}

Vell::Graphic* EditObjectState::HitTestGraphics(const Vell::Vector2& point, Layer& layer) const
{
    // Returns the first child that hits, in child order; children that are not Graphic are
    // skipped.
    for (Vell::Actor* child : layer.GetLevelGraphics()->GetChildren()) {
        auto* graphic = Vell::DynamicCast<Vell::Graphic>(child);
        if (graphic && graphic->HitTestPoint(point))
            return graphic;
    }
    return nullptr;
}

bool EditObjectState::IsGraphicSelected(const Vell::Graphic* graphic) const
{
    const std::vector<Vell::Graphic*>& selected = Window->SelectedGraphics;
    return std::find(selected.begin(), selected.end(), graphic) != selected.end();
}

void EditObjectState::OnMouseDown(wxMouseEvent& event)
{
    Window->GiveNewGraphicsTheirFirstStep();
    const int x = event.GetX();
    const int y = event.GetY();
    m_pressX = x;
    m_pressY = y;
    // A band applied without any motion spans the press alone.
    m_lastX = x;
    m_lastY = y;
    // Drops a menu left from an earlier right press.
    m_menu.reset();

    const bool left = event.ButtonDown(wxMOUSE_BTN_LEFT);
    const bool ctrl = event.ControlDown();
    // Ctrl adds to the selection, which never mixes game objects and graphics.
    const bool skipObjects = ctrl && Window->GraphicsLayer;
    const bool skipGraphics = ctrl && m_objectsSelected;

    GameObject* object = nullptr;
    Vell::Graphic* graphic = nullptr;
    Layer* graphicLayer = nullptr;
    // Layers are searched in index order, stopping at the first hit. Only a Main layer is tested
    // for game objects, and before its own graphics.
    for (int i = 0; i < Window->GetLayerCount() && !object && !graphic; ++i) {
        Layer* layer = Window->GetLayerAt(i);
        if (!layer || !Window->IsLayerVisible(i) || layer->Locked)
            continue;
        if (!skipObjects && layer->Main)
            object = HitTestObjects(ScreenToWorld(x, y));
        if (object || skipGraphics)
            continue;
        // With Ctrl and a graphics selection, only the selection's own layer is searched for
        // graphics.
        if (!ctrl || !Window->GraphicsLayer || Window->GraphicsLayer == layer) {
            graphic = HitTestGraphics(ScreenToLayer(x, y, layer), *layer);
            graphicLayer = layer;
        }
    }

    if (object) {
        // A press on a selected object, or with Ctrl, keeps the game object selection and drops
        // only a graphics one. A plain press on an unselected object starts a new selection.
        if (object->IsSelected() || ctrl) {
            if (Window->GraphicsLayer)
                ClearSelection();
        } else {
            ClearSelection();
        }
        object->SetSelected(true);
        Populate(object);
        m_objectsSelected = true;
        Window->SetActiveLayer(Window->MainLayer);
        // A left press waits in OnMotion for the threshold or in OnLeftUp for a click. Any other
        // button opens the menu without Restore size.
        if (left)
            m_pressedObject = object;
        else
            ShowPopupMenu(x, y, false);
        return;
    }

    if (graphic) {
        // The selection is kept for an already selected graphic or with Ctrl, unless it lies on
        // another layer.
        if (IsGraphicSelected(graphic) || ctrl) {
            if (graphicLayer != Window->GraphicsLayer)
                ClearSelection();
        } else {
            ClearSelection();
        }
        // Tested again after a possible clear so the graphic is listed only once.
        if (!IsGraphicSelected(graphic))
            Window->SelectedGraphics.push_back(graphic);
        Populate(graphic);
        Window->GraphicsLayer = graphicLayer;
        Window->SetActiveLayer(graphicLayer);
        if (left) {
            // Graphics drag from the press on, without a threshold.
            if (!Window->HasCapture())
                Window->CaptureMouse();
            // Returns at once: SetState deletes this state.
            Window->SetState(new DragObjectState(Window, x, y));
            return;
        }
        ShowPopupMenu(x, y, true);
        return;
    }

    // A press on nothing clears the selection unless Ctrl is held, and a left press there starts
    // the band.
    if (!ctrl)
        ClearSelection();
    if (left)
        m_rubberBand = true;
}

void EditObjectState::ShowPopupMenu(int x, int y, bool withRestoreSize)
{
    // Held as a member so the menu outlives the popup call; the next press resets it.
    m_menu = std::make_unique<wxMenu>();
    m_menu->Append(kDeleteItem, "Delete", "");
    if (withRestoreSize)
        m_menu->Append(kRestoreSizeItem, "Restore size", "");
    // The chosen item arrives as a menu command before this returns.
    GetDesktop().ShowPopupMenu(*Window, *m_menu, x, y);
}

void EditObjectState::OnMotion(wxMouseEvent& event)
{
    m_lastX = event.GetX();
    m_lastY = event.GetY();
    if (!m_pressedObject && !m_rubberBand)
        return;
    if (!event.LeftIsDown()) {
        // The release went elsewhere (another window, a menu): nothing waits for it any more.
        m_pressedObject = nullptr;
        m_rubberBand = false;
        return;
    }
    // A rubber band only tracks the last point. A pressed object that was deleted ends the wait.
    if (!TakeLivePressedObject())
        return;
    // The comparison is strict: with a threshold of 3 and a press at x 100, the drag starts at x
    // 104 or 96, not at 103.
    if (std::abs(m_lastX - m_pressX) > kDragThreshold || std::abs(m_lastY - m_pressY) > kDragThreshold) {
        if (!Window->HasCapture())
            Window->CaptureMouse();
        // The drag gets the press point, not the current one, so items keep their offset from
        // where they were grabbed.
        Window->SetState(new DragObjectState(Window, m_pressX, m_pressY));
    }
}

void EditObjectState::OnLeftUp(wxMouseEvent& event)
{
    // With Ctrl the release leaves the group as it is, since the press already added the object.
    if (m_rubberBand) {
        SelectInRect();
    } else if (GameObject* pressed = TakeLivePressedObject(); pressed && !event.ControlDown()) {
        // A click on one object of a group leaves that object alone selected.
        ClearSelection();
        pressed->SetSelected(true);
        Populate(pressed);
        m_objectsSelected = true;
    }
    m_pressedObject = nullptr;
    m_rubberBand = false;
}

void EditObjectState::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == kDeleteKey) {
        DeleteSelection();
        return;
    }
    // Panning would swallow the release that the pending press waits for.
    if (event.GetKeyCode() == WXK_SPACE && (m_pressedObject || m_rubberBand))
        event.Skip(false);
}

void EditObjectState::OnMenuCommand(wxCommandEvent& event)
{
    if (event.GetId() == kDeleteItem)
        DeleteSelection();
    else if (event.GetId() == kRestoreSizeItem)
        RestoreSize();
}

void EditObjectState::RestoreSize()
{
    // Images go back to their natural size, other graphics to a scale of 1, and each is marked for
    // a new transform.
    for (Vell::Graphic* graphic : Window->SelectedGraphics) {
        if (auto* image = Vell::DynamicCast<Vell::Image>(graphic)) {
            Vell::Vector2 natural;
            image->SetSize(image->GetNaturalSize(natural));
        } else {
            graphic->SetScale(1.0f, 1.0f);
        }
        graphic->MarkTransformDirty();
    }
    // The file keeps the sizes, but this command cannot be undone.
    if (!Window->SelectedGraphics.empty())
        Window->History->MarkUnrecordedChange();
}

// ---- Selection ---------------------------------------------------------------------------------

void EditObjectState::ClearSelection()
{
    // The grid is emptied only when it shows a game object or a graphic, so any other shown object
    // stays.
    Vell::Object* shown = GetShownObject();
    if (Vell::DynamicCast<GameObject>(shown) || Vell::DynamicCast<Vell::Graphic>(shown))
        Populate(nullptr);
    for (GameObject* object : Window->Objects)
        object->SetSelected(false);
    m_pressedObject = nullptr;
    Window->SelectedGraphics.clear();
    Window->GraphicsLayer = nullptr;
    m_objectsSelected = false;
}

bool EditObjectState::HasSelection() const
{
    for (GameObject* object : Window->Objects)
        if (object->IsSelected())
            return true;
    // Selected graphics count only while GraphicsLayer is set.
    return !Window->SelectedGraphics.empty() && Window->GraphicsLayer;
}

void EditObjectState::SelectInRect()
{
    const int left = std::min(m_pressX, m_lastX);
    const int right = std::max(m_pressX, m_lastX);
    const int top = std::min(m_pressY, m_lastY);
    const int bottom = std::max(m_pressY, m_lastY);
    // Taken before any selecting: the band adds only to the kind already selected, or to either
    // when nothing is.
    const bool graphicsAtStart = Window->GraphicsLayer != nullptr;
    const bool objectsAtStart = m_objectsSelected;

    // The first layer that yields anything ends the search; on the Main layer, its game objects
    // come before its graphics.
    for (int i = 0; i < Window->GetLayerCount(); ++i) {
        Layer* layer = Window->GetLayerAt(i);
        if (!layer || !Window->IsLayerVisible(i) || layer->Locked)
            continue;
        if (!graphicsAtStart && layer->Main && SelectObjectsInRect(left, top, right, bottom))
            return;
        if (objectsAtStart || (Window->GraphicsLayer && Window->GraphicsLayer != layer))
            continue;
        if (SelectGraphicsInRect(left, top, right, bottom, *layer))
            return;
    }
}

bool EditObjectState::SelectObjectsInRect(int left, int top, int right, int bottom)
{
    // Band corners in world units; an object is inside when its world position is, edges included.
    const Vell::Aabb2 band(ScreenToWorld(left, top), ScreenToWorld(right, bottom));
    bool any = false;
    for (GameObject* object : Window->Objects) {
        if (!Inside(object->GetWorldPosition(), band))
            continue;
        object->SetSelected(true);
        m_objectsSelected = true;
        // The first object found stays shown.
        if (!GetShownObject())
            Populate(object);
        any = true;
    }
    return any;
}

bool EditObjectState::SelectGraphicsInRect(int left, int top, int right, int bottom, Layer& layer)
{
    // A graphic is judged by the centre of its bounds mapped through its world transform and
    // compared in the layer's coordinates. Graphics already selected are skipped, so none is
    // listed twice.
    const Vell::Aabb2 band(ScreenToLayer(left, top, &layer), ScreenToLayer(right, bottom, &layer));
    bool any = false;
    for (Vell::Actor* child : layer.GetLevelGraphics()->GetChildren()) {
        auto* graphic = Vell::DynamicCast<Vell::Graphic>(child);
        if (!graphic || IsGraphicSelected(graphic))
            continue;
        Vell::Matrix32 transform;
        graphic->GetWorldTransform(transform);
        if (!Inside(transform.TransformPoint(GetActorBounds(*graphic).GetCenter()), band))
            continue;
        Window->SelectedGraphics.push_back(graphic);
        // The first graphic selected fixes the selection's layer and makes it active.
        if (!Window->GraphicsLayer) {
            Window->GraphicsLayer = &layer;
            Window->SetActiveLayer(&layer);
        }
        if (!GetShownObject())
            Populate(graphic);
        any = true;
    }
    return any;
}
