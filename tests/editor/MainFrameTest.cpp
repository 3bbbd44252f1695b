// The main frame as built: its menus, toolbar, status bar and panes, the View commands and the
// accessors the rest of the editor reaches through g_mainFrame.
#include "MainFrameTestSupport.h"
#include "ToolkitMinSize.h"

#include "ChildFrame.h"
#include "EditObjectState.h"
#include "EditTilesetState.h"
#include "EditingTestSupport.h"
#include "EditorWindow.h"
#include "LayersPane.h"
#include "MemoryStream.h"
#include "PropertyEditor.h"
#include "ToolsPane.h"

#include <wx/menu.h>
#include <wx/stockitem.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using EditorTest::MainFrameFixture;

struct MenuRow {
    const char* Menu;
    const char* Label;  // with its accelerator; empty for a separator
    const char* Help;
    int Id;             // 0: a generated id
};

const std::vector<MenuRow> kMenus = {
    {"&File", "New...\tCtrl-N", "Create new", 5002},
    {"&File", "&Open...\tCtrl-O", "Open existing level file", 5000},
    {"&File", "&Save\tCtrl-S", "Save level to file", 5003},
    {"&File", "Save as...", "Save level to file", 5004},
    {"&File", "", "", wxID_SEPARATOR},
    {"&File", "Play\tF9", "Play this level", 0},
    {"&File", "", "", wxID_SEPARATOR},
    {"&File", "E&xit\tAlt-X", "Quit this program", 5006},
    {"&Edit", "Undo\tCtrl-Z", "", 5007},
    {"&Edit", "Redo\tCtrl-Y", "", 5008},
    {"&Edit", "", "", wxID_SEPARATOR},
    {"&Edit", "Cut\tCtrl-X", "", 5031},
    {"&Edit", "Copy\tCtrl-C", "", 5032},
    {"&Edit", "Paste\tCtrl-V", "", 5033},
    {"&View", "Tools", "Show tools pane", 0},
    {"&View", "Layers", "Show layers pane", 0},
    {"&View", "Properties", "Show properties pane", 0},
    {"&Tools", "Shrink unused space", "", 0},
    {"&Tools", "", "", wxID_SEPARATOR},
    {"&Tools", "Generate statistics...", "", 0},
    {"&Help", "&About...\tF1", "Show about dialog", 5014},
};

TEST_F(MainFrameFixture, MenusAreExactlyTheTable)
{
    wxMenuBar* bar = main->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u) << "no Window menu of the toolkit's own";
    std::size_t row = 0;
    std::set<int> generated;
    for (std::size_t m = 0; m < bar->GetMenuCount(); ++m) {
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            ASSERT_LT(row, kMenus.size()) << "an item past the table: " << item->GetItemLabel();
            const MenuRow& expected = kMenus[row++];
            EXPECT_EQ(bar->GetMenuLabel(m).utf8_string(), expected.Menu) << expected.Label;
            if (expected.Id == wxID_SEPARATOR) {
                EXPECT_TRUE(item->IsSeparator()) << "row " << row;
                continue;
            }
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL) << expected.Label;
            EXPECT_EQ(item->GetItemLabel().utf8_string(), expected.Label);
            EXPECT_EQ(item->GetHelp().utf8_string(), expected.Help) << expected.Label;
            if (expected.Id != 0)
                EXPECT_EQ(item->GetId(), expected.Id) << expected.Label;
            else
                EXPECT_TRUE(!wxIsStockID(item->GetId()) && generated.insert(item->GetId()).second)
                    << expected.Label << ": a generated id of its own";
        }
    }
    EXPECT_EQ(row, kMenus.size());
}

