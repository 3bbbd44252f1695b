// The property grid's test fixture: the sample level open in a view, the real grid in a scripted
// main frame, and helpers that edit rows as a user does.
#pragma once

#include "ApplyPropertyValue.h"
#include "EditorTestSupport.h"
#include "EditorWindow.h"
#include "PropertyEditor.h"
#include "UndoHistory.h"

#include "GameObject.h"
#include "Layer.h"
#include "OcclusionCircle.h"
#include "SoundManager.h"

#include "Application.h"
#include "BinaryArchive.h"
#include "Debris.h"
#include "Image.h"
#include "MemoryStream.h"
#include "Scene.h"

#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace PropertyGridTest {

using EditorTest::FakeMainFrame;
using EditorTest::ProjectRoot;
using EditorTest::ScriptedDesktop;

// The main frame with the real grid in its Properties pane.
class GridFrame : public FakeMainFrame {
public:
    // Hands the real grid to code that asks the main frame for its property display.
    PropertyDisplay* GetPropertyDisplay() override { return grid; }
    // Created in SetUp as a child of the test frame and destroyed in TearDown.
    PropertyEditor* grid = nullptr;
};

// Registers itself as the application's listener for its lifetime and collects every log line,
// with no separators, into log.
class LogListener : public Vell::ApplicationListener {
public:
    LogListener() { Vell::Application::Instance()->SetListener(this); }
    // Unregisters so the application keeps no pointer to a destroyed listener.
    ~LogListener() { Vell::Application::Instance()->SetListener(nullptr); }
    void OnLog(const char* text) override { log += text; }
    std::string log;
};

// The whole state of an object as its archive words, or a layer as its block and grid text.
inline std::vector<std::uint32_t> StateOf(Vell::Object& object)
{
    // A layer's state is its saved block plus two extra words, so a change to the debris count or
    // tile size alters the result.
    if (auto* layer = Vell::DynamicCast<Layer>(&object)) {
        Vell::MemoryStream stream;
        layer->Save(stream);
        // Rounds the byte count up to whole words with zero padding, so 10 bytes give three words
        // and the last two bytes are zero.
        std::vector<std::uint32_t> words(static_cast<std::size_t>(stream.GetSize() + 3) / 4, 0);
        std::memcpy(words.data(), stream.GetData(), static_cast<std::size_t>(stream.GetSize()));
        const Debris& debris = *layer->GetDebris();
        words.push_back(static_cast<std::uint32_t>(debris.GetCount()));
        // The float's bits are compared, so any change to the tile size, however small, shows.
        words.push_back(std::bit_cast<std::uint32_t>(layer->GetTileSize()));
        return words;
    }
    // Any other object is compared by the words its Write puts into a binary archive.
    Vell::OBinaryArchive archive;
    object.Write(archive);
    return archive.GetWords();
}

