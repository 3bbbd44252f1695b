// The main frame's commands, driven as the menus and the toolbar send them, on real levels of the
// sample project; the idle update of panes and commands; closing the editor with levels open.
#include "MainFrameTestSupport.h"

#include "EditObjectState.h"
#include "EditTilesetState.h"
#include "Layer.h"
#include "LayersPane.h"
#include "MyCheckListBox.h"
#include "PropertyEditor.h"
#include "ToolsPane.h"

#include <wx/toolbar.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using EditorTest::MainFrameFixture;
using EditorTest::ProjectRoot;
using EditorTest::PumpEvents;

// A game the commands can find: an executable Lumaray.exe in the project directory (the fixture
// removes it again). It is never run: the scripted user records what would be started.
// A folder of the project for saved levels, as a save dialog would offer one.
std::string SavePath(const std::string& relative)
{
    // The project-relative path is made absolute under the project root, so "Saved/First.lml"
    // becomes that file inside the temporary project, ready to be pushed as a save dialog's
    // answer.
    const std::filesystem::path path = ProjectRoot::Get().Absolute(relative);
    // The parent folder is created here because the save under test writes only the file; without
    // the folder the save would have nowhere to go.
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

// Puts a file holding only a shell header under the game's executable name and gives it mode 0755,
// so a command that checks for an executable game file there finds one.
void InstallGame()
{
    ProjectRoot::Get().Put(MainFrame::kGameExecutable, "#!/bin/sh\n");
    ::chmod(ProjectRoot::Get().Absolute(MainFrame::kGameExecutable).c_str(), 0755);
}

// Adds readers of the frame's visible state: the tab count, the active tab's title, and whether a
// command id is enabled in the menu bar and on the toolbar. The idle tests check menu and toolbar
// separately because both must follow the same rule.
class CommandTest : public MainFrameFixture {
protected:
    std::size_t TabCount() const { return main->GetNotebook()->GetPageCount(); }
    // Needs an active child frame; call it only after a level has been created or opened.
    std::string ActiveTitle() const { return main->GetActiveChildFrame()->GetTitle().utf8_string(); }
    bool MenuEnabled(int id) const { return main->GetMenuBar()->IsEnabled(id); }
    bool ToolEnabled(int id) const { return main->Toolbar->GetToolEnabled(id); }
};

TEST_F(CommandTest, NewOpensAnUntitledLevelOf32By32TilesOf512)
{
    ChildFrame* child = NewLevel();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ActiveTitle(), "Untitled");
    EXPECT_EQ(main->GetNotebook()->GetPageText(0), "Untitled");
    Layer* layer = child->GetView()->GetActiveLayer();
    ASSERT_NE(layer, nullptr);
    // The rectangle's corners are inclusive, so 0 to 31 on each axis gives the 32 by 32 tiles of
    // the test's name.
    EXPECT_EQ(layer->GetTileRect(), Vell::IntAabb2(0, 0, 31, 31));
    EXPECT_EQ(layer->GetTileSize(), 512.0f);
    // An empty level path marks a level never saved; Save on such a level asks for a file, as
    // SaveAndSaveAsNameTheTabAfterTheFile shows.
    EXPECT_TRUE(child->GetView()->GetLevelPath().empty());
    EXPECT_FALSE(child->IsModified());
}