TEST_F(MainFrameFixture, ToolbarIsExactlyTheTable)
{
    struct ToolRow {
        int Id;
        const char* Label;
        wxItemKind Kind;
    };
    const std::vector<ToolRow> expected = {
        {5002, "New level", wxITEM_NORMAL}, {5000, "Open level", wxITEM_NORMAL}, {5003, "Save level", wxITEM_NORMAL},
        {wxID_SEPARATOR, "", wxITEM_SEPARATOR}, {5031, "Cut", wxITEM_NORMAL}, {5032, "Copy", wxITEM_NORMAL},
        {5033, "Paste", wxITEM_NORMAL}, {wxID_SEPARATOR, "", wxITEM_SEPARATOR}, {5007, "Undo", wxITEM_NORMAL},
        {5008, "Redo", wxITEM_NORMAL}, {wxID_SEPARATOR, "", wxITEM_SEPARATOR}, {3500, "Small brush", wxITEM_RADIO},
        {3501, "Medium brush", wxITEM_RADIO}, {3502, "Large brush", wxITEM_RADIO},
    };
    wxToolBar* toolbar = main->GetToolBar();
    ASSERT_EQ(toolbar, main->Toolbar);
    EXPECT_EQ(toolbar->GetName(), "toolbar");
    EXPECT_EQ(toolbar->GetToolBitmapSize(), wxSize(18, 18));
    ASSERT_EQ(toolbar->GetToolsCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
        EXPECT_EQ(tool->IsSeparator(), expected[i].Kind == wxITEM_SEPARATOR) << i;
        if (tool->IsSeparator())
            continue;
        EXPECT_EQ(tool->GetKind(), expected[i].Kind) << i;
        EXPECT_EQ(tool->GetId(), expected[i].Id) << i;
        EXPECT_EQ(tool->GetLabel().utf8_string(), expected[i].Label);
        EXPECT_EQ(tool->GetShortHelp().utf8_string(), expected[i].Label);
        EXPECT_TRUE(tool->GetLongHelp().empty());
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << expected[i].Label;
    }
}

TEST_F(MainFrameFixture, BrushSizeFollowsTheRadioTools)
{
    EXPECT_EQ(main->GetBrushSize(), 0) << "the first tool of the group is on at start";
    main->Toolbar->ToggleTool(MainFrame::kLargeBrushTool, true);
    EXPECT_EQ(main->GetBrushSize(), 2);
    main->Toolbar->ToggleTool(MainFrame::kMediumBrushTool, true);
    EXPECT_EQ(main->GetBrushSize(), 1);
    EXPECT_FALSE(main->Toolbar->GetToolState(MainFrame::kLargeBrushTool)) << "one radio group";
    main->Toolbar->ToggleTool(MainFrame::kSmallBrushTool, true);
    EXPECT_EQ(main->GetBrushSize(), 0);
}

// The box around the frame's pixels of the editor's marker green (empty: none).
wxRect MarkerBox(const VellStudio::PresentedFrame& frame)
{
    wxRect box;
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x)
            if (frame.At(x, y) == 0xFF00FF00u)
                box.Union(wxRect(x, y, 1, 1));
    return box;
}

