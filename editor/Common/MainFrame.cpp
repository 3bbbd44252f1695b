#include "MainFrame.h"

#include "ChildFrame.h"
#include "EditObjectState.h"
#include "EditorWindow.h"
#include "LayersPane.h"
#include "MyCheckListBox.h"
#include "PropertyEditor.h"
#include "RenderWindow.h"
#include "ToolkitMinSize.h"
#include "ToolsPane.h"
#include "TopLevelFirstShow.h"

#include "MemoryStream.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

namespace {

// One tool of the toolbar: its id, its label (also its tooltip) and its bitmap, from the art
// provider or, for the brushes, from the built-in resources.
struct ToolRow {
    int Id;
    const char* Label;
    const char* Art;
    const char* Resource;
    wxItemKind Kind;
};

constexpr int kSeparator = -1;

constexpr ToolRow kTools[] = {
    {wxID_NEW, "New level", "wxART_NORMAL_FILE", nullptr, wxITEM_NORMAL},
    {wxID_OPEN, "Open level", "wxART_FILE_OPEN", nullptr, wxITEM_NORMAL},
    {wxID_SAVE, "Save level", "wxART_FILE_SAVE", nullptr, wxITEM_NORMAL},
    {kSeparator, nullptr, nullptr, nullptr, wxITEM_SEPARATOR},
    {wxID_CUT, "Cut", "wxART_CUT", nullptr, wxITEM_NORMAL},
    {wxID_COPY, "Copy", "wxART_COPY", nullptr, wxITEM_NORMAL},
    {wxID_PASTE, "Paste", "wxART_PASTE", nullptr, wxITEM_NORMAL},
    {kSeparator, nullptr, nullptr, nullptr, wxITEM_SEPARATOR},
    {wxID_UNDO, "Undo", "wxART_UNDO", nullptr, wxITEM_NORMAL},
    {wxID_REDO, "Redo", "wxART_REDO", nullptr, wxITEM_NORMAL},
    {kSeparator, nullptr, nullptr, nullptr, wxITEM_SEPARATOR},
    {MainFrame::kSmallBrushTool, "Small brush", nullptr, "IconBrushSmall", wxITEM_RADIO},
    {MainFrame::kMediumBrushTool, "Medium brush", nullptr, "IconBrushMedium", wxITEM_RADIO},
    {MainFrame::kLargeBrushTool, "Large brush", nullptr, "IconBrushLarge", wxITEM_RADIO},
};

// A menu item without a help text: the toolkit gives a stock item with an empty help text one of
// its own, so the text is cleared behind its setter.
class HelpTextClearer : public wxMenuItem {
public:
    static void Clear(wxMenuItem* item)
    {
        wxString wxMenuItemBase::*help = &HelpTextClearer::m_help;
        (item->*help).clear();
    }
};

wxMenuItem* WithoutHelp(wxMenuItem* item)
{
    HelpTextClearer::Clear(item);
    return item;
}

constexpr const char* kToolsPane = "Tools";
constexpr const char* kLayersPane = "Layers";
constexpr const char* kPropertiesPane = "Properties";

} // namespace

MainFrame::MainFrame(const wxString& title)
    // The toolkit's MDI parent would add a "Window" menu of its own; the editor's menus are its own.
    : wxAuiMDIParentFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768),
                          wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, "frame")
{
    g_mainFrame = this;

    CreateMenuBar();
    CreateStatusBar(2, wxSTB_DEFAULT_STYLE, 0, "status_line");
    SetStatusText(wxString("Ready."), 0);

    AuiManager.SetManagedWindow(this);
    AuiManager.AddPane(GetClientWindow(),
                       wxAuiPaneInfo().Name("CenterPane").CenterPane().PaneBorder(true).Resizable(true).CaptionVisible(false));

    CreateToolbar();

    ToolsPanel = new ToolsPane(this, *this);
    AddSidePane(ToolsPanel, kToolsPane);
    LayersPanel = new LayersPane(this, *this);
    AddSidePane(LayersPanel, kLayersPane);
    PropertiesPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(250, 300), wxTAB_TRAVERSAL | wxNO_BORDER,
                                  "panel");
    PropertyGrid = new PropertyEditor(PropertiesPanel, wxID_ANY);
    auto* propertiesSizer = new wxBoxSizer(wxVERTICAL);
    propertiesSizer->Add(PropertyGrid, 1, wxEXPAND | wxALL, 4);
    PropertiesPanel->SetSizer(propertiesSizer);
    PropertiesPanel->Layout();
    AddSidePane(PropertiesPanel, kPropertiesPane);
    KeepSidePaneMinimums();

    Bind(wxEVT_MENU, &MainFrame::OnNew, this, wxID_NEW);
    Bind(wxEVT_MENU, &MainFrame::OnOpen, this, wxID_OPEN);
    Bind(wxEVT_MENU, &MainFrame::OnSave, this, wxID_SAVE);
    Bind(wxEVT_MENU, &MainFrame::OnSave, this, wxID_SAVEAS);
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, wxID_EXIT);
    Bind(wxEVT_MENU, &MainFrame::OnUndo, this, wxID_UNDO);
    Bind(wxEVT_MENU, &MainFrame::OnRedo, this, wxID_REDO);
    Bind(wxEVT_MENU, &MainFrame::OnCut, this, wxID_CUT);
    Bind(wxEVT_MENU, &MainFrame::OnCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &MainFrame::OnPaste, this, wxID_PASTE);
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseFrame, this);
    Bind(wxEVT_IDLE, &MainFrame::OnIdle, this);
    Bind(wxEVT_ICONIZE, &MainFrame::OnIconize, this);
    Bind(wxEVT_TOOL, &MainFrame::OnBrushSize, this, kSmallBrushTool, kLargeBrushTool);
}

