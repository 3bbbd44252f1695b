// Helpers of the main frame tests: the editor's real main frame over the sample project, shown,
// with the scripted user; the sample level copied into the test's project root, where levels may
// be opened and saved.
#pragma once

#include "ChildFrame.h"
#include "EditorTestSupport.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "Layer.h"
#include "LayerCommands.h"
#include "LayersPane.h"
#include "MainFrame.h"
#include "MyCheckListBox.h"
#include "UndoHistory.h"

#include <wx/settings.h>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace EditorTest {

inline constexpr const char* kReefLevel = "Data\\Levels\\Reef.lml";

class MainFrameFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UseSampleProject();
        InitIconResources();
        // The engine lists a folder only when every mounted directory has it.
        std::filesystem::create_directories(ProjectRoot::Get().Absolute("Data/LandscapeElements"));
        ProjectRoot::Get().Put("Data/Levels/Reef.lml", ReadFile(std::string(VELL_SAMPLE_PROJECT_DIR) + "/Data/Levels/Reef.lml"));
    }

    void SetUp() override
    {
        main = new MainFrame("Lumaray Editor");
        main->Show();
        PumpEvents();
    }

    void TearDown() override
    {
        if (main) {
            for (ChildFrame* child : main->GetChildFrames())
                child->MarkClosing();
            main->Destroy();
        }
        PumpEvents();
        std::filesystem::remove(ProjectRoot::Get().Absolute(MainFrame::kGameExecutable));
    }

    // The command as the menu or the toolbar sends it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(main.get());
        main->GetEventHandler()->ProcessEvent(event);
    }

    // The id of the item of the menu with the label (accelerator left out).
    int MenuId(const char* menu, const char* item) const
    {
        return main->GetMenuBar()->FindMenuItem(menu, item);
    }

    // One idle pass of the main frame, as the event loop sends it.
    void Idle()
    {
        wxIdleEvent idle;
        main->GetEventHandler()->ProcessEvent(idle);
    }

    ChildFrame* NewLevel()
    {
        Command(wxID_NEW);
        PumpEvents();
        return main->GetActiveChildFrame();
    }

    ChildFrame* OpenReef()
    {
        desktop.fileAnswers.push_back(ProjectRoot::Get().Absolute("Data/Levels/Reef.lml"));
        Command(wxID_OPEN);
        PumpEvents();
        return main->GetActiveChildFrame();
    }

    // One recorded edit of the level (a new layer): its history can undo, and it counts as changed.
    void Edit(ChildFrame& child)
    {
        desktop.textAnswers.push_back(std::string("Extra"));
        NewLayer(*child.GetView());
        ASSERT_TRUE(child.GetView()->GetHistory().CanUndo());
    }

    // Double-clicks the row of the Layers pane through the display's input queue, as the designer
    // locks or unlocks a layer of the active level; true once that layer's lock has flipped.
    bool DoubleClickLayerRow(int row)
    {
        // Two more clicks within the double-click time of the last ones would make a triple click.
        const long gap = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 500) + 100;
        while (wxGetLocalTimeMillis() - lastDoubleClick < gap)
            wxMilliSleep(20);
        MyCheckListBox& list = *main->LayersPanel->GetLayerList();
        EditorWindow& view = *main->GetActiveEditorWindow();
        const bool locked = view.GetLayerAt(row)->Locked;
        const wxRect rect = list.GetItemRect(static_cast<size_t>(row));
        wxUIActionSimulator pointer;
        // In from outside the list: GTK delivers no clicks to a list disabled and enabled again
        // under a pointer that has not moved since (the pane is off while no level is open).
        pointer.MouseMove(list.GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        PumpEvents(10);
        pointer.MouseMove(list.ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
        PumpEvents(10);
        pointer.MouseDblClick();
        lastDoubleClick = wxGetLocalTimeMillis();
        return PumpUntil([&] { return view.GetLayerAt(row)->Locked != locked; });
    }

    ScriptedDesktop desktop;
    wxWeakRef<MainFrame> main;
    wxLongLong lastDoubleClick = 0;
};

} // namespace EditorTest
