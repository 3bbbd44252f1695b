#include "LayersPane.h"

#include "EditorWindow.h"
#include "LayerCommands.h"
#include "MyCheckListBox.h"

#include "Layer.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

#include <functional>

namespace {

constexpr int kButtonSize = 24;

constexpr int kPictureSize = 16;

// The art provider's picture at the size of small toolbar pictures: a flat 24-pixel button on GTK
// leaves no room for the theme's default 24-pixel one. A blank picture where the desktop's theme
// has none (the button is there all the same).
wxBitmap ButtonBitmap(const wxArtID& id)
{
    const wxBitmap bitmap = wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(kPictureSize, kPictureSize));
    if (bitmap.IsOk())
        return bitmap;
    wxImage blank(kPictureSize, kPictureSize);
    blank.SetMaskColour(0, 0, 0);
    return wxBitmap(blank);
}

} // namespace

LayersPane::LayersPane(wxWindow* parent, MainFrameServices& frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 300), wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_frame(frame)
{
    m_list = new MyCheckListBox(this, wxID_ANY, frame);

    struct ButtonSpec {
        wxArtID Art;
        void (LayersPane::*Handler)(wxCommandEvent&);
    };
    const ButtonSpec specs[ButtonCount] = {
        {wxART_NEW, &LayersPane::OnNewLayer},         {wxART_DELETE, &LayersPane::OnDeleteLayer},
        {wxART_COPY, &LayersPane::OnDuplicateLayer},  {wxART_GO_UP, &LayersPane::OnMoveLayerUp},
        {wxART_GO_DOWN, &LayersPane::OnMoveLayerDown},
    };
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new wxBitmapButton(this, wxID_ANY, ButtonBitmap(specs[i].Art), wxDefaultPosition,
                                          wxSize(kButtonSize, kButtonSize), wxBU_AUTODRAW | wxBORDER_NONE, wxDefaultValidator,
                                          "button");
        Bind(wxEVT_BUTTON, specs[i].Handler, this, button->GetId());
        row->Add(button);
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    Bind(wxEVT_CHECKLISTBOX, &LayersPane::OnLayerToggled, this, m_list->GetId());
    Bind(wxEVT_LISTBOX, &LayersPane::OnLayerSelected, this, m_list->GetId());
    Bind(wxEVT_LISTBOX_DCLICK, &LayersPane::OnLayerDoubleClicked, this, m_list->GetId());
    m_list->Bind(wxEVT_LEFT_DOWN, &LayersPane::OnListPressed, this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxALL, 2);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
    SetSizer(sizer);
    Layout();
}

void LayersPane::SetLayerRows(const std::vector<LayerListRow>& rows)
{
    m_list->SetRows(rows);
}

void LayersPane::SelectLayerRow(int row)
{
    m_list->SetSelection(row >= 0 && row < static_cast<int>(m_list->GetCount()) ? row : wxNOT_FOUND);
}

int LayersPane::GetSelectedLayerRow() const
{
    return m_list->GetSelection();
}

bool LayersPane::IsLayerRowChecked(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_list->GetCount()))
        return true;
    return m_list->IsChecked(static_cast<unsigned>(row));
}

void LayersPane::RepaintLayerList()
{
    m_list->Refresh();
}

void LayersPane::ForwardToView(const std::function<void(EditorWindow&)>& operation) const
{
    if (EditorWindow* view = m_frame.GetActiveEditorWindow())
        operation(*view);
}

void LayersPane::OnNewLayer(wxCommandEvent& /*event*/)
{
    ForwardToView(NewLayer);
}

void LayersPane::OnDeleteLayer(wxCommandEvent& /*event*/)
{
    ForwardToView(DeleteLayer);
}

void LayersPane::OnDuplicateLayer(wxCommandEvent& /*event*/)
{
    ForwardToView(DuplicateLayer);
}

void LayersPane::OnMoveLayerUp(wxCommandEvent& /*event*/)
{
    ForwardToView(MoveLayerUp);
}

void LayersPane::OnMoveLayerDown(wxCommandEvent& /*event*/)
{
    ForwardToView(MoveLayerDown);
}

void LayersPane::OnLayerToggled(wxCommandEvent& /*event*/)
{
    ForwardToView(&EditorWindow::OnLayerVisibilityChanged);
}

void LayersPane::OnLayerSelected(wxCommandEvent& /*event*/)
{
    ForwardToView(&EditorWindow::OnLayerSelected);
}

void LayersPane::OnListPressed(wxMouseEvent& event)
{
    event.Skip();
    // A press on the row that is selected already changes no selection, so the list sends no
    // event: the active layer is shown here, as a press on any other row shows its layer.
    const int row = m_list->VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND || row != m_list->GetSelection())
        return;
    ForwardToView([this](EditorWindow& view) {
        PropertyDisplay* properties = m_frame.GetPropertyDisplay();
        if (Layer* layer = view.GetActiveLayer(); layer && properties)
            properties->Populate(layer);
    });
}

void LayersPane::OnLayerDoubleClicked(wxCommandEvent& /*event*/)
{
    ForwardToView(&EditorWindow::ToggleLayerLock);
}