MainFrame::~MainFrame()
{
    // Nothing may reach this frame through the global once it is going.
    g_mainFrame = nullptr;
    // The child frames go first, while the frame they report to on their way out is whole: the
    // toolkit would delete them from its own destructor, where they reach the half-destroyed frame.
    wxAuiNotebook* notebook = GetNotebook();
    while (notebook->GetPageCount() > 0) {
        wxWindow* page = notebook->GetPage(0);
        if (auto* child = dynamic_cast<ChildFrame*>(page))
            child->MarkClosing();
        notebook->RemovePage(0);
        SetActiveChild(nullptr);
        delete page;
    }
    Clipboard.reset();
    AuiManager.UnInit();
}

void MainFrame::CreateMenuBar()
{
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "New...\tCtrl-N", "Create new");
    file->Append(wxID_OPEN, "&Open...\tCtrl-O", "Open existing level file");
    file->Append(wxID_SAVE, "&Save\tCtrl-S", "Save level to file");
    file->Append(wxID_SAVEAS, "Save as...", "Save level to file");
    file->AppendSeparator();
    Bind(wxEVT_MENU, &MainFrame::OnPlay, this, file->Append(wxID_ANY, "Play\tF9", "Play this level")->GetId());
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");

    auto* edit = new wxMenu;
    WithoutHelp(edit->Append(wxID_UNDO, "Undo\tCtrl-Z"));
    WithoutHelp(edit->Append(wxID_REDO, "Redo\tCtrl-Y"));
    edit->AppendSeparator();
    WithoutHelp(edit->Append(wxID_CUT, "Cut\tCtrl-X"));
    WithoutHelp(edit->Append(wxID_COPY, "Copy\tCtrl-C"));
    WithoutHelp(edit->Append(wxID_PASTE, "Paste\tCtrl-V"));

    auto* view = new wxMenu;
    Bind(wxEVT_MENU, &MainFrame::OnShowToolsPane, this, view->Append(wxID_ANY, "Tools", "Show tools pane")->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnShowLayersPane, this, view->Append(wxID_ANY, "Layers", "Show layers pane")->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnShowPropertiesPane, this,
         view->Append(wxID_ANY, "Properties", "Show properties pane")->GetId());

    auto* tools = new wxMenu;
    Bind(wxEVT_MENU, &MainFrame::OnShrinkUnusedSpace, this, tools->Append(wxID_ANY, "Shrink unused space")->GetId());
    tools->AppendSeparator();
    Bind(wxEVT_MENU, &MainFrame::OnGenerateStatistics, this,
         tools->Append(wxID_ANY, "Generate statistics...")->GetId());

    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About...\tF1", "Show about dialog");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(tools, "&Tools");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void MainFrame::CreateToolbar()
{
    Toolbar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY, "toolbar");
    Toolbar->SetToolBitmapSize(wxSize(18, 18));
    for (const ToolRow& row : kTools) {
        if (row.Id == kSeparator) {
            Toolbar->AddSeparator();
            continue;
        }
        const wxBitmap bitmap = row.Resource ? wxXmlResource::Get()->LoadBitmap(row.Resource)
                                             : wxArtProvider::GetBitmap(row.Art, wxART_OTHER);
        Toolbar->AddTool(row.Id, row.Label, bitmap, row.Label, row.Kind);
    }
    Toolbar->Realize();
}

void MainFrame::AddSidePane(wxPanel* panel, const char* name)
{
    AuiManager.AddPane(panel, wxAuiPaneInfo().Left().Name(name).Caption(name));
}

bool MainFrame::Show(bool show)
{
    if (show)
        PrepareFirstShow(*this);
    return wxAuiMDIParentFrame::Show(show);
}

