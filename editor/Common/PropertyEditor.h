// PropertyEditor: the property grid of the Properties pane. It shows the rows of one object (a
// selected game object, the active layer or a selected level graphic), built by hand per class
// with readable labels, and turns every edit made in a row into a change of the level recorded as
// a ModifyAction. A row's label is the key by which its edit reaches the model
// (ApplyPropertyValue).
//
// Which history an edit goes to: the one of the level that holds the object, never merely the
// active one. A game object names its level itself; a layer or level graphic belongs to the view
// that was active when it was shown, if it is still one of that view's. An object outside every
// level (a placement prototype) is edited without an action, so that no undo outlives it. The
// frame that activates a level view shows nothing (Populate with null) before the new view's
// first selection, so the grid never goes on showing the other level's object.
//
// Keys: the menu's shortcuts work while the grid has the focus, also when no row is selected
// (the grid's own handling would take the key to select its first row); Ctrl-Z and Ctrl-Y in a
// row's open text editor belong to that text and never undo or redo the level.
//
// Narrow cells: the grid lays its editor controls out itself whenever it is resized or its
// splitter moves, giving the text what the buttons leave, down to nothing. Here every spin editor
// is laid out again after the grid's own layout, its text first (SpinEditorLayout.h), and the
// value column is kept at least as wide as the grid's own spin editor can be drawn at.
//
// Edits the level cannot take (see CheckPropertyValue) are refused in the grid's changing event:
// the user is told why and the row keeps its old value. So are file rows naming a file outside the
// project directory.
#pragma once

#include "MainFrameServices.h"

#include <wx/propgrid/propgrid.h>

class EditorWindow;
class GameObject;
class Layer;

namespace Vell {
class Graphic;
} // namespace Vell

class PropertyEditor : public wxPropertyGrid, public PropertyDisplay {
public:
    PropertyEditor(wxWindow* parent, wxWindowID id = wxID_ANY, const wxSize& size = wxDefaultSize);
    ~PropertyEditor() override;

    // Rebuilds every row for object (null: an empty grid). The object is not owned: it must be
    // taken off the grid (Populate with null or another object) before it is freed.
    void Populate(Vell::Object* object) override;
    Vell::Object* GetCurrentObject() const override { return m_object; }
    void CommitPendingEdit() override;

    // The level whose history records edits of the object shown; null for an object of no level.
    EditorWindow* GetOwnerView() const;

    // Measures, from the toolkit, the least width of the value column (the grid's spin button
    // beside the least text control) and keeps the grid at least wide enough for that column while
    // the splitter is centred, and as high as the toolkit draws it. Called once the main window is
    // realized: GTK measures by the screen's style.
    void KeepToolkitMinimums();
    // 0 until measured.
    int GetLeastValueWidth() const { return m_leastValueWidth; }

private:
    void AppendGameObjectRows(GameObject& object);
    void AppendLayerRows(Layer& layer);
    void AppendGraphicRows(Vell::Graphic& graphic);

    void OnPropertyChanged(wxPropertyGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Refuses the pending edit with text for the user; the row keeps its old value.
    void Refuse(wxPropertyGridEvent& event, const std::string& text);
    // Every refused value, the grid's own range checks included: the message goes to the user
    // through the desktop (not the toolkit's message box), and the editor shows the old value.
    bool DoOnValidationFailure(wxPGProperty* property, wxVariant& invalidValue) override;
    void DoOnValidationFailureReset(wxPGProperty* property) override;

    // The grid's own layout of the open editor runs inside these; each lays the editor out again.
    void OnGridSize(wxSizeEvent& event);
    void OnSplitterDrag(wxMouseEvent& event);
    void OnColumnDragging(wxPropertyGridEvent& event);
    void OnColumnDragEnd(wxPropertyGridEvent& event);
    void OnRowSelected(wxPropertyGridEvent& event);
    // The open spin editor's buttons give up their room before the grid lays it out: the grid
    // takes the buttons' width from the text, which in a narrow cell would fall below zero.
    void ReleaseEditorRoom();
    // Moves the splitter left where the value column has become narrower than its least width.
    void KeepValueColumn();
    // Lays the open spin editor out within its cell, text first.
    void FitEditorControls();

    Vell::Object* m_object = nullptr;
    // The view that was active when m_object was shown.
    EditorWindow* m_view = nullptr;
    int m_leastValueWidth = 0;
    int m_leastTextWidth = 0;
};