// Labels in display order, category rows included. RowSets compares these lists whole.
inline std::vector<std::string> RowLabels(wxPropertyGrid& grid)
{
    std::vector<std::string> labels;
    for (auto it = grid.GetIterator(wxPG_ITERATE_PROPERTIES | wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
        labels.push_back((*it)->GetLabel().utf8_string());
    return labels;
}

class PropertyEditorTest : public ::testing::Test {
public:
    // Runs once per suite. Presets are loaded only when none are, since the sound manager is a
    // global shared with other suites.
    static void SetUpTestSuite()
    {
        EditorTest::UseSampleProject();
        if (g_soundManager.PresetNames.empty())
            g_soundManager.LoadPresets();
    }

    // Each test loads the sample reef level under its own path, Grid.lml, in the project root.
    void SetUp() override
    {
        ProjectRoot::Get().Put("Data/Levels/Grid.lml", EditorTest::ReadFile(std::string(VELL_SAMPLE_PROJECT_DIR) +
                                                                            "/Data/Levels/Reef.lml"));
        view = OpenView();
        // The grid applies edits to the active window's level and history, so it must point at
        // this view before editing.
        frame.activeWindow = view;
        // The grid is a child of the test frame, so it is a real window with real editor controls.
        frame.grid = new PropertyEditor(EditorTest::TestFrame(), wxID_ANY, wxSize(420, 800));
        frame.grid->SetPosition(wxPoint(700, 0));
        grid = frame.grid;
        // Processes creation events before the test begins editing.
        EditorTest::PumpEvents();
    }
    void TearDown() override
    {
        // The grid is emptied before the views that own the level are destroyed, so it holds none
        // of their objects.
        grid->Populate(nullptr);
        grid->Destroy();
        for (EditorWindow* open : views)
            open->Destroy();
        // Lets the pending Destroy calls run before the next test.
        EditorTest::PumpEvents();
    }

    // A further view of the sample level.
    EditorWindow* OpenView()
    {
        // Loading waits until the window has a nonzero client width.
        auto* opened = new EditorWindow(EditorTest::TestFrame(), wxID_ANY);
        opened->SetSize(320, 240);
        EditorTest::PumpUntil([&] { return opened->GetClientSize().x > 0; });
        // The level path uses backslashes, and the same Grid.lml put in place by SetUp is loaded.
        EXPECT_TRUE(opened->LoadLevel("Data\\Levels\\Grid.lml"));
        // Every opened view is tracked so TearDown destroys it.
        views.push_back(opened);
        return opened;
    }

    // Searches the given view, or the fixture's view when none is given. It returns the first
    // object that casts to T, or null after recording a failure.
    template <typename T>
    T* First(EditorWindow* in = nullptr) const
    {
        for (GameObject* object : (in ? in : view)->Objects)
            if (auto* found = Vell::DynamicCast<T>(object))
                return found;
        ADD_FAILURE() << "no " << T::GetStaticClassInfo().GetName() << " in the sample level";
        return nullptr;
    }
    // First layer whose name matches exactly. Otherwise it returns null after recording a failure.
    Layer* LayerNamed(const std::string& name) const
    {
        for (Layer* layer : view->GetLayerList())
            if (layer->GetName() == name)
                return layer;
        ADD_FAILURE() << "no layer " << name;
        return nullptr;
    }
    // Looks through each layer's level graphics in layer order. When asked for Vell::Image, it
    // skips children that also cast to OcclusionCircle.
    template <typename T>
    T* Graphic() const
    {
        for (Layer* layer : view->GetLayerList())
            for (Vell::Actor* child : layer->GetLevelGraphics()->GetChildren())
                if (auto* found = Vell::DynamicCast<T>(child); found && (!std::is_same_v<T, Vell::Image> ||
                                                                         !Vell::DynamicCast<OcclusionCircle>(child)))
                    return found;
        ADD_FAILURE() << "no graphic " << T::GetStaticClassInfo().GetName();
        return nullptr;
    }

    // The first non-category row with this label, then its sub-row by name when child is given. A
    // missing row is recorded as a failure and returned as null.
    wxPGProperty* Row(const std::string& label, const char* child = nullptr)
    {
        wxPGProperty* row = nullptr;
        for (auto it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
            if ((*it)->GetLabel() == wxString::FromUTF8(label)) {
                row = *it;
                break;
            }
        if (row && child)
            row = row->GetPropertyByName(child);
        EXPECT_NE(row, nullptr) << label << (child ? std::string(" / ") + child : std::string());
        return row;
    }

    // Edits a row as the user does: selects it, types into its editor, and leaves the editor.
    void Type(const std::string& label, const std::string& text, const char* child = nullptr)
    {
        wxPGProperty* row = Row(label, child);
        ASSERT_NE(row, nullptr);
        // Selecting with focus lets the grid create the row's text editor. The pumped events let
        // it appear.
        ASSERT_TRUE(grid->SelectProperty(row, true));
        EditorTest::PumpEvents(2);
        wxTextCtrl* editor = grid->GetEditorTextCtrl();
        ASSERT_NE(editor, nullptr) << label;
        // Setting the control's text alone changes nothing. The commit on the next line makes the
        // grid read it, as leaving the editor would.
        editor->SetValue(wxString::FromUTF8(text));
        grid->CommitPendingEdit();
        EditorTest::PumpEvents(2);
    }
    // Changes a row that has no text editor (check box, fixed choice) through the grid.
    void Choose(const std::string& label, const wxVariant& value)
    {
        // Only top-level rows are changed this way. The change goes through the grid, so it is
        // applied and recorded like a user's.
        wxPGProperty* row = Row(label);
        ASSERT_NE(row, nullptr);
        grid->ChangePropertyValue(row, value);
        EditorTest::PumpEvents(2);
    }

    // Collects the messages the editor would show the user. The edit test expects it to stay
    // empty.
    ScriptedDesktop desktop;
    GridFrame frame;
    PropertyEditor* grid = nullptr;
    EditorWindow* view = nullptr;
    // Views opened by OpenView, destroyed in TearDown.
    std::vector<EditorWindow*> views;
};

} // namespace PropertyGridTest
