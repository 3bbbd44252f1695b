/*
 * Creates and runs the placement tool for level graphics. CreateNewGraphicState builds the state
 * inside a read guard, so a read error while making the prototype gives a message and the default
 * state instead. Mouse motion shows the prototype in the active layer and moves it. Leaving the
 * window or changing layers goes through ShowPrototype, which always removes a shown prototype
 * before inserting it again. A left press clones the prototype into the layer and records the
 * clone for undo.
 */
#include "NewGraphicState.h"

#include "DesktopServices.h"
#include "EditorWindow.h"
#include "LevelGraphicFactory.h"
#include "MainFrameServices.h"
#include "NewLevelGraphicAction.h"
#include "UndoHistory.h"

#include "GameUtils.h"
#include "Graphic.h"
#include "Layer.h"
#include "ReadGuard.h"
#include "Scene.h"

#include <wx/event.h>
#include <wx/msgdlg.h>

EditorState* CreateNewGraphicState(EditorWindow* window, const std::string& graphicName)
{
    // A landscape element is read from its file again: one damaged since the Tools pane showed it
    // is refused like a damaged level, and the view stays in its default state.
    try {
        Vell::ReadGuard guard;
        return new NewGraphicState(window, graphicName);
    } catch (const Vell::ReadError& error) {
        GetDesktop().ShowMessage(nullptr,
                                 "The landscape element \"" + graphicName + "\" cannot be loaded:\n" + error.Message(),
                                 "Lumaray Editor", wxOK | wxICON_ERROR);
        return CreateDefaultState(window);
    }
}

NewGraphicState::NewGraphicState(EditorWindow* window, const std::string& graphicName)
    : EditorState(window), GraphicName(graphicName), Prototype(CreateLevelGraphic(graphicName))
{
    const Vell::Vector2 centre = GetActorBounds(*Prototype).GetCenter();
    const Vell::Vector2& size = Prototype->GetSize();
    const Vell::Vector2& pivot = Prototype->GetPivot();
    // The offset runs from the pivot to the bounds' centre. With size 100x50, pivot (0.5, 1) and
    // bounds centre (50, 25), the pivot sits at (50, 50) and the offset is (0, -25), so the
    // position goes 25 below the mouse and the centre lands under it.
    GrabOffset = Vell::Vector2(centre.X - size.X * pivot.X, centre.Y - size.Y * pivot.Y);
    Window->SetFocus();
}

NewGraphicState::~NewGraphicState()
{
    // The grid is emptied before the prototype is taken out and freed, so the grid keeps no
    // pointer to it.
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->Populate(nullptr);
    ShowPrototype(false);
}

void NewGraphicState::OnEnter()
{
    if (PropertyDisplay* properties = GetMainPropertyDisplay())
        properties->Populate(Prototype.get());
}

void NewGraphicState::ShowPrototype(bool show)
{
    if (Shown) {
        // The prototype is removed from its actual parent, which after a layer change need not be
        // the active layer.
        Prototype->GetParent()->GetChildren().Remove(Prototype.get());
        Window->SetPlacementPrototype(nullptr);
        Shown = false;
    }
    Layer* layer = GetActiveLayer();
    if (!show || !layer)
        return;
    // Index 0 is the front, the same place that placed copies go.
    layer->GetLevelGraphics()->GetChildren().InsertAt(0, Prototype.get(), false);
    Window->SetPlacementPrototype(Prototype.get());
    Shown = true;
}

void NewGraphicState::OnMotion(wxMouseEvent& event)
{
    Window->SetFocus();
    Layer* layer = GetActiveLayer();
    if (!layer)
        return;
    // The prototype is shown again on the first motion after entering, after leaving the window,
    // or after a change from no active layer.
    if (!Shown)
        ShowPrototype(true);
    // This is the same placement a click uses: the mouse in layer coordinates minus the grab
    // offset.
    Prototype->SetPosition(ScreenToLayer(event.GetX(), event.GetY(), layer) - GrabOffset);
    Prototype->MarkTransformDirty();
}

void NewGraphicState::OnLeaveWindow(wxMouseEvent&)
{
    ShowPrototype(false);
}

void NewGraphicState::OnActiveLayerChanged()
{
    // Showing again with the current flag moves a shown prototype to the new active layer, or
    // drops it when there is none; a hidden one stays hidden.
    ShowPrototype(Shown);
}

void NewGraphicState::OnMouseDown(wxMouseEvent& event)
{
    if (event.LeftDown() || event.LeftIsDown()) {
        // Nowhere to place without an active layer.
        Layer* layer = GetActiveLayer();
        if (!layer)
            return;
        // The clone belongs to no one until the layer takes it; the action below then tracks it
        // for undo.
        auto* copy = static_cast<Vell::Graphic*>(Prototype->Clone());
        copy->SetPosition(ScreenToLayer(event.GetX(), event.GetY(), layer) - GrabOffset);
        copy->MarkTransformDirty();
        {
            // The prototype is out of the level graphics while the copy goes in, so the copy lands
            // at index 0 of the level's own graphics.
            PrototypeRemoval removal(*Window);
            layer->GetLevelGraphics()->GetChildren().InsertAt(0, copy, false);
        }
        // The action is pushed after the insert, because it expects the graphic to be in the layer
        // already.
        Window->History->Push(new NewLevelGraphicAction(Window, copy, layer));
        // The prototype stays in front of the copy.
        ShowPrototype(Shown);
    } else if (event.RightDown() || event.RightIsDown()) {
        LeaveTool();
    }
}
