// MainFrame: the editor's one top-level window, an AUI multiple-document parent whose notebook
// holds one ChildFrame (a tab) per open level, with the docked panes Tools, Layers and Properties,
// the menu bar, the toolbar and a two-field status bar. It is the MainFrameServices the level
// views, editing states and actions reach through g_mainFrame: set while the frame is built,
// reset when it is destroyed.
//
// The frame's parts: MainFrame.cpp builds it (menu bar, toolbar, panes) and holds the accessors
// and the View commands; MainFrameCommands.cpp holds the File, Edit, Tools and Help commands,
// closing the frame, and the idle update of panes and commands. The Tools and Layers panes are
// panels of their own (ToolsPane, LayersPane); the frame hands them the layer-list services and
// the reset of the pickers.
//
// Main thread only.
#pragma once

#include "DockManager.h"
#include "MainFrameServices.h"

#include <wx/aui/aui.h>

#include <memory>
#include <string>
#include <vector>

class ChildFrame;
class EditObjectState;
class EditorWindow;
class LayersPane;
class PropertyEditor;
class ToolsPane;
class wxPanel;
class wxToolBar;

namespace Vell {
class MemoryStream;
} // namespace Vell

class MainFrame : public wxAuiMDIParentFrame, public MainFrameServices {
public:
    // The toolbar's brush tools, one radio group.
    static constexpr int kSmallBrushTool = 3500;
    static constexpr int kMediumBrushTool = 3501;
    static constexpr int kLargeBrushTool = 3502;
    // The game the Play and Generate statistics commands start, in the project directory.
    static constexpr const char* kGameExecutable = "Lumaray.exe";

    explicit MainFrame(const wxString& title);
    ~MainFrame() override;

    // The first show is prepared (TopLevelFirstShow.h), whoever shows the frame.
    bool Show(bool show = true) override;

    void CreateMenuBar();

    // The child frame whose tab is current, or null.
    ChildFrame* GetActiveChildFrame() const;
    // Every open child frame, in tab order.
    std::vector<ChildFrame*> GetChildFrames() const;
    EditorWindow* GetActiveEditorWindow() const override;
    // The active view's state when it is the object-editing state; null otherwise.
    EditObjectState* GetEditObjectState() const;
    int GetBrushSize() const override;
    Vell::MemoryStream* GetClipboard(bool forWriting) override;
    PropertyDisplay* GetPropertyDisplay() override;
    using wxAuiMDIParentFrame::SetStatusText;
    void SetStatusText(const std::string& text, int field) override;

    // ---- View commands ------------------------------------------------------------------------
    void OnShowToolsPane(wxCommandEvent& event);
    void OnShowLayersPane(wxCommandEvent& event);
    void OnShowPropertiesPane(wxCommandEvent& event);

    // ---- Commands (MainFrameCommands.cpp) ---------------------------------------------------------
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    // Save (wxID_SAVE) and Save as (wxID_SAVEAS).
    void OnSave(wxCommandEvent& event);
    void OnPlay(wxCommandEvent& event);
    void OnGenerateStatistics(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnShrinkUnusedSpace(wxCommandEvent& event);
    // A brush size was chosen on the toolbar: the brush's outline shows it at the next paint.
    void OnBrushSize(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    // Asks about every level changed since it was last saved before the frame goes; Cancel, or a
    // save that fails or is cancelled, keeps the frame and every level open.
    void OnCloseFrame(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Minimised, nothing of a level is seen: its animation stands until the window is restored.
    void OnIconize(wxIconizeEvent& event);

    // Opens the level at the absolute path in a new child frame named after the file, as the Open
    // command does after its dialog. A path outside the project directory is refused with a
    // message; a level that cannot be read closes its own frame (the view shows why). A level
    // already open is not read again: its tab becomes the current one, so that no two tabs save
    // over each other. Returns the level's child frame, or null.
    ChildFrame* OpenLevel(const std::string& path);
    // The child frame, not closing and other than the one of except, whose level file is the file
    // at the absolute path; null when there is none. Files are compared as the system resolves
    // them (links, "..", hard links).
    ChildFrame* FindLevelFrame(const std::string& path, const EditorWindow* except = nullptr) const;
    EditorWindow* FindOpenLevel(const std::string& path, const EditorWindow* except) const override;
    // How many times the idle update changed what is enabled (a pane or a command).
    int GetEnableChangeCount() const { return EnableChanges; }

    // ---- Panes ----------------------------------------------------------------------------------
    void ResetPickers() override;
    // Shows the tool of the view (null: of no level) in the Tools pane and clears the status
    // field that the tool writes.
    void ShowToolOf(const EditorWindow* view);
    void SetLayerRows(const std::vector<LayerListRow>& rows) override;
    void SelectLayerRow(int row) override;
    int GetSelectedLayerRow() const override;
    bool IsLayerRowChecked(int row) const override;
    void RepaintLayerList() override;

    // ---- Fields read by the child frames and the commands ---------------------------------------
    ToolsPane* ToolsPanel = nullptr;
    LayersPane* LayersPanel = nullptr;
    wxPanel* PropertiesPanel = nullptr;
    // The toolkit's AUI manager, which also keeps the level views their least width.
    DockManager AuiManager;
    PropertyEditor* PropertyGrid = nullptr;
    wxToolBar* Toolbar = nullptr;
    // Null until the first copy.
    std::unique_ptr<Vell::MemoryStream> Clipboard;

private:
    // Makes the child frame's tab the current one and gives its view the keyboard focus.
    void ActivateChildFrame(ChildFrame* child);
    void CreateToolbar();
    // Docks the panel on the left under the name, which is also its caption.
    void AddSidePane(wxPanel* panel, const char* name);
    // Gives each side pane the least size its contents can be drawn at, docked or floating, and the
    // centre the least width of a level view; lays the panes out.
    void KeepSidePaneMinimums();
#ifdef __WXGTK__
    void GTKHandleRealized() override;
#endif
    void ShowPane(const char* name);
    // Enables a window, menu item or tool only when its state differs (GTK re-applies a state
    // to every child widget even when it is unchanged).
    void EnableWindow(wxWindow* window, bool enable);
    void EnableCommand(int id, bool enable);

    int EnableChanges = 0;
};
