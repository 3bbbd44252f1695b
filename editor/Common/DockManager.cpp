#include "DockManager.h"

#include <wx/aui/dockart.h>
#include <wx/aui/floatpane.h>

#include <algorithm>
#include <cstddef>

namespace {

bool IsSideDock(const wxAuiDockInfo& dock)
{
    return dock.dock_direction == wxAUI_DOCK_LEFT || dock.dock_direction == wxAUI_DOCK_RIGHT;
}

// A floating pane's window, whose least client size is the pane's least size. The toolkit sets the
// window's least size once, from the size of its caption and border before the window is first
// shown, which can come out a pixel short of what they are on the screen: the pane's grid was then
// given a pixel less than GTK can draw it at. Here the least size follows the caption and border as
// they are once the window is on the screen, and each time it is sized, so that the next resize
// keeps to it.
class FloatingPaneFrame : public wxAuiFloatingFrame {
public:
    FloatingPaneFrame(wxWindow* parent, wxAuiManager* manager, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(parent, manager, pane), m_leastClient(pane.min_size)
    {
        Bind(wxEVT_SIZE, &FloatingPaneFrame::OnSize, this);
        Bind(wxEVT_SHOW, &FloatingPaneFrame::OnShow, this);
    }

private:
    void OnSize(wxSizeEvent& event)
    {
        event.Skip();
        KeepLeastSize();
    }

    // Shown, the window is laid out on the screen only when the toolkit next gets to it.
    void OnShow(wxShowEvent& event)
    {
        event.Skip();
        if (event.IsShown())
            CallAfter(&FloatingPaneFrame::KeepLeastSize);
    }

    void KeepLeastSize()
    {
        if (!m_leastClient.IsFullySpecified())
            return;
        const wxSize least = m_leastClient + GetSize() - GetClientSize();
        if (GetMinSize() != least)
            SetMinSize(least);
    }

    const wxSize m_leastClient;
};

} // namespace

DockManager::DockManager()
{
    Bind(wxEVT_SIZE, &DockManager::OnFrameSize, this);
    Bind(wxEVT_MOTION, &DockManager::OnSashDrag, this);
    Bind(wxEVT_LEFT_UP, &DockManager::OnSashDrag, this);
    Bind(wxEVT_AUI_RENDER, &DockManager::OnLaidOut, this);
}

void DockManager::SetCentreLeastWidth(int width)
{
    m_centreLeastWidth = width;
    if (GetManagedWindow() && FitSideDocks(GetSideDockRoom()))
        Update();
    KeepFrameMinWidth();
}

wxAuiFloatingFrame* DockManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane)
{
    return new FloatingPaneFrame(parent, this, pane);
}

int DockManager::GetLeastClientWidth() const
{
    return m_centreLeastWidth + GetSideDocksWidth(true);
}

int DockManager::GetSideDocksWidth(bool least, const wxAuiDockInfo* except) const
{
    const int sash = m_art->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    int width = 0;
    for (std::size_t i = 0; i < m_docks.GetCount(); ++i) {
        const wxAuiDockInfo& dock = m_docks.Item(i);
        if (IsSideDock(dock) && &dock != except)
            width += (least ? dock.min_size : dock.size) + (dock.fixed ? 0 : sash);
    }
    return width;
}

int DockManager::GetSideDockRoom() const
{
    return m_frame->GetClientSize().x - m_centreLeastWidth;
}

bool DockManager::FitSideDocks(int room)
{
    int taken = GetSideDocksWidth(false);
    bool changed = false;
    for (std::size_t i = 0; i < m_docks.GetCount(); ++i) {
        wxAuiDockInfo& dock = m_docks.Item(i);
        if (taken <= room)
            break;
        if (!IsSideDock(dock) || dock.size <= dock.min_size)
            continue;
        const int give = std::min(taken - room, dock.size - dock.min_size);
        dock.size -= give;
        taken -= give;
        changed = true;
    }
    return changed;
}

void DockManager::KeepFrameMinWidth()
{
    if (!m_frame)
        return;
    const int width = GetLeastClientWidth() + m_frame->GetSize().x - m_frame->GetClientSize().x;
    const wxSize minimum = m_frame->GetMinSize();
    if (minimum.x != width)
        m_frame->SetMinSize(wxSize(width, minimum.y));
}

void DockManager::OnFrameSize(wxSizeEvent& event)
{
    // A narrower window takes its width from the side docks before the toolkit lays the frame out
    // with their present sizes.
    if (m_frame && FitSideDocks(GetSideDockRoom()))
        Update();
    event.Skip();
}

void DockManager::OnSashDrag(wxMouseEvent& event)
{
    event.Skip();
    if (m_action != actionResize)
        return;
    // During a live drag the part is found again by its index: each step's layout made the parts
    // anew.
    const wxAuiDockUIPart* part = m_currentDragItem != -1 ? &m_uiParts.Item(m_currentDragItem) : m_actionPart;
    if (!part || part->type != wxAuiDockUIPart::typeDockSizer || !part->dock || !IsSideDock(*part->dock))
        return;
    const wxAuiDockInfo& dragged = *part->dock;
    const int room = GetSideDockRoom() - m_art->GetMetric(wxAUI_DOCKART_SASH_SIZE) - GetSideDocksWidth(false, &dragged);
    const int largest = std::max(room, dragged.min_size);
    // The toolkit makes the dock as wide as the pointer, less the offset of the press in the sash,
    // is from the dock's inner edge.
    const wxRect& rect = dragged.rect;
    if (dragged.dock_direction == wxAUI_DOCK_LEFT)
        event.m_x = std::min(event.m_x, rect.x + largest + m_actionOffset.x);
    else
        event.m_x = std::max(event.m_x, rect.x + rect.width - part->rect.width - largest + m_actionOffset.x);
}

void DockManager::OnLaidOut(wxAuiManagerEvent& event)
{
    // Every layout ends with the frame drawn anew: a pane docked or floated since changes the
    // side docks' minimum.
    KeepFrameMinWidth();
    event.Skip();
}
