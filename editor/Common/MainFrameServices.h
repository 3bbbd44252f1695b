// MainFrameServices: what the level views, editing states and undo actions ask of the editor's
// main frame. The main frame implements it and sets g_mainFrame while it lives; tests install a
// scripted one. Everything here is main-thread only.
//
// PropertyDisplay is the part of the property grid that the rest of the editor uses: rebuild it
// for an object, ask what it shows, and commit a value that is still being typed.
#pragma once

#include <string>
#include <vector>

class EditorWindow;

namespace Vell {
class MemoryStream;
class Object;
} // namespace Vell

class PropertyDisplay {
public:
    // Clears the grid and shows the rows of the object (a GameObject, a Layer or a Vell::Graphic),
    // or nothing for null. The object is not owned: callers pass null before deleting what is shown.
    virtual void Populate(Vell::Object* object) = 0;
    // What Populate was last given.
    virtual Vell::Object* GetCurrentObject() const = 0;
    // Applies a value still open in the grid's in-place editor, as leaving the row would; nothing
    // when no edit is open. Called before every save so that the file holds what the user typed.
    virtual void CommitPendingEdit() = 0;

protected:
    ~PropertyDisplay() = default;
};

// One row of the layers pane: the layer's name and whether it is shown.
struct LayerListRow {
    std::string Name;
    bool Checked = true;
};

class MainFrameServices {
public:
    // The level view of the active child frame; null when there is none.
    virtual EditorWindow* GetActiveEditorWindow() const = 0;
    // The property grid of the Properties pane; never null while the frame exists.
    virtual PropertyDisplay* GetPropertyDisplay() = 0;

    // The layers pane's check list. Row i stands for layer i of the active level.
    // Replaces every row; selects none.
    virtual void SetLayerRows(const std::vector<LayerListRow>& rows) = 0;
    virtual void SelectLayerRow(int row) = 0;
    // The selected row, or -1.
    virtual int GetSelectedLayerRow() const = 0;
    virtual bool IsLayerRowChecked(int row) const = 0;
    // Redraws the rows (a layer's lock mark changed).
    virtual void RepaintLayerList() = 0;

    // Field 0 or 1 of the status bar.
    virtual void SetStatusText(const std::string& text, int field) = 0;
    // 0, 1 or 2: the brush tool that is on (0 when none is).
    virtual int GetBrushSize() const = 0;
    // The private clipboard. For writing: a new empty stream replaces the old one. For reading:
    // the current stream rewound to its start, or null before the first copy.
    virtual Vell::MemoryStream* GetClipboard(bool forWriting) = 0;
    // Releases the tileset buttons, the object list's selection and the preview marks.
    virtual void ResetPickers() = 0;
    // The open level view, other than except, whose level file is the file at the absolute path
    // (two spellings of one file are one); null when there is none, as with a single view.
    virtual EditorWindow* FindOpenLevel(const std::string& /*path*/, const EditorWindow* /*except*/) const
    {
        return nullptr;
    }

protected:
    ~MainFrameServices() = default;
};

// The main frame while it exists; null before (and in tests that run without one).
extern MainFrameServices* g_mainFrame;

// The property grid of the main frame, or null without a main frame.
PropertyDisplay* GetMainPropertyDisplay();
