// wxTileSizer: lays its items out in rows of square cells of one size, as many to a row as the
// width it is given holds (at least one), each item at the top-left corner of its cell's content
// and at its own size. Its minimum height follows the width it was last given, so a narrow pane
// gets a tall page that its scrolled window scrolls.
//
// A cell is the tile size plus the border on each side.
#pragma once

#include <wx/sizer.h>

class wxTileSizer : public wxSizer {
public:
    wxTileSizer(int tileSize, int border);

    void RepositionChildren(const wxSize& minSize) override;
    // One cell wide; one cell high per row at the current width. 0 x 0 without items.
    wxSize CalcMin() override;

    int GetTileSize() const { return m_tileSize; }
    int GetBorder() const { return m_border; }

private:
    int GetCellSize() const { return m_tileSize + 2 * m_border; }
    // At the sizer's current width.
    int GetColumnCount() const;

    int m_tileSize;
    int m_border;

    wxDECLARE_CLASS(wxTileSizer);
};