TEST_F(CommandTest, OpenShowsTheLevelAndItsLayers)
{
    ChildFrame* child = OpenReef();
    ASSERT_NE(child, nullptr);
    // Opening the sample level takes exactly one open dialog, whose title, filter and open (not
    // save) mode are checked next.
    ASSERT_EQ(desktop.fileRequests.size(), 1u);
    EXPECT_EQ(desktop.fileRequests[0].Message, "Choose file to open");
    EXPECT_EQ(desktop.fileRequests[0].Wildcard, "Lumaray Level files (*.lml)|*.lml");
    EXPECT_FALSE(desktop.fileRequests[0].Save);
    EXPECT_EQ(ActiveTitle(), "Reef.lml");
    EXPECT_EQ(child->GetView()->GetLevelPath(), EditorTest::kReefLevel);
    EXPECT_EQ(child->GetView()->GetLayerCount(), 3);
    // The layers pane lists the active level's layers, so its count matches the three layers of
    // the view.
    EXPECT_EQ(main->LayersPanel->GetLayerList()->GetCount(), 3u);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(CommandTest, OpenRefusesLevelsOutsideTheProjectAndSurvivesDamagedOnes)
{
    ChildFrame* reef = OpenReef();
    ASSERT_NE(reef, nullptr);

    // The refusal comes before any load: the message box is shown and the single Reef tab stays.
    desktop.fileAnswers.push_back(std::string("/tmp/elsewhere.lml"));
    Command(wxID_OPEN);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Can't open level outside the project directory");
    EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
    EXPECT_EQ(desktop.messages[0].Style, wxOK | wxICON_ERROR);
    EXPECT_EQ(TabCount(), 1u);

    // A file inside the project that does not parse, so the failure is the damaged content and not
    // the location.
    ProjectRoot::Get().Put("Data/Levels/Broken.lml", "this is no level\r\n");
    desktop.fileAnswers.push_back(ProjectRoot::Get().Absolute("Data/Levels/Broken.lml"));
    Command(wxID_OPEN);
    // Pending events are run before checking, so the tab count is read after any queued closing of
    // the damaged level has happened.
    PumpEvents();
    ASSERT_EQ(desktop.messages.size(), 2u);
    // Only the file name is required somewhere in the error text; the rest of the wording is left
    // free.
    EXPECT_NE(desktop.messages[1].Text.find("Broken.lml"), std::string::npos) << desktop.messages[1].Text;
    EXPECT_EQ(TabCount(), 1u) << "only the damaged level's own tab goes";
    EXPECT_EQ(main->GetActiveChildFrame(), reef);
    EXPECT_EQ(main->LayersPanel->GetLayerList()->GetCount(), 3u) << "the remaining level's layers are shown";

    // An empty answer stands for Cancel in the file dialog.
    desktop.fileAnswers.push_back(std::nullopt);
    Command(wxID_OPEN);
    EXPECT_EQ(TabCount(), 1u) << "a cancelled dialog opens nothing";

    // The editor goes on: the remaining level still edits and saves.
    Edit(*reef);
    // Reef already has a path, so Save writes there without a dialog and clears the modified mark.
    Command(wxID_SAVE);
    EXPECT_FALSE(reef->IsModified());
}

// Test that opening a level that is open already, by any spelling of its path (with "..", "//" and
// ".", through a link to the file or to its folder, or a hard link), makes no second tab: the open
// tab becomes the current one, its unsaved edits kept.
TEST_F(CommandTest, OpeningAnOpenLevelActivatesItsTab)
{
    const ProjectRoot& root = ProjectRoot::Get();
    ChildFrame* reef = OpenReef();
    Edit(*reef);
    ChildFrame* untitled = NewLevel();
    const std::vector<std::string> links = {"Data/ReefLink.lml", "LevelsLink", "Data/Levels/ReefHard.lml"};
    for (const std::string& link : links)
        std::filesystem::remove(root.Absolute(link));
    std::filesystem::create_symlink(root.Absolute("Data/Levels/Reef.lml"), root.Absolute(links[0]));
    std::filesystem::create_directory_symlink(root.Absolute("Data/Levels"), root.Absolute(links[1]));
    // A hard link shares no path text with Reef.lml, so it can only be matched by comparing the
    // files themselves.
    std::filesystem::create_hard_link(root.Absolute("Data/Levels/Reef.lml"), root.Absolute(links[2]));

    for (const char* spelling : {"Data/Levels/Reef.lml", "Data/Levels/../Levels/Reef.lml", "Data//Levels/./Reef.lml",
                                 "Data/ReefLink.lml", "LevelsLink/Reef.lml", "Data/Levels/ReefHard.lml"}) {
        SCOPED_TRACE(spelling);
        // Each round starts from the untitled tab, so a switch to Reef shows that the open command
        // activated it; GetPageIndex returns an int, hence the cast for SetSelection.
        main->GetNotebook()->SetSelection(static_cast<std::size_t>(main->GetNotebook()->GetPageIndex(untitled)));
        PumpEvents();
        ASSERT_EQ(main->GetActiveChildFrame(), untitled);
        desktop.fileAnswers.push_back(root.Absolute(spelling));
        Command(wxID_OPEN);
        PumpEvents();
        EXPECT_EQ(TabCount(), 2u);
        EXPECT_EQ(main->GetActiveChildFrame(), reef);
        EXPECT_EQ(main->GetActiveEditorWindow(), reef->GetView());
        // Four layers are Reef's three plus the one added by Edit; a reload from disk would show
        // three.
        EXPECT_EQ(main->LayersPanel->GetLayerList()->GetCount(), 4u) << "the open level, with its new layer";
        // The modified mark proves the open tab was reused rather than reloaded.
        EXPECT_TRUE(reef->IsModified());
    }
    EXPECT_TRUE(desktop.messages.empty());
    for (const std::string& link : links)
        std::filesystem::remove(root.Absolute(link));
}

// Test that Save as onto a level that another tab has open, under any spelling, is refused with a
// message and changes neither that file nor the level saved; a tab saves as its own file.
TEST_F(CommandTest, SaveAsOntoALevelOpenInAnotherTabIsRefused)
{
    const ProjectRoot& root = ProjectRoot::Get();
    // The file's bytes before the attempts, to prove a refused Save as writes nothing.
    const std::string before = root.Read("Data/Levels/Reef.lml");
    ChildFrame* reef = OpenReef();
    ChildFrame* untitled = NewLevel();
    Edit(*untitled);
    for (const char* spelling : {"Data/Levels/Reef.lml", "Data/Levels/../Levels/Reef.lml"}) {
        SCOPED_TRACE(spelling);
        // Cleared every round so index 0 is this round's message.
        desktop.messages.clear();
        desktop.fileAnswers.push_back(root.Absolute(spelling));
        Command(wxID_SAVEAS);
        ASSERT_EQ(desktop.messages.size(), 1u);
        // Both spellings give the same text: the path is reported project-relative with
        // backslashes, not as typed.
        EXPECT_EQ(desktop.messages[0].Text, "Can't save level over \"Data\\Levels\\Reef.lml\": it is open in another tab");
        EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
        EXPECT_EQ(desktop.messages[0].Style, wxOK | wxICON_ERROR);
        EXPECT_EQ(root.Read("Data/Levels/Reef.lml"), before);
        EXPECT_EQ(ActiveTitle(), "Untitled");
        EXPECT_TRUE(untitled->GetView()->GetLevelPath().empty());
        EXPECT_TRUE(untitled->IsModified());
    }

    // From Reef's own tab, saving onto its own file is allowed, unlike saving onto it from the
    // other tab.
    main->GetNotebook()->SetSelection(static_cast<std::size_t>(main->GetNotebook()->GetPageIndex(reef)));
    PumpEvents();
    Edit(*reef);
    desktop.messages.clear();
    desktop.fileAnswers.push_back(root.Absolute("Data/Levels/Reef.lml"));
    Command(wxID_SAVEAS);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(reef->IsModified()) << "saved as itself";
    // The sample file is restored, since this save wrote Reef with the layer that Edit added.
    root.Put("Data/Levels/Reef.lml", before);
}

TEST_F(CommandTest, SaveAndSaveAsNameTheTabAfterTheFile)
{
    ChildFrame* child = NewLevel();
    // Save on an untitled level behaves like Save as and asks for a file.
    desktop.fileAnswers.push_back(SavePath("Saved/First.lml"));
    Command(wxID_SAVE);
    EXPECT_EQ(ActiveTitle(), "First.lml");
    EXPECT_TRUE(std::filesystem::exists(ProjectRoot::Get().Absolute("Saved/First.lml")));
    // The stored path is project-relative with backslash separators: "Saved/First.lml" is kept as
    // "Saved\First.lml".
    EXPECT_EQ(child->GetView()->GetLevelPath(), "Saved\\First.lml");

    Edit(*child);
    Command(wxID_SAVE);
    // Still one dialog in total: the second Save reused the stored path.
    EXPECT_EQ(desktop.fileRequests.size(), 1u) << "a level with a name is saved without asking";
    EXPECT_FALSE(child->IsModified());

    desktop.fileAnswers.push_back(SavePath("Saved/Second.lml"));
    Command(wxID_SAVEAS);
    EXPECT_EQ(ActiveTitle(), "Second.lml");

    desktop.fileAnswers.push_back(std::nullopt);
    Command(wxID_SAVEAS);
    EXPECT_EQ(ActiveTitle(), "Second.lml") << "cancelled";
    // A path outside the project is refused like on open, and the title keeps the last good name.
    desktop.fileAnswers.push_back(std::string("/tmp/Outside.lml"));
    Command(wxID_SAVEAS);
    EXPECT_EQ(ActiveTitle(), "Second.lml") << "refused";
    EXPECT_EQ(desktop.messages.back().Text, "Can't save level outside the project directory");
}

TEST_F(CommandTest, UndoRedoAndShrinkReachTheActiveLevel)
{
    ChildFrame* child = NewLevel();
    EditorWindow& view = *child->GetView();
    Edit(*child);
    // Edit added one layer to the single layer of a new level, so undo and redo show as a count
    // moving between 1 and 2.
    ASSERT_EQ(view.GetLayerCount(), 2);
    Command(wxID_UNDO);
    EXPECT_EQ(view.GetLayerCount(), 1);
    Command(wxID_UNDO);
    EXPECT_EQ(view.GetLayerCount(), 1) << "nothing left to undo";
    Command(wxID_REDO);
    EXPECT_EQ(view.GetLayerCount(), 2);

    ChildFrame* reef = OpenReef();
    EditorWindow& level = *reef->GetView();
    // Collects each layer's tile rectangle, so Shrink's effect and its undo can be compared as a
    // whole.
    const auto rects = [&] {
        std::vector<Vell::IntAabb2> all;
        for (Layer* layer : level.GetLayerList())
            all.push_back(layer->GetTileRect());
        return all;
    };
    const std::vector<Vell::IntAabb2> before = rects();
    // The command id is looked up by menu title and item text, as the menu bar holds it.
    Command(MenuId("&Tools", "Shrink unused space"));
    EXPECT_NE(rects(), before) << "the sand plain has rows without tiles";
    // view still belongs to the first level; Shrink and the following Undo act only on the active
    // Reef level.
    EXPECT_EQ(view.GetLayerCount(), 2) << "the other level is untouched";
    Command(wxID_UNDO);
    EXPECT_EQ(rects(), before);
}

TEST_F(CommandTest, CutCopyPasteWorkInObjectEditingOnly)
{
    ChildFrame* child = OpenReef();
    EditorWindow& view = *child->GetView();
    // Object count before; selecting object 0 under the default object editing state gives Copy
    // something to take.
    const std::uint32_t objects = view.Objects.GetCount();
    view.Objects.GetAt(0)->SetSelected(true);
    ASSERT_TRUE(main->GetEditObjectState()->HasSelection());

    Command(wxID_COPY);
    ASSERT_NE(main->GetClipboard(false), nullptr);
    Command(wxID_PASTE);
    // Paste adds exactly one object, a copy of the selected one.
    EXPECT_EQ(view.Objects.GetCount(), objects + 1);
    Command(wxID_CUT);
    EXPECT_EQ(view.Objects.GetCount(), objects) << "the pasted copy, selected, is cut";

    // Replacing the view's state with tileset painting removes the object editing state, which the
    // next check confirms is null.
    view.SetState(new EditTilesetState(&view, 1));
    EXPECT_EQ(main->GetEditObjectState(), nullptr);
    Command(wxID_PASTE);
    EXPECT_EQ(view.Objects.GetCount(), objects) << "painting takes no paste";
}

TEST_F(CommandTest, AboutNamesTheToolkit)
{
    Command(wxID_ABOUT);
    ASSERT_EQ(desktop.messages.size(), 1u);
    // The About text is the editor name followed by the version string of the wxWidgets build in
    // use.
    EXPECT_EQ(desktop.messages[0].Text, "Lumaray Editor.\nUsing " + wxString(wxVERSION_STRING).utf8_string());
    EXPECT_EQ(desktop.messages[0].Caption, "About");
    EXPECT_EQ(desktop.messages[0].Style, wxOK | wxICON_INFORMATION);
}

// Test that without the game Play still commits the value being typed in the property grid,
// saves the level and names its tab before it says that the game is missing, and that Generate
// statistics asks for its file first (a cancelled dialog says nothing).
TEST_F(CommandTest, WithoutTheGamePlaySavesAndStatisticsAsksBeforeSayingSo)
{
    ChildFrame* child = NewLevel();
    // Events are pumped so the property grid is filled for the new level before a property is
    // looked up.
    PumpEvents(2);
    wxPGProperty* name = main->PropertyGrid->GetPropertyByLabel("Name");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(main->PropertyGrid->SelectProperty(name, true));
    PumpEvents(2);
    ASSERT_NE(main->PropertyGrid->GetEditorTextCtrl(), nullptr);
    // The text is typed into the open editor but not committed; only Play's own commit can bring
    // it into the saved file.
    main->PropertyGrid->GetEditorTextCtrl()->SetValue("Typed layer");

    // An ASSERT inside this lambda returns from the lambda only, and the test goes on to its later
    // checks.
    const auto saysTheGameIsMissing = [&] {
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_NE(desktop.messages[0].Text.find("\"Lumaray.exe\" is not in the project directory"), std::string::npos)
            << desktop.messages[0].Text;
        EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
    };
    desktop.fileAnswers.push_back(SavePath("Played Levels/No game.lml"));
    Command(MenuId("&File", "Play"));
    ASSERT_EQ(desktop.fileRequests.size(), 1u);
    EXPECT_EQ(desktop.fileRequests[0].Message, "Save level as");
    // The saved file holds the typed name, so Play committed the grid's edit before writing.
    EXPECT_NE(ProjectRoot::Get().Read("Played Levels/No game.lml").find("Name \"Typed layer\""), std::string::npos);
    EXPECT_EQ(ActiveTitle(), "No game.lml");
    EXPECT_FALSE(child->IsModified());
    saysTheGameIsMissing();

    const int statistics = MenuId("&Tools", "Generate statistics...");
    desktop.messages.clear();
    desktop.fileRequests.clear();
    desktop.fileAnswers.push_back(std::nullopt);
    Command(statistics);
    ASSERT_EQ(desktop.fileRequests.size(), 1u);
    // Statistics uses its own save dialog, titled differently from the level's.
    EXPECT_EQ(desktop.fileRequests[0].Message, "Save as");
    EXPECT_TRUE(desktop.messages.empty()) << "a cancelled dialog ends the command";
    // A report path outside the project is accepted, unlike a level path, and the game check comes
    // only after the dialog.
    desktop.fileAnswers.push_back(std::string("/tmp/reports/stats.txt"));
    Command(statistics);
    EXPECT_EQ(desktop.fileRequests.size(), 2u);
    saysTheGameIsMissing();
    // With no game file, neither command starts a process.
    EXPECT_TRUE(desktop.spawns.empty());
}

TEST_F(CommandTest, PlaySavesTheLevelThenStartsTheGameOnIt)
{
    InstallGame();
    ChildFrame* child = NewLevel();
    const int play = MenuId("&File", "Play");

    desktop.fileAnswers.push_back(std::nullopt);
    Command(play);
    // The save is cancelled, so no process starts and the tab keeps its untitled name.
    EXPECT_TRUE(desktop.spawns.empty()) << "a cancelled save starts nothing";
    EXPECT_EQ(ActiveTitle(), "Untitled");

    desktop.fileAnswers.push_back(SavePath("Played Levels/My level.lml"));
    Command(play);
    ASSERT_EQ(desktop.spawns.size(), 1u);
    EXPECT_EQ(ActiveTitle(), "My level.lml");
    EXPECT_TRUE(std::filesystem::exists(ProjectRoot::Get().Absolute("Played Levels/My level.lml")));
    EXPECT_EQ(desktop.spawns[0].Executable, GetProjectDirectory() + "/Lumaray.exe");
    // The level is passed as one project-relative argument with backslashes, not split at its
    // spaces.
    EXPECT_EQ(desktop.spawns[0].Arguments, (std::vector<std::string>{"-level", "Played Levels\\My level.lml"}))
        << "one argument for the path, spaces and all";
    EXPECT_EQ(desktop.spawns[0].WorkingDirectory, GetProjectDirectory());
    EXPECT_FALSE(child->IsModified());
}

TEST_F(CommandTest, GenerateStatisticsNeedsNoLevelAndPassesTheChosenPath)
{
    InstallGame();
    // No level is open; the command needs only the chosen report path, checked at the end with
    // zero tabs.
    desktop.fileAnswers.push_back(std::string("/tmp/reports/stats of today.txt"));
    Command(MenuId("&Tools", "Generate statistics..."));
    ASSERT_EQ(desktop.fileRequests.size(), 1u);
    const FileDialogRequest& request = desktop.fileRequests[0];
    EXPECT_EQ(request.Message, "Save as");
    EXPECT_EQ(request.DefaultFile, "stats.txt");
    EXPECT_EQ(request.Wildcard, "Text file|*.txt");
    // A save dialog that prompts before overwriting an existing report.
    EXPECT_TRUE(request.Save && request.OverwritePrompt);
    ASSERT_EQ(desktop.spawns.size(), 1u);
    EXPECT_EQ(desktop.spawns[0].Arguments, (std::vector<std::string>{"-stats", "/tmp/reports/stats of today.txt"}));
    EXPECT_EQ(TabCount(), 0u);
}

TEST_F(CommandTest, IdleEnablesPanesAndCommandsFromTheActiveLevel)
{
    // With no level open, the idle pass disables the three panes and the level commands.
    Idle();
    for (wxWindow* pane : {static_cast<wxWindow*>(main->ToolsPanel), static_cast<wxWindow*>(main->LayersPanel),
                           static_cast<wxWindow*>(main->PropertiesPanel)})
        EXPECT_FALSE(pane->IsThisEnabled()) << "no level";
    // Each id must be off in both places; the OR fails the check if either one is still enabled.
    for (const int id : {wxID_UNDO, wxID_REDO, wxID_CUT, wxID_COPY, wxID_PASTE})
        EXPECT_FALSE(MenuEnabled(id) || ToolEnabled(id)) << id;
    // Only the menu is checked here; these file and help commands stay enabled with or without a
    // level.
    for (const int id : {wxID_NEW, wxID_OPEN, wxID_SAVE, wxID_SAVEAS, wxID_EXIT, wxID_ABOUT})
        EXPECT_TRUE(MenuEnabled(id)) << id << " is never disabled";

    ChildFrame* child = OpenReef();
    EditorWindow& view = *child->GetView();
    Idle();
    EXPECT_TRUE(main->ToolsPanel->IsThisEnabled() && main->LayersPanel->IsThisEnabled() &&
                main->PropertiesPanel->IsThisEnabled());
    // A freshly opened level has no history, so Undo is still off.
    EXPECT_FALSE(MenuEnabled(wxID_UNDO));

    Edit(*child);
    Idle();
    EXPECT_TRUE(MenuEnabled(wxID_UNDO) && ToolEnabled(wxID_UNDO));
    EXPECT_FALSE(MenuEnabled(wxID_REDO) || ToolEnabled(wxID_REDO));
    Command(wxID_UNDO);
    Idle();
    // After Undo the history has a step to redo, shown in menu and toolbar alike.
    EXPECT_TRUE(MenuEnabled(wxID_REDO) && ToolEnabled(wxID_REDO));

    view.Objects.GetAt(0)->SetSelected(true);
    Idle();
    EXPECT_TRUE(MenuEnabled(wxID_CUT) && ToolEnabled(wxID_CUT) && MenuEnabled(wxID_COPY) && ToolEnabled(wxID_COPY));
    // Paste needs clipboard content, which only Copy below provides.
    EXPECT_FALSE(MenuEnabled(wxID_PASTE)) << "nothing copied yet";
    Command(wxID_COPY);
    Idle();
    EXPECT_TRUE(MenuEnabled(wxID_PASTE) && ToolEnabled(wxID_PASTE));

    // Painting: nothing to cut, copy or paste; undo still follows the history.
    view.SetState(new EditTilesetState(&view, 1));
    Idle();
    EXPECT_FALSE(MenuEnabled(wxID_CUT) || MenuEnabled(wxID_COPY) || MenuEnabled(wxID_PASTE));
    // Undo and redo still follow the level's history while painting.
    EXPECT_TRUE(MenuEnabled(wxID_REDO));

    // A level without an active layer: the panes go grey, undo and redo still follow the level.
    view.ActiveLayerIndex = -1;
    Idle();
    EXPECT_FALSE(main->ToolsPanel->IsThisEnabled() || main->LayersPanel->IsThisEnabled() ||
                 main->PropertiesPanel->IsThisEnabled());
    EXPECT_TRUE(MenuEnabled(wxID_REDO));
}

TEST_F(CommandTest, IdleChangesNothingWhileNothingChanges)
{
    OpenReef();
    Idle();
    // Counts changes of enabled state made by the idle pass; fifty more passes with no change must
    // leave it as it is.
    const int changes = main->GetEnableChangeCount();
    for (int i = 0; i < 50; ++i)
        Idle();
    EXPECT_EQ(main->GetEnableChangeCount(), changes) << "no pane or command is re-enabled on every idle pass";
    Edit(*main->GetActiveChildFrame());
    Idle();
    // Edit turns Undo on in two places, the menu item and the toolbar tool, so exactly two changes
    // follow.
    EXPECT_EQ(main->GetEnableChangeCount(), changes + 2) << "Undo, in the menu and on the toolbar";
}

// Closing the editor: File, Exit and the window's close box ask about every changed level.
class ExitTest : public CommandTest {
protected:
    // Two levels open, the second (active) one changed.
    void OpenTwoLevelsOneChanged()
    {
        // Set up before the close, so the untitled level is unchanged and only the Reef level has
        // an edit.
        first = NewLevel();
        changed = OpenReef();
        Edit(*changed);
    }

    // Both stay null until OpenTwoLevelsOneChanged or a test sets them.
    ChildFrame* first = nullptr;
    ChildFrame* changed = nullptr;
};

TEST_F(ExitTest, WithoutChangesTheEditorClosesWithoutAsking)
{
    NewLevel();
    OpenReef();
    Command(wxID_EXIT);
    PumpEvents();
    EXPECT_TRUE(desktop.messages.empty());
    // main tests false once the frame has been destroyed, and the global frame pointer is cleared
    // with it.
    EXPECT_FALSE(main) << "the main frame is gone";
    EXPECT_EQ(g_mainFrame, nullptr);
}

TEST_F(ExitTest, CancelKeepsEverythingOpen)
{
    OpenTwoLevelsOneChanged();
    // Queued answers to message boxes are used in order; Cancel here ends the close.
    desktop.messageAnswers.push_back(wxCANCEL);
    Command(wxID_EXIT);
    PumpEvents();
    ASSERT_TRUE(main);
    // One question only: the unchanged untitled level is not asked about.
    ASSERT_EQ(desktop.messages.size(), 1u) << "only the changed level is asked about";
    EXPECT_EQ(desktop.messages[0].Text, "Do you want to save file before exit?");
    EXPECT_EQ(desktop.messages[0].Caption, "Save before exit?");
    EXPECT_EQ(desktop.messages[0].Style, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(TabCount(), 2u);
    EXPECT_TRUE(changed->IsModified());
}

TEST_F(ExitTest, NoClosesWithoutSaving)
{
    OpenTwoLevelsOneChanged();
    const std::string before = ProjectRoot::Get().Read("Data/Levels/Reef.lml");
    desktop.messageAnswers.push_back(wxNO);
    // Close on the frame follows the same path as the window's close box, not the Exit command.
    main->Close();  // the close box
    PumpEvents();
    EXPECT_FALSE(main);
    // After No, the closing tabs must not ask again, so the count stays one.
    EXPECT_EQ(desktop.messages.size(), 1u) << "the levels are not asked about again as they close";
    EXPECT_EQ(ProjectRoot::Get().Read("Data/Levels/Reef.lml"), before);
}

// Test that a layer locked with a double click on its row, which records no action, is a change the
// editor asks about on Exit, and that Yes saves the lock.
TEST_F(ExitTest, ALockedLayerIsAChangeToAskAbout)
{
    const std::string before = ProjectRoot::Get().Read("Data/Levels/Reef.lml");
    ChildFrame* reef = OpenReef();
    // Row 1 of the layers pane is double-clicked, which locks that layer without recording an undo
    // step.
    ASSERT_TRUE(DoubleClickLayerRow(1));
    EXPECT_FALSE(reef->GetView()->GetHistory().CanUndo()) << "locking is no edit to undo";
    desktop.messageAnswers.push_back(wxCANCEL);
    Command(wxID_EXIT);
    PumpEvents();
    ASSERT_TRUE(main);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Do you want to save file before exit?");

    desktop.messageAnswers.push_back(wxYES);
    Command(wxID_EXIT);
    PumpEvents();
    EXPECT_FALSE(main);
    const std::string saved = ProjectRoot::Get().Read("Data/Levels/Reef.lml");
    EXPECT_NE(saved.find("\tLocked true"), std::string::npos);
    // The sample file is restored, since Yes wrote the lock into it.
    ProjectRoot::Get().Put("Data/Levels/Reef.lml", before);
}

TEST_F(ExitTest, YesSavesAndAFailedSaveKeepsTheEditorOpen)
{
    first = NewLevel();
    Edit(*first);
    // The untitled level needs a name: the dialog is cancelled, so nothing is saved.
    desktop.messageAnswers.push_back(wxYES);
    // Yes leads to a save dialog for the untitled level; cancelling it makes the save fail, so the
    // close stops.
    desktop.fileAnswers.push_back(std::nullopt);
    Command(wxID_EXIT);
    PumpEvents();
    ASSERT_TRUE(main) << "the level was not saved: the editor stays";
    EXPECT_EQ(TabCount(), 1u);

    desktop.messageAnswers.push_back(wxYES);
    // Second try: Yes with a path in the project saves the level, and the editor closes.
    desktop.fileAnswers.push_back(SavePath("Saved/OnExit.lml"));
    Command(wxID_EXIT);
    PumpEvents();
    EXPECT_FALSE(main);
    EXPECT_TRUE(std::filesystem::exists(ProjectRoot::Get().Absolute("Saved/OnExit.lml")));
}

} // namespace
