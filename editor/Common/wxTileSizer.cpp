/*
 * Places sizer items on a grid of square cells, with the column count set by the sizer's current
 * width.
 */
#include "wxTileSizer.h"

#include <algorithm>

wxIMPLEMENT_CLASS(wxTileSizer, wxSizer);

wxTileSizer::wxTileSizer(int tileSize, int border) : m_tileSize(tileSize), m_border(border) {}

int wxTileSizer::GetColumnCount() const
{
    const int cell = GetCellSize();
    // Only whole cells count, with at least one column: a width of 100 with 40-pixel cells gives 2
    // columns, and a width of 30 gives 1.
    return cell > 0 ? std::max(1, m_size.x / cell) : 1;
}

void wxTileSizer::RepositionChildren(const wxSize& /*minSize*/)
{
    const int cell = GetCellSize();
    const int columns = GetColumnCount();
    int k = 0;
    for (wxSizerItem* item : m_children) {
        // Item k goes to column k % columns and row k / columns, inset by one border.
        const wxPoint corner(m_position.x + m_border + cell * (k % columns),
                             m_position.y + m_border + cell * (k / columns));
        item->SetDimension(corner, item->GetSize());
        ++k;
    }
}

wxSize wxTileSizer::CalcMin()
{
    const int count = static_cast<int>(m_children.GetCount());
    if (count == 0)
        return wxSize(0, 0);
    const int cell = GetCellSize();
    const int columns = GetColumnCount();
    // Rows round up, so 5 items in 2 columns need 3 rows.
    const int rows = (count + columns - 1) / columns;
    return wxSize(cell, cell * rows);
}
