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
// picked (display only: the view's state decides what a click does). The pages are built once
// from the tilesets and landscape elements present at construction. Main thread only.
#pragma once

#include <wx/panel.h>

#include <string>
#include <vector>

class EditorWindow;
class MainFrameServices;
class PreviewWindow;
class wxBitmapToggleButton;
class wxFocusEvent;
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
    // Lights the tileset button the view paints with, and no other: none while the view (or no
    // view) is in any other state. The main frame calls it when another level becomes current.
    void ShowTilesetOf(const EditorWindow* view);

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
    void OnObjectListFocus(wxFocusEvent& event);
    void OnGraphicPreviewClicked(wxMouseEvent& event);
    // Lights button k alone.
    void MarkTilesetButton(int k);

    MainFrameServices& m_frame;
    wxNotebook* m_notebook = nullptr;
    wxScrolledWindow* m_tilesetsPanel = nullptr;
    std::vector<wxBitmapToggleButton*> m_tilesetButtons;
    wxListBox* m_objectList = nullptr;
    // The object list has just received the focus and no press or key in it has followed: GTK's
    // list selects its first row by itself when it first gets the focus with nothing selected
    // (clicking the Objects tab, tabbing into it), which is no pick of the user's.
    bool m_objectListFocusArriving = false;
    std::vector<std::string> m_landscapeElements;
    std::vector<PreviewWindow*> m_graphicPreviews;
};
