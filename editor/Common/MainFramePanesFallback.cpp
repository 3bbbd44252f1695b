// Stand-ins for the Tools and Layers panes while their own code is not part of the build: empty
// pages, and a layer list kept in memory. Each definition is weak, so the panes' own definitions
// take their place as soon as they are linked in; this file goes once they are.
#include "MainFrame.h"

#include <wx/notebook.h>
#include <wx/panel.h>

namespace {

std::vector<LayerListRow> g_rows;
int g_selectedRow = -1;

void AddEmptyPage(wxNotebook* notebook, const char* title, bool selected)
{
    notebook->AddPage(new wxPanel(notebook, wxID_ANY), title, selected);
}

} // namespace

#define VELL_FALLBACK __attribute__((weak))

VELL_FALLBACK void MainFrame::CreateTilesetsPage(wxNotebook* notebook)
{
    AddEmptyPage(notebook, "Tilesets", true);
}

VELL_FALLBACK void MainFrame::CreateObjectsPage(wxNotebook* notebook)
{
    AddEmptyPage(notebook, "Objects", false);
}

VELL_FALLBACK void MainFrame::CreateGraphicsPage(wxNotebook* notebook)
{
    AddEmptyPage(notebook, "Additional graphic", false);
}

VELL_FALLBACK void MainFrame::ListLandscapeElements() {}
VELL_FALLBACK void MainFrame::OnTilesetButton(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnObjectSelected(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnGraphicPreviewClicked(wxMouseEvent&) {}
VELL_FALLBACK void MainFrame::ResetPickers() {}

VELL_FALLBACK void MainFrame::CreateLayersPane() {}
VELL_FALLBACK void MainFrame::OnNewLayer(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnDeleteLayer(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnDuplicateLayer(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnMoveLayerUp(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnMoveLayerDown(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnLayerToggled(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnLayerSelected(wxCommandEvent&) {}
VELL_FALLBACK void MainFrame::OnLayerDoubleClicked(wxCommandEvent&) {}

VELL_FALLBACK void MainFrame::SetLayerRows(const std::vector<LayerListRow>& rows)
{
    g_rows = rows;
    g_selectedRow = -1;
}

VELL_FALLBACK void MainFrame::SelectLayerRow(int row)
{
    g_selectedRow = row;
}

VELL_FALLBACK int MainFrame::GetSelectedLayerRow() const
{
    return g_selectedRow;
}

VELL_FALLBACK bool MainFrame::IsLayerRowChecked(int row) const
{
    return row >= 0 && row < static_cast<int>(g_rows.size()) && g_rows[static_cast<std::size_t>(row)].Checked;
}

VELL_FALLBACK void MainFrame::RepaintLayerList() {}
