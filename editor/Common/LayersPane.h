// LayersPane: the panel of the Layers pane: five buttons (new, delete, duplicate, move up, move
// down) above the layer list (MyCheckListBox) of the active level. It holds no layer data: the
// main frame's active level view fills the list (through the main frame, which forwards the
// layer-list functions of MainFrameServices here) and the pane hands every button and list event
// to that view. Without an active view the events do nothing. Main thread only.
#pragma once

#include "MainFrameServices.h"

#include <wx/panel.h>

#include <array>
#include <functional>
#include <vector>

class EditorWindow;
class MyCheckListBox;
class wxBitmapButton;

class LayersPane : public wxPanel {
public:
    enum Button { NewLayerButton, DeleteLayerButton, DuplicateLayerButton, MoveUpButton, MoveDownButton, ButtonCount };

    // The panel (250 x 300, window name "panel") as the main frame docks it; frame is the main
    // frame that outlives it.
    LayersPane(wxWindow* parent, MainFrameServices& frame);

    MyCheckListBox* GetLayerList() const { return m_list; }
    wxBitmapButton* GetButton(Button which) const { return m_buttons[which]; }

    // The layer-list functions of MainFrameServices, for the main frame to forward.
    void SetLayerRows(const std::vector<LayerListRow>& rows);
    // A row that does not exist (-1 among them) selects none.
    void SelectLayerRow(int row);
    int GetSelectedLayerRow() const;
    // A row that does not exist counts as checked, so that a list out of step with its level
    // never hides a layer.
    bool IsLayerRowChecked(int row) const;
    void RepaintLayerList();

private:
    void OnNewLayer(wxCommandEvent& event);
    void OnDeleteLayer(wxCommandEvent& event);
    void OnDuplicateLayer(wxCommandEvent& event);
    void OnMoveLayerUp(wxCommandEvent& event);
    void OnMoveLayerDown(wxCommandEvent& event);
    void OnLayerToggled(wxCommandEvent& event);
    void OnLayerSelected(wxCommandEvent& event);
    void OnLayerDoubleClicked(wxCommandEvent& event);
    void OnListPressed(wxMouseEvent& event);
    // Runs the operation on the main frame's active level view, if there is one.
    void ForwardToView(const std::function<void(EditorWindow&)>& operation) const;

    MainFrameServices& m_frame;
    MyCheckListBox* m_list = nullptr;
    std::array<wxBitmapButton*, ButtonCount> m_buttons{};
};