void MainFrame::KeepSidePaneMinimums()
{
    // However small the window or far a sash is dragged, and in a floating window too, a pane
    // keeps the size its contents need (its sizer's minimum, ToolkitMinSize.h): the Tools pane's
    // tab row and list, the layer list, the grid with the editors of its value column.
    PropertyGrid->KeepToolkitMinimums();
    KeepToolkitMinSize(*LayersPanel->GetLayerList());
    ToolsPanel->KeepToolkitMinimums();
    // Nor may the window be made lower than its side panes need: the dock would lay the last of
    // them out beyond the window's edge, below what it can be drawn at.
    wxAuiDockArt& art = *AuiManager.GetArtProvider();
    const int border = art.GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    const int paneFrame = art.GetMetric(wxAUI_DOCKART_CAPTION_SIZE) + 2 * border + art.GetMetric(wxAUI_DOCKART_SASH_SIZE);
    int dockHeight = 0;
    for (wxPanel* panel : {static_cast<wxPanel*>(ToolsPanel), static_cast<wxPanel*>(LayersPanel), PropertiesPanel}) {
        const wxSize least = panel->GetSizer()->GetMinSize();
        AuiManager.GetPane(panel).MinSize(least);
        dockHeight += least.y + paneFrame;
    }
    AuiManager.Update();
    // Nor narrower than the side dock and a level view, whose scroll bars the dock would squeeze;
    // the level's notebook keeps a pixel on either side of its pages.
    const int notebookInset = 1;
    AuiManager.SetCentreLeastWidth(VellStudio::RenderWindow::LeastWidth(*this) + 2 * (border + notebookInset));
    SetMinSize(wxSize(GetMinSize().x, dockHeight + GetSize().y - GetClientSize().y));
}

#ifdef __WXGTK__
void MainFrame::GTKHandleRealized()
{
    wxAuiMDIParentFrame::GTKHandleRealized();
    // GTK measures its controls by the screen's style, which it has only for a window on its way
    // to the screen: a list box measured earlier comes out lower than it can be drawn.
    KeepSidePaneMinimums();
}
#endif

ChildFrame* MainFrame::GetActiveChildFrame() const
{
    return dynamic_cast<ChildFrame*>(GetActiveChild());
}

std::vector<ChildFrame*> MainFrame::GetChildFrames() const
{
    std::vector<ChildFrame*> children;
    wxAuiNotebook* notebook = GetNotebook();
    for (std::size_t i = 0; notebook && i < notebook->GetPageCount(); ++i)
        if (auto* child = dynamic_cast<ChildFrame*>(notebook->GetPage(i)))
            children.push_back(child);
    return children;
}

EditorWindow* MainFrame::GetActiveEditorWindow() const
{
    ChildFrame* child = GetActiveChildFrame();
    return child ? child->GetView() : nullptr;
}

EditObjectState* MainFrame::GetEditObjectState() const
{
    EditorWindow* view = GetActiveEditorWindow();
    return view ? dynamic_cast<EditObjectState*>(view->GetState()) : nullptr;
}

int MainFrame::GetBrushSize() const
{
    if (Toolbar->GetToolState(kMediumBrushTool))
        return 1;
    if (Toolbar->GetToolState(kLargeBrushTool))
        return 2;
    return 0;
}

Vell::MemoryStream* MainFrame::GetClipboard(bool forWriting)
{
    if (forWriting) {
        Clipboard = std::make_unique<Vell::MemoryStream>(0, Vell::MemoryStream::AutoResize);
        return Clipboard.get();
    }
    if (Clipboard)
        Clipboard->Seek(0, Vell::Stream::Begin);
    return Clipboard.get();
}

PropertyDisplay* MainFrame::GetPropertyDisplay()
{
    return PropertyGrid;
}

void MainFrame::SetStatusText(const std::string& text, int field)
{
    wxAuiMDIParentFrame::SetStatusText(wxString::FromUTF8(text), field);
}

void MainFrame::ShowPane(const char* name)
{
    AuiManager.GetPane(name).Show();
    AuiManager.Update();
}

void MainFrame::OnShowToolsPane(wxCommandEvent&)
{
    ShowPane(kToolsPane);
}

void MainFrame::OnShowLayersPane(wxCommandEvent&)
{
    ShowPane(kLayersPane);
}

void MainFrame::OnShowPropertiesPane(wxCommandEvent&)
{
    ShowPane(kPropertiesPane);
}

void MainFrame::EnableWindow(wxWindow* window, bool enable)
{
    if (window->IsThisEnabled() == enable)
        return;
    window->Enable(enable);
    ++EnableChanges;
}

void MainFrame::EnableCommand(int id, bool enable)
{
    wxMenuItem* item = GetMenuBar()->FindItem(id);
    if (item && item->IsEnabled() != enable) {
        item->Enable(enable);
        ++EnableChanges;
    }
    if (Toolbar->FindById(id) && Toolbar->GetToolEnabled(id) != enable) {
        Toolbar->EnableTool(id, enable);
        ++EnableChanges;
    }
}

void MainFrame::ResetPickers()
{
    ToolsPanel->ResetPickers();
}

void MainFrame::ShowToolOf(const EditorWindow* view)
{
    ToolsPanel->ShowToolOf(view);
    SetStatusText(wxString(), 1);
}

void MainFrame::SetLayerRows(const std::vector<LayerListRow>& rows)
{
    LayersPanel->SetLayerRows(rows);
}

void MainFrame::SelectLayerRow(int row)
{
    LayersPanel->SelectLayerRow(row);
}

int MainFrame::GetSelectedLayerRow() const
{
    return LayersPanel->GetSelectedLayerRow();
}

bool MainFrame::IsLayerRowChecked(int row) const
{
    return LayersPanel->IsLayerRowChecked(row);
}

void MainFrame::RepaintLayerList()
{
    LayersPanel->RepaintLayerList();
}
