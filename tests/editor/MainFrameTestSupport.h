// Helpers of the main frame tests: the editor's real main frame over the sample project, shown,
// with the scripted user; the sample level copied into the test's project root, where levels may
// be opened and saved.
#pragma once

#include "ChildFrame.h"
#include "EditorTestSupport.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "LayerCommands.h"
#include "MainFrame.h"
#include "UndoHistory.h"

#include <wx/weakref.h>

#include <gtest/gtest.h>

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

    ScriptedDesktop desktop;
    wxWeakRef<MainFrame> main;
};

} // namespace EditorTest