// Test that a brush size chosen on the toolbar is drawn at the next paint: while tiles are being
// painted, the brush's outline under the pointer grows to the size chosen, with no advance of the
// level to wait for (the timer is off, so nothing but the choice asks for a frame).
TEST_F(MainFrameFixture, ABrushSizeChosenIsDrawnAtTheNextPaint)
{
    EditorWindow* view = NewLevel()->GetView();
    view->SetTimerActive(false);
    // Zoomed out until the largest brush's outline, five tiles across, fits in the view.
    view->SetZoomIndex(3);
    view->SetState(new EditTilesetState(view, 1));
    const auto* painting = static_cast<const EditTilesetState*>(view->GetState());
    // The pointer comes in from outside: a move to where it already is would bring no motion.
    wxUIActionSimulator pointer;
    pointer.MouseMove(main->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
    EditorTest::PumpEvents(10);
    const wxSize size = view->GetClientSize();
    pointer.MouseMove(view->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    ASSERT_TRUE(EditorTest::PumpUntil([&] { return painting->GetVertex() != Vell::IntVector2(-1, -1); }));
    // The new level's frames and the pointer's are drawn by now; this is the picture as it stands.
    ASSERT_TRUE(EditorTest::RenderOnce(*view));
    const int before = view->GetLastFrame().Count;
    const std::vector<std::uint32_t> shown = view->GetLastFrame().Pixels;
    const wxRect small = MarkerBox(view->GetLastFrame());
    ASSERT_FALSE(small.IsEmpty()) << "the outline of the small brush is in sight";

    main->Toolbar->ToggleTool(MainFrame::kLargeBrushTool, true);
    Command(MainFrame::kLargeBrushTool);
    ASSERT_EQ(main->GetBrushSize(), 2);
    ASSERT_TRUE(EditorTest::PumpUntil([&] { return view->GetLastFrame().Count > before; }))
        << "no frame drawn for the brush chosen";
    const std::vector<std::uint32_t> drawn = view->GetLastFrame().Pixels;
    const wxRect large = MarkerBox(view->GetLastFrame());
    EXPECT_TRUE(drawn != shown);
    EXPECT_TRUE(large.Contains(small) && large.width > 4 * small.width && large.height > 4 * small.height)
        << "the outline drawn is " << large.width << " x " << large.height << ", the small brush's "
        << small.width << " x " << small.height;
    ASSERT_TRUE(EditorTest::RenderOnce(*view));
    EXPECT_TRUE(view->GetLastFrame().Pixels == drawn) << "the frame drawn is not the level as it stands";
}

TEST_F(MainFrameFixture, WindowTitleStatusBarAndPanes)
{
    EXPECT_EQ(main->GetTitle(), "Lumaray Editor");
    EXPECT_EQ(main->GetName(), "frame");
    EXPECT_EQ(main->GetSize(), wxSize(1024, 768));
    EXPECT_EQ(g_mainFrame, main.get());
    wxStatusBar* status = main->GetStatusBar();
    EXPECT_EQ(status->GetFieldsCount(), 2);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(status->GetStatusText(0), "Ready.");
    main->SetStatusText(std::string("vertex: 3, 4"), 1);
    EXPECT_EQ(status->GetStatusText(1), "vertex: 3, 4");

    const wxAuiPaneInfo& centre = main->AuiManager.GetPane("CenterPane");
    ASSERT_TRUE(centre.IsOk());
    EXPECT_EQ(centre.window, main->GetClientWindow());
    EXPECT_FALSE(centre.HasCaption());

    struct PaneRow {
        const char* Name;
        wxWindow* Window;
        wxSize Size;
    };
    const PaneRow panes[] = {{"Tools", main->ToolsPanel, wxSize(264, 400)},
                             {"Layers", main->LayersPanel, wxSize(250, 300)},
                             {"Properties", main->PropertiesPanel, wxSize(250, 300)}};
    int previousRow = -1;
    for (const PaneRow& row : panes) {
        const wxAuiPaneInfo& pane = main->AuiManager.GetPane(row.Name);
        ASSERT_TRUE(pane.IsOk()) << row.Name;
        EXPECT_EQ(pane.window, row.Window);
        EXPECT_EQ(pane.caption, row.Name);
        EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT) << row.Name;
        EXPECT_TRUE(pane.IsShown() && pane.HasCloseButton() && pane.IsFloatable() && pane.IsMovable()) << row.Name;
        EXPECT_EQ(pane.best_size, row.Size) << row.Name;
        EXPECT_EQ(row.Window->GetName(), "panel");
        // Top to bottom in this order.
        EXPECT_GT(row.Window->GetScreenPosition().y, previousRow) << row.Name;
        previousRow = row.Window->GetScreenPosition().y;
    }
    EXPECT_EQ(main->GetPropertyDisplay(), static_cast<PropertyDisplay*>(main->PropertyGrid));
    EXPECT_EQ(main->PropertyGrid->GetParent(), main->PropertiesPanel);
}

// Test that the main window shrunk as a designer may (to 800 by 600, 640 by 480, 640 by 300, then
// 200 by 600) keeps the Tools pane's notebook, every list, the grid and the level view at least as
// large as GTK can draw them and within the window, and that it cannot be made lower than the side
// panes need nor narrower than the side dock and a level view: given less, a notebook or a scroll
// bar makes GTK complain (which fails the test) and the last pane or the view is laid out beyond
// the window's edge. Also run under a window manager, which holds the first show back (the least
// height is right only if the frame was made at its size before it).
TEST_F(MainFrameFixture, ShrinkingTheWindowKeepsItsPanesDrawable)
{
    ChildFrame* child = OpenReef();
    ASSERT_NE(child, nullptr);
    wxWindow* const drawn[] = {main->ToolsPanel->GetNotebook(), main->ToolsPanel->GetObjectList(),
                               main->LayersPanel->GetLayerList(), main->PropertyGrid, child->GetView()};
    for (const wxSize size : {wxSize(800, 600), wxSize(640, 480), wxSize(640, 300), wxSize(200, 600)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        main->SetSize(size);
        PumpUntil([&] { return main->GetSize() == wxSize(std::max(size.x, main->GetMinSize().x),
                                                          std::max(size.y, main->GetMinSize().y)); });
        PumpEvents(10);
        const wxPoint clientEnd = main->ClientToScreen(wxPoint(main->GetClientSize().x, main->GetClientSize().y));
        for (wxWindow* window : drawn) {
            const wxSize least = ToolkitMinSize(*window);
            EXPECT_GE(window->GetSize().x, least.x) << window->GetName().utf8_string();
            EXPECT_GE(window->GetSize().y, least.y) << window->GetName().utf8_string();
            EXPECT_LE(window->GetScreenRect().GetRight(), clientEnd.x)
                << window->GetName().utf8_string() << " lies beyond the window's edge";
            EXPECT_LE(window->GetScreenRect().GetBottom(), clientEnd.y)
                << window->GetName().utf8_string() << " lies beyond the window's edge";
        }
    }
    EXPECT_GT(main->GetSize().y, 300) << "the window was made lower than its panes need";
    EXPECT_GT(main->GetSize().x, 200) << "the window was made narrower than its dock and a level view";
}

TEST_F(MainFrameFixture, ViewCommandsOnlyShowPanes)
{
    for (const char* name : {"Tools", "Layers", "Properties"}) {
        main->AuiManager.GetPane(name).Hide();
        main->AuiManager.Update();
        ASSERT_FALSE(main->AuiManager.GetPane(name).IsShown());
        Command(MenuId("&View", name));
        EXPECT_TRUE(main->AuiManager.GetPane(name).IsShown()) << name;
        const wxRect before = main->AuiManager.GetPane(name).rect;
        Command(MenuId("&View", name));
        EXPECT_TRUE(main->AuiManager.GetPane(name).IsShown()) << name << ": choosing it again leaves it shown";
        EXPECT_EQ(main->AuiManager.GetPane(name).rect, before) << name;
    }
}

TEST_F(MainFrameFixture, AccessorsWithoutALevelAndTheClipboard)
{
    EXPECT_EQ(main->GetActiveEditorWindow(), nullptr);
    EXPECT_EQ(main->GetEditObjectState(), nullptr);
    EXPECT_EQ(main->GetClipboard(false), nullptr);
    ChildFrame* child = NewLevel();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(main->GetActiveEditorWindow(), child->GetView());
    EXPECT_NE(main->GetEditObjectState(), nullptr) << "a new level starts in object editing";
    EXPECT_EQ(main->GetClipboard(false), nullptr) << "nothing copied yet";

    Vell::MemoryStream* first = main->GetClipboard(true);
    ASSERT_NE(first, nullptr);
    first->Write("abcd", 4);
    Vell::MemoryStream* read = main->GetClipboard(false);
    ASSERT_EQ(read, first);
    EXPECT_EQ(read->GetPosition(), 0) << "rewound for reading";
    EXPECT_EQ(read->GetSize(), 4);
    Vell::MemoryStream* second = main->GetClipboard(true);
    EXPECT_EQ(second->GetSize(), 0) << "a new copy replaces the old one";
    EXPECT_EQ(main->GetClipboard(false), second);
}

TEST_F(MainFrameFixture, GlobalIsResetWhenTheFrameGoes)
{
    EXPECT_EQ(g_mainFrame, main.get());
    main->Destroy();
    EditorTest::PumpEvents();
    EXPECT_FALSE(main);
    EXPECT_EQ(g_mainFrame, nullptr);
}

} // namespace
