// ToolsPane: the panel of the Tools pane, where the designer picks what a left click in the level
// view does: paint with a tileset (or erase with "Empty"), place a game object of a class, or
// place an additional graphic. A notebook "Tools" with three pages:
//
// - "Tilesets": a toggle button per tileset (id 1000 + k; k = 0 is "Empty", k > 0 the tileset at
//   position k - 1 of the tileset list) showing the picture "Editor\Tile_<name>.png" of the
//   project, grouped under the tilesets' descriptions in byte order of the text, the empty
//   description ("Empty" and every tileset without one) first, without a heading;
// - "Objects": the placeable game classes in a fixed order;
// - "Additional graphic": a preview (id 3000 + n) per landscape element of the project, then the
//   gradient circle and the occlusion circle.
//
// A pick installs the matching state on the main frame's active level view and marks what was
// picked (display only: the view's state decides what a click does); a pick of what is already
// marked installs it again. When another level becomes current, the marks show that level's
// tool. The pages are built once from the tilesets and landscape elements present at
// construction. Main thread only.
#pragma once

#include <wx/panel.h>

#include <string>
#include <vector>

class EditorWindow;
class MainFrameServices;
class PreviewWindow;
class wxBitmapToggleButton;
class wxKeyEvent;
class wxListBox;
class wxMouseEvent;
class wxNotebook;
class wxScrolledWindow;

class ToolsPane : public wxPanel {
public:
    static constexpr int kFirstTilesetButtonId = 1000;
    static constexpr int kFirstPreviewId = 3000;

    // The panel (264 x 400, window name "panel") as the main frame docks it; frame is the main
    // frame that outlives it, through which the picks reach the active level view.
    ToolsPane(wxWindow* parent, MainFrameServices& frame);

    // The classes of the Objects page, in the order shown.
    static const std::vector<std::string>& GetObjectClassNames();
    // The names of the Additional graphic page from the file names of the landscape elements'
    // folder: those whose extension is "png" or "scene" in any case, sorted by their bytes, then
    // "GradientCircle" and "OcclusionCircle".
    static std::vector<std::string> SelectLandscapeElements(std::vector<std::string> fileNames);
    // SelectLandscapeElements of the files (not folders, not recursive) that the engine's bundle
    // system lists in "Data\LandscapeElements".
    static std::vector<std::string> ListLandscapeElements();

    // Turns every tileset button off, clears the object list's selection and unmarks every
    // preview. The painting and placement states call it (through the main frame) when a right
    // click returns the view to object editing.
    void ResetPickers();
    // Marks the picker of the view's tool and no other: the tileset button it paints with, the
    // class it places or the preview of the graphic it places; nothing while the view (or no
    // view) is editing objects. The main frame calls it when another level becomes current.
    void ShowToolOf(const EditorWindow* view);
    // Keeps the pane at least as large as the toolkit can draw its tab row and pages
    // (ToolkitMinSize.h): the notebook's minimum, which the panel's then includes.
    void KeepToolkitMinimums();

    wxNotebook* GetNotebook() const { return m_notebook; }
    wxScrolledWindow* GetTilesetsPanel() const { return m_tilesetsPanel; }
    // Index 0 is "Empty", index k the button of tileset k - 1.
    const std::vector<wxBitmapToggleButton*>& GetTilesetButtons() const { return m_tilesetButtons; }
    wxListBox* GetObjectList() const { return m_objectList; }
    // Entry n is shown by preview n.
    const std::vector<std::string>& GetLandscapeElements() const { return m_landscapeElements; }
    const std::vector<PreviewWindow*>& GetGraphicPreviews() const { return m_graphicPreviews; }

private:
    void CreateTilesetsPage();
    void CreateObjectsPage();
    void CreateGraphicsPage();

    void OnTilesetButton(wxCommandEvent& event);
    void OnObjectSelected(wxCommandEvent& event);
    void OnObjectListPress(wxMouseEvent& event);
    void OnObjectListKey(wxKeyEvent& event);
    // Once the list has handled the press or key that began: the row pressed, or the row a key
    // moved the selection to, is placed, whether or not it was selected before; anything else
    // the list did is taken back.
    void EndObjectListInput();
    // Selects the row (wxNOT_FOUND: none) as the list's mark.
    void ShowObjectRow(int row);
    // Installs the placement of the class of the row on the active level view and marks the row.
    void PlaceObjectOfRow(int row);
    void OnGraphicPreviewClicked(wxMouseEvent& event);
    // Lights button k alone.
    void MarkTilesetButton(int k);
    // Marks preview n alone (none for -1).
    void MarkPreview(int n);

    MainFrameServices& m_frame;
    wxNotebook* m_notebook = nullptr;
    wxScrolledWindow* m_tilesetsPanel = nullptr;
    std::vector<wxBitmapToggleButton*> m_tilesetButtons;
    wxListBox* m_objectList = nullptr;
    // The row the list shows as picked; what it goes back to when it selects a row by itself.
    int m_shownObjectRow = -1;
    // A selection of the list counts only while a press or a key of the user's in it is being
    // handled. GTK's list also selects its first row by itself when it gets the focus with
    // nothing selected (a click on the Objects tab, tabbing into it), and under a window manager
    // that focus may come before or after the selection it causes: no rule about focus events
    // can tell it from a pick.
    enum class ObjectListInput { None, Press, Key };
    ObjectListInput m_objectListInput = ObjectListInput::None;
    // The row under the press being handled (wxNOT_FOUND: below the rows); the list's selection
    // when the key being handled came.
    int m_pressedObjectRow = -1;
    int m_objectRowBeforeKey = -1;
    std::vector<std::string> m_landscapeElements;
    std::vector<PreviewWindow*> m_graphicPreviews;
};
