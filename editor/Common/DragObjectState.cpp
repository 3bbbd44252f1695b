/*
 * Moves the selection with the mouse. The constructor stores each item with its offset from the
 * press point, and each motion puts it at offset plus mouse. The first motion with the button down
 * creates a DragAction while the items still sit where they started. Only Finish gives that action
 * to the history. The history's count and cursor, saved at the press, show whether an undo or redo
 * ran during the drag.
 */
#include "DragObjectState.h"

#include "DragAction.h"
#include "EditorWindow.h"
#include "MainFrameServices.h"
#include "UndoHistory.h"

#include "GameObject.h"
#include "Graphic.h"
#include "Layer.h"

#include <wx/app.h>
#include <wx/event.h>

DragObjectState::DragObjectState(EditorWindow* window, int pressX, int pressY)
    : EditorState(window), m_layer(window->GraphicsLayer), m_historyCount(window->History->GetCount()),
      m_historyCursor(window->History->GetCursor())
{
    // Graphics are handled in their layer's coordinates through GetPosition, and game objects in
    // world coordinates through GetWorldPosition, so the offsets and the mouse always share one
    // space.
    if (m_layer) {
        const Vell::Vector2 mouse = ScreenToLayer(pressX, pressY, m_layer);
        for (Vell::Graphic* graphic : window->SelectedGraphics) {
            m_graphics.push_back(graphic);
            m_offsets.push_back(graphic->GetPosition() - mouse);
        }
    } else {
        const Vell::Vector2 mouse = ScreenToWorld(pressX, pressY);
        for (GameObject* object : window->Objects) {
            if (object->IsSelected()) {
                m_objects.push_back(object);
                m_offsets.push_back(object->GetWorldPosition() - mouse);
            }
        }
    }
    // These handlers end the drag when no release will come; the destructor unbinds exactly the
    // same three.
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, &DragObjectState::OnCaptureLost, this);
    window->Bind(wxEVT_KILL_FOCUS, &DragObjectState::OnKillFocus, this);
    if (wxTheApp)
        wxTheApp->Bind(wxEVT_ACTIVATE_APP, &DragObjectState::OnActivateApp, this);
}

DragObjectState::~DragObjectState()
{
    if (wxTheApp)
        wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &DragObjectState::OnActivateApp, this);
    Window->Unbind(wxEVT_KILL_FOCUS, &DragObjectState::OnKillFocus, this);
    Window->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &DragObjectState::OnCaptureLost, this);
}

void DragObjectState::OnMotion(wxMouseEvent& event)
{
    // Checked before anything moves, because an undo may have removed items these pointers still
    // hold.
    if (HistoryChanged()) {
        Abandon();
        return;
    }
    if (!event.LeftIsDown()) {
        Finish();
        return;
    }
    // The items have not moved yet: the action takes their positions before the drag.
    if (!m_action)
        m_action = std::make_unique<DragAction>(Window);

    if (m_layer) {
        const Vell::Vector2 mouse = ScreenToLayer(event.GetX(), event.GetY(), m_layer);
        for (std::size_t i = 0; i < m_graphics.size(); ++i)
            m_graphics[i]->SetPosition(m_offsets[i] + mouse);
        return;
    }
    // The grabbed point stays inside the level; items beyond it keep their distance to it.
    Vell::Vector2 mouse = ScreenToWorld(event.GetX(), event.GetY());
    const Vell::Aabb2& world = Window->GetWorldRect();
    // Only the mouse point is clamped. With Left 0 and Right 1000, a mouse at X 1200 becomes 1000,
    // so an item with offset +30 lands at 1030, beyond the edge.
    if (world.Left > mouse.X)
        mouse.X = world.Left;
    else if (mouse.X > world.Right)
        mouse.X = world.Right;
    if (world.Top > mouse.Y)
        mouse.Y = world.Top;
    else if (mouse.Y > world.Bottom)
        mouse.Y = world.Bottom;
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->SetWorldPosition(m_offsets[i] + mouse);
}

void DragObjectState::OnLeftUp(wxMouseEvent&)
{
    if (HistoryChanged())
        Abandon();
    else
        Finish();
}

void DragObjectState::OnKeyDown(wxKeyEvent& event)
{
    // Panning would take the mouse and swallow the release that ends the drag.
    if (event.GetKeyCode() == WXK_SPACE)
        event.Skip(false);
}

void DragObjectState::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    event.Skip();
    Finish();
}

void DragObjectState::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    Finish();
}

void DragObjectState::OnActivateApp(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive())
        Finish();
}

void DragObjectState::Finish()
{
    // Copied to a local first because SetState at the end deletes this state, Window member
    // included.
    EditorWindow* window = Window;
    // No action means no motion with the button held, so nothing moved and nothing is pushed;
    // release() passes ownership to the history.
    if (m_action) {
        m_action->StoreNewPositions();
        window->History->Push(m_action.release());
    }
    // Position rows show the dropped values.
    if (PropertyDisplay* grid = GetMainPropertyDisplay())
        grid->Populate(grid->GetCurrentObject());
    if (window->HasCapture())
        window->ReleaseMouse();
    window->SetState(CreateDefaultState(window));
}

void DragObjectState::Abandon()
{
    // The items stay where the drag left them, unrecorded.
    if (m_action)
        Window->History->MarkUnrecordedChange();
    m_action.reset();
    EditorWindow* window = Window;
    if (window->HasCapture())
        window->ReleaseMouse();
    window->SetState(CreateDefaultState(window));
}

bool DragObjectState::HistoryChanged() const
{
    // Either value differs once an action was pushed, undone or redone after the press.
    return Window->History->GetCount() != m_historyCount || Window->History->GetCursor() != m_historyCursor;
}
