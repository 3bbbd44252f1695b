/*
 * Builds the Tools pane: a notebook with three pickers (tileset buttons, a list of object classes
 * and previews of landscape graphics), and turns a pick into an editor state on the active editor
 * window. Each picker marks its choice through MarkTilesetButton, ShowObjectRow or MarkPreview;
 * ShowToolOf sets all three from a window's current state, and ResetPickers clears them. A
 * selection change in the object list is held until the press or key that caused it has been
 * handled: the handlers record the input in m_objectListInput and defer to EndObjectListInput
 * through CallAfter, which either places the row or restores the one shown. Button and preview ids
 * are offsets from fixed first ids, and the handlers subtract those ids to find the index.
 */
#include "ToolsPane.h"

#include "EditTilesetState.h"
#include "EditorState.h"
#include "EditorStrings.h"
#include "EditorWindow.h"
#include "MainFrameServices.h"
#include "NewGraphicState.h"
#include "NewObjectState.h"
#include "PreviewWindow.h"
#include "ToolkitMinSize.h"
#include "wxTileSizer.h"

#include "BundleSystem.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "GameUtils.h"
#include "PathUtils.h"
#include "ReadGuard.h"
#include "StringUtils.h"
#include "Tilesets.h"

#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <set>

namespace {

// Side of each square tileset button; the blank picture is 10 pixels smaller.
constexpr int kButtonSize = 58;
constexpr int kPreviewSize = 75;
constexpr int kPreviewBorder = 2;
constexpr int kScrollStep = 5;
// Around the Objects page's list.
constexpr int kListBorder = 5;

// A blank picture for a button whose image is missing or unreadable: the button shows nothing.
wxBitmap BlankPicture()
{
    // A new image is all black, so masking black makes every pixel transparent.
    wxImage image(kButtonSize - 10, kButtonSize - 10);
    image.SetMaskColour(0, 0, 0);
    return wxBitmap(image);
}

// The button picture "Editor\Tile_<name>.png" of the project, read through the engine's file
// system like every other data file (so the path's '\' and its spelling resolve as the game's
// do) and decoded by the toolkit. A missing or broken picture gives a blank one, without a
// message: the button is there all the same.
wxBitmap LoadButtonPicture(const std::string& name)
{
    const std::string path = "Editor\\Tile_" + name + ".png";
    std::string bytes;
    // Only an existing file is opened; otherwise bytes stays empty and the blank picture is used.
    if (Vell::BundleSystem::Instance()->FileExists(path, Vell::FileKind::File)) {
        try {
            Vell::ReadGuard guard;
            Vell::FileStream stream(path, Vell::OpenMode::Read | Vell::OpenMode::ShareRead);
            bytes.resize(static_cast<std::size_t>(stream.GetSize()));
            // Shrunk to the count Read returned, so a short read leaves no trailing zeros for the
            // decoder.
            bytes.resize(static_cast<std::size_t>(stream.Read(bytes.data(), static_cast<int>(bytes.size()), true)));
        } catch (const Vell::ReadError&) {
            // A read error is handled like a missing file.
            bytes.clear();
        }
    }
    wxImage image;
    if (!bytes.empty()) {
        // wxLogNull silences the decoder's messages while this scope lasts, so a broken PNG only
        // leaves the image not Ok.
        wxLogNull quiet;
        wxMemoryInputStream input(bytes.data(), bytes.size());
        image.LoadFile(input, wxBITMAP_TYPE_PNG);
    }
    return image.IsOk() ? wxBitmap(image) : BlankPicture();
}

wxScrolledWindow* CreateScrolledPage(wxNotebook* notebook, const wxString& title, bool selected)
{
    auto* page = new wxScrolledWindow(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    // Vertical scrolling only, kScrollStep pixels per step.
    page->SetScrollRate(0, kScrollStep);
    notebook->AddPage(page, title, selected);
    return page;
}

} // namespace

ToolsPane::ToolsPane(wxWindow* parent, MainFrameServices& frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(264, 400), wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_frame(frame)
{
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Tools");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND, 0);
    SetSizer(sizer);

    // Pages are added in this order, which is their tab order; Tilesets starts selected.
    CreateTilesetsPage();
    CreateObjectsPage();
    CreateGraphicsPage();
    Layout();
}

void ToolsPane::KeepToolkitMinimums()
{
    // The pages scroll: the notebook needs no more than the Objects page's list, at the least size
    // the toolkit can draw it, with its border; and its tab row, measured with the pages' own
    // requests set aside (GTK would count the width wx gave them).
    const wxSize list = ToolkitMinSize(*m_objectList);
    // The list's minimum plus kListBorder on each side, as the Objects page's sizer gives it;
    // CalcSizeFromPage adds the notebook's tab row and frame.
    const wxSize page = m_notebook->CalcSizeFromPage(list + wxSize(2 * kListBorder, 2 * kListBorder));
    std::vector<wxWindow*> pages;
    // Every page is set aside, so that no page's request counts towards the notebook's own
    // minimum.
    for (std::size_t i = 0; i < m_notebook->GetPageCount(); ++i)
        pages.push_back(m_notebook->GetPage(i));
    const wxSize tabs = ToolkitMinSize(*m_notebook, pages);
    // Each axis takes the larger of the two needs.
    m_notebook->SetMinSize(wxSize(std::max(page.x, tabs.x), std::max(page.y, tabs.y)));
}

const std::vector<std::string>& ToolsPane::GetObjectClassNames()
{
    static const std::vector<std::string> names = {
        "Avatar",          "Stem",           "Puffer",         "Chaser",        "Chomper",      "AnglerFish",
        "DragonFish",      "Shell",          "FishSchool",     "Catcher",       "Thief",        "Merger",
        "MrGeneric",       "CrystalShark",   "CrystalShark2",  "CrystalShark3", "Bubble",       "BubbleMaker",
        "Crab",            "TankFish",       "BossFighter",    "BossSwimmer",   "BossSeahorse", "BossScout",
        "BossStealth",     "BossFreezer",    "BossDefenders",  "BossSonar",     "BossDrUrchin", "ElectricEel",
        "SeaSerpent",      "Jellyfish",      "SeaHog",         "Squid",         "Beholder",     "Coin",
        "FriendsHouse",    "BubbleWall",     "Crusher",        "Geyser",        "Tentacle",     "LostLure",
        "ToxicJunk",       "Hive",           "Light",          "Exit",          "AreaTrigger",  "Landmark",
        "PathVertex",      "PlantSpeedBurst", "PlantSuperGlow", "PlantZoraBlast", "PlantFortune", "PlantSticky",
        "FruitSpeedBurst", "FruitSuperGlow", "FruitZoraBlast", "FruitFortune",  "FruitSticky"};
    return names;
}

std::vector<std::string> ToolsPane::SelectLandscapeElements(std::vector<std::string> fileNames)
{
    // Sorted first, so files appear by name; the two built-in circles always follow the files.
    std::sort(fileNames.begin(), fileNames.end());
    std::vector<std::string> names;
    for (const std::string& name : fileNames) {
        // The extension is compared in lower case; files that are neither PNG nor scene are
        // skipped.
        const std::string extension = Vell::ToLower(Vell::GetFileExtension(name));
        if (extension == "png" || extension == "scene")
            names.push_back(name);
    }
    names.emplace_back("GradientCircle");
    names.emplace_back("OcclusionCircle");
    return names;
}

std::vector<std::string> ToolsPane::ListLandscapeElements()
{
    std::vector<std::string> files;
    // A failed search lists no files, but the built-in entries are still returned.
    if (!Vell::BundleSystem::Instance()->FindFiles(files, LandscapeElementsFolder, Vell::FindFlags::Files, false))
        files.clear();
    return SelectLandscapeElements(std::move(files));
}

void ToolsPane::CreateTilesetsPage()
{
    m_tilesetsPanel = CreateScrolledPage(m_notebook, "Tilesets", true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    const int count = GetTilesetCount();
    // Slot 0 is the "Empty" button; slot k holds the tileset at k - 1.
    m_tilesetButtons.assign(static_cast<std::size_t>(count) + 1, nullptr);
    std::vector<std::string> descriptions(m_tilesetButtons.size());
    // The empty description is always a group, and std::set orders it before every other, so
    // "Empty" and any tileset without a description come first.
    std::set<std::string> groups{std::string()};
    for (int k = 0; k <= count; ++k) {
        std::string name = "Empty";
        if (k > 0) {
            const TilesetInfo& tileset = GetTileset(k - 1);
            name = tileset.Name;
            descriptions[static_cast<std::size_t>(k)] = tileset.Description;
        }
        auto* button = new wxBitmapToggleButton(m_tilesetsPanel, kFirstTilesetButtonId + k, LoadButtonPicture(name),
                                                wxDefaultPosition, wxSize(kButtonSize, kButtonSize), 0,
                                                wxDefaultValidator, "check");
        // "Empty" gets no tooltip.
        if (k > 0)
            button->SetToolTip(ToWx(name));
        button->Bind(wxEVT_TOGGLEBUTTON, &ToolsPane::OnTilesetButton, this);
        m_tilesetButtons[static_cast<std::size_t>(k)] = button;
        groups.insert(descriptions[static_cast<std::size_t>(k)]);
    }

    bool first = true;
    // One group for each distinct description, in sorted order; a line separates each group from
    // the one before, and a non-empty description titles it.
    for (const std::string& description : groups) {
        if (!first) {
            sizer->Add(3, 3);
            sizer->Add(new wxStaticLine(m_tilesetsPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                        "staticLine"),
                       0, wxEXPAND | wxALL, 5);
        }
        first = false;
        if (!description.empty())
            sizer->Add(new wxStaticText(m_tilesetsPanel, wxID_ANY, ToWx(description), wxDefaultPosition,
                                        wxDefaultSize, 0, "staticText"),
                       0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
        auto* tiles = new wxTileSizer(kButtonSize, 0);
        // Within a group, buttons keep their slot order.
        for (std::size_t k = 0; k < m_tilesetButtons.size(); ++k)
            if (descriptions[k] == description)
                tiles->Add(m_tilesetButtons[k]);
        sizer->Add(tiles, 0, wxEXPAND);
    }
    m_tilesetsPanel->SetSizer(sizer);
    m_tilesetsPanel->Layout();
}

void ToolsPane::CreateObjectsPage()
{
    auto* page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                             "panel");
    m_notebook->AddPage(page, "Objects", false);
    wxArrayString names;
    for (const std::string& name : GetObjectClassNames())
        names.Add(ToWx(name));
    m_objectList = new wxListBox(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, names, 0, wxDefaultValidator,
                                 "listBox");
    m_objectList->Bind(wxEVT_LISTBOX, &ToolsPane::OnObjectSelected, this);
    m_objectList->Bind(wxEVT_LEFT_DOWN, &ToolsPane::OnObjectListPress, this);
    m_objectList->Bind(wxEVT_LEFT_DCLICK, &ToolsPane::OnObjectListPress, this);
    m_objectList->Bind(wxEVT_KEY_DOWN, &ToolsPane::OnObjectListKey, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_objectList, 1, wxEXPAND | wxALL, kListBorder);
    page->SetSizer(sizer);
}

void ToolsPane::CreateGraphicsPage()
{
    wxScrolledWindow* page = CreateScrolledPage(m_notebook, "Additional graphic", false);
    auto* tiles = new wxTileSizer(kPreviewSize, kPreviewBorder);
    m_landscapeElements = ListLandscapeElements();
    m_graphicPreviews.assign(m_landscapeElements.size(), nullptr);
    for (std::size_t n = 0; n < m_landscapeElements.size(); ++n) {
        auto* preview = new PreviewWindow(page, kFirstPreviewId + static_cast<int>(n), wxDefaultPosition,
                                          wxSize(kPreviewSize, kPreviewSize), wxTAB_TRAVERSAL);
        preview->SetGraphic(m_landscapeElements[n]);
        preview->Bind(wxEVT_LEFT_DOWN, &ToolsPane::OnGraphicPreviewClicked, this);
        preview->SetToolTip(ToWx(m_landscapeElements[n]));
        tiles->Add(preview);
        m_graphicPreviews[n] = preview;
    }
    page->SetSizer(tiles);
}

void ToolsPane::OnTilesetButton(wxCommandEvent& event)
{
    // k is the button's slot; an id outside the slots is ignored.
    const int k = event.GetId() - kFirstTilesetButtonId;
    if (k < 0 || k >= static_cast<int>(m_tilesetButtons.size()))
        return;
    EditorWindow* view = m_frame.GetActiveEditorWindow();
    if (!view) {
        // Nothing was picked: the button the toolkit toggled goes back.
        m_tilesetButtons[static_cast<std::size_t>(k)]->SetValue(false);
        return;
    }
    // Slot 0 paints tileset 0; any other slot paints its tileset's Index.
    const std::uint8_t tileset = k == 0 ? 0 : GetTileset(k - 1).Index;
    view->SetState(CreateEditTilesetState(view, tileset));
    // Every other button is cleared, because each toggle button keeps its own state.
    MarkTilesetButton(k);
}

void ToolsPane::MarkTilesetButton(int k)
{
    // For -1, or any k outside the slots, every button is cleared.
    for (std::size_t i = 0; i < m_tilesetButtons.size(); ++i)
        m_tilesetButtons[i]->SetValue(static_cast<int>(i) == k);
}

void ToolsPane::MarkPreview(int n)
{
    for (std::size_t i = 0; i < m_graphicPreviews.size(); ++i)
        m_graphicPreviews[i]->SetSelected(static_cast<int>(i) == n);
}

void ToolsPane::ShowToolOf(const EditorWindow* view)
{
    // With no view or no state, all three pickers are cleared.
    const EditorState* state = view ? view->GetState() : nullptr;
    const auto* painting = dynamic_cast<const EditTilesetState*>(state);
    int lit = -1;
    // "Empty" first: a tileset numbered 0 paints as "Empty" does.
    if (painting && painting->GetTileset() == 0)
        lit = 0;
    // The first button whose tileset Index matches is lit; with no match lit stays -1 and nothing
    // is marked.
    for (int k = 1; painting && lit < 0 && k < static_cast<int>(m_tilesetButtons.size()); ++k)
        if (GetTileset(k - 1).Index == painting->GetTileset())
            lit = k;
    MarkTilesetButton(lit);

    int row = wxNOT_FOUND;
    if (const auto* placing = dynamic_cast<const NewObjectState*>(state)) {
        const std::vector<std::string>& names = GetObjectClassNames();
        // A class name not in the list shows no row.
        const auto found = std::find(names.begin(), names.end(), placing->GetClassName());
        if (found != names.end())
            row = static_cast<int>(found - names.begin());
    }
    ShowObjectRow(row);

    int marked = -1;
    if (const auto* placing = dynamic_cast<const NewGraphicState*>(state)) {
        const auto found = std::find(m_landscapeElements.begin(), m_landscapeElements.end(), placing->GetGraphicName());
        if (found != m_landscapeElements.end())
            marked = static_cast<int>(found - m_landscapeElements.begin());
    }
    MarkPreview(marked);
}

void ToolsPane::ShowObjectRow(int row)
{
    // Stored first: OnObjectSelected and EndObjectListInput restore this row when the list's
    // selection must be taken back.
    m_shownObjectRow = row;
    if (m_objectList->GetSelection() != row)
        m_objectList->SetSelection(row);
}

void ToolsPane::PlaceObjectOfRow(int row)
{
    EditorWindow* view = m_frame.GetActiveEditorWindow();
    // There is no window to place into, so the list shows no selection.
    if (!view) {
        ShowObjectRow(wxNOT_FOUND);
        return;
    }
    // row is a valid index here: callers pass only a row that was hit or selected.
    view->SetState(CreateNewObjectState(view, GetObjectClassNames()[static_cast<std::size_t>(row)]));
    ShowObjectRow(row);
}

void ToolsPane::OnObjectListPress(wxMouseEvent& event)
{
    // Skipped, so that the list still handles the press in its usual way.
    event.Skip();
    m_objectListInput = ObjectListInput::Press;
    // The row under the pointer, or wxNOT_FOUND where there is none.
    m_pressedObjectRow = m_objectList->HitTest(event.GetPosition());
    // The row is placed whatever the list does with the press: it reports nothing for a row
    // already selected, and the second press of a double click selects nothing.
    CallAfter(&ToolsPane::EndObjectListInput);
}

void ToolsPane::OnObjectListKey(wxKeyEvent& event)
{
    event.Skip();
    // While a press or an earlier key is pending, nothing is recorded again, so the row compared
    // is the one from before the first key.
    if (m_objectListInput == ObjectListInput::None) {
        m_objectListInput = ObjectListInput::Key;
        // Remembered so that a key that leaves the selection where it was places nothing.
        m_objectRowBeforeKey = m_objectList->GetSelection();
        CallAfter(&ToolsPane::EndObjectListInput);
    }
}

void ToolsPane::EndObjectListInput()
{
    // Cleared first, so that any selection event raised from here on counts as the list's own.
    const ObjectListInput input = m_objectListInput;
    m_objectListInput = ObjectListInput::None;
    const int row = m_objectList->GetSelection();
    // A press places its row even when that row was already selected.
    if (input == ObjectListInput::Press && m_pressedObjectRow != wxNOT_FOUND)
        PlaceObjectOfRow(m_pressedObjectRow);
    else if (input == ObjectListInput::Key && row != wxNOT_FOUND && row != m_objectRowBeforeKey)
        PlaceObjectOfRow(row);
    else if (input != ObjectListInput::None)
        ShowObjectRow(m_shownObjectRow);
}

void ToolsPane::OnObjectSelected(wxCommandEvent& /*event*/)
{
    // A selection the user made is placed once the press or key that made it has been handled
    // (EndObjectListInput); one the list made by itself is taken back at once.
    if (m_objectListInput == ObjectListInput::None)
        ShowObjectRow(m_shownObjectRow);
}

void ToolsPane::OnGraphicPreviewClicked(wxMouseEvent& event)
{
    const int n = event.GetId() - kFirstPreviewId;
    EditorWindow* view = m_frame.GetActiveEditorWindow();
    // An id outside the previews, or no active window, is ignored and nothing is marked.
    if (n < 0 || n >= static_cast<int>(m_graphicPreviews.size()) || !view)
        return;
    view->SetState(CreateNewGraphicState(view, m_landscapeElements[static_cast<std::size_t>(n)]));
    MarkPreview(n);
}

void ToolsPane::ResetPickers()
{
    // Clears all three pickers without changing any window's state.
    MarkTilesetButton(-1);
    ShowObjectRow(wxNOT_FOUND);
    MarkPreview(-1);
}
