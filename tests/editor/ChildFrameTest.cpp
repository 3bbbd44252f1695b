// Closing one level (its tab's close button) asks whether to save it first when it changed since it
// was opened or saved; activating a tab shows its level's layers.
#include "MainFrameTestSupport.h"

#include "Layer.h"
#include "LayersPane.h"
#include "MyCheckListBox.h"
#include "PropertyEditor.h"

#include <filesystem>
#include <functional>

namespace {

using EditorTest::MainFrameFixture;
using EditorTest::ProjectRoot;
using EditorTest::PumpEvents;

class ChildFrameTest : public MainFrameFixture {
protected:
    std::size_t TabCount() const { return main->GetNotebook()->GetPageCount(); }
    unsigned LayerRows() const { return main->LayersPanel->GetLayerList()->GetCount(); }

    // Closes the tab as its close button does; true when it closed.
    bool CloseTab(ChildFrame* child)
    {
        const bool closed = child->Close();
        PumpEvents();
        return closed;
    }
};

TEST_F(ChildFrameTest, CancelKeepsTheLevelAsItWas)
{
    ChildFrame* reef = OpenReef();
    Edit(*reef);
    EditorWindow& view = *reef->GetView();
    main->PropertyGrid->Populate(view.GetActiveLayer());
    desktop.messageAnswers.push_back(wxCANCEL);
    EXPECT_FALSE(CloseTab(reef));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Do you want to save file before exit?");
    EXPECT_EQ(desktop.messages[0].Caption, "Save before exit?");
    EXPECT_EQ(desktop.messages[0].Style, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_EQ(main->GetActiveChildFrame(), reef);
    EXPECT_EQ(LayerRows(), 4u);
    EXPECT_TRUE(reef->IsModified());
    EXPECT_EQ(main->PropertyGrid->GetCurrentObject(), static_cast<Vell::Object*>(view.GetActiveLayer()));
}

TEST_F(ChildFrameTest, NoClosesAndEmptiesThePanesUntilAnotherLevelIsActivated)
{
    ChildFrame* untitled = NewLevel();
    ChildFrame* reef = OpenReef();
    Edit(*reef);
    const std::string before = ProjectRoot::Get().Read("Data/Levels/Reef.lml");
    main->PropertyGrid->Populate(reef->GetView()->GetActiveLayer());
    desktop.messageAnswers.push_back(wxNO);
    EXPECT_TRUE(CloseTab(reef));
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_EQ(ProjectRoot::Get().Read("Data/Levels/Reef.lml"), before) << "not saved";
    EXPECT_EQ(main->PropertyGrid->GetCurrentObject(), nullptr);

    // The remaining level, activated, fills the list again.
    main->GetNotebook()->SetSelection(0);
    PumpEvents();
    EXPECT_EQ(main->GetActiveChildFrame(), untitled);
    EXPECT_EQ(LayerRows(), 1u);
}

TEST_F(ChildFrameTest, YesSavesThenCloses)
{
    ChildFrame* reef = OpenReef();
    Edit(*reef);
    const std::string before = ProjectRoot::Get().Read("Data/Levels/Reef.lml");
    desktop.messageAnswers.push_back(wxYES);
    EXPECT_TRUE(CloseTab(reef));
    EXPECT_EQ(TabCount(), 0u);
    EXPECT_NE(ProjectRoot::Get().Read("Data/Levels/Reef.lml"), before) << "saved with the new layer";
    EXPECT_EQ(LayerRows(), 0u);
    // Put the sample level back for the tests after this one.
    ProjectRoot::Get().Put("Data/Levels/Reef.lml", before);
}

TEST_F(ChildFrameTest, YesWhoseSaveFailsKeepsTheLevelOpen)
{
    ChildFrame* untitled = NewLevel();
    Edit(*untitled);
    // Yes, then the save dialog cancelled; Yes, then a name outside the project (refused).
    desktop.messageAnswers.push_back(wxYES);
    desktop.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(CloseTab(untitled));
    desktop.messageAnswers.push_back(wxYES);
    desktop.fileAnswers.push_back(std::string("/tmp/Outside.lml"));
    EXPECT_FALSE(CloseTab(untitled));
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_TRUE(untitled->IsModified());
    EXPECT_FALSE(untitled->IsClosing());
    EXPECT_EQ(LayerRows(), 2u);
}

TEST_F(ChildFrameTest, ACloseThatCannotBeRefusedOffersNoCancelAndAlwaysCloses)
{
    ChildFrame* untitled = NewLevel();
    Edit(*untitled);
    desktop.messageAnswers.push_back(wxYES);
    desktop.fileAnswers.push_back(std::nullopt);
    EXPECT_TRUE(untitled->Close(true));
    PumpEvents();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(TabCount(), 0u);
}

// Test that closing a tab asks exactly when its level changed since it was opened or saved, by the
// rule closing the editor uses: an edit still done, or a layer locked with a double click on its
// row, asks; nothing done, an edit undone again, or any change followed by a save, closes at once.
TEST_F(ChildFrameTest, CloseAsksOnlyAboutChangesSinceOpeningOrSaving)
{
    const std::string level = "Data/Levels/Closing.lml";
    ProjectRoot::Get().Put(level, ProjectRoot::Get().Read("Data/Levels/Reef.lml"));
    struct Case {
        const char* Name;
        std::function<void(ChildFrame&)> Steps;
        bool Asks;
    };
    auto save = [this] { Command(wxID_SAVE); };
    auto lock = [this] { ASSERT_TRUE(DoubleClickLayerRow(1)); };
    const Case cases[] = {
        {"opened", [](ChildFrame&) {}, false},
        {"edited", [this](ChildFrame& child) { Edit(child); }, true},
        {"edited, saved", [&](ChildFrame& child) { Edit(child); save(); }, false},
        {"edited, undone", [this](ChildFrame& child) { Edit(child); Command(wxID_UNDO); }, false},
        {"edited, saved, undone", [&](ChildFrame& child) { Edit(child); save(); Command(wxID_UNDO); }, true},
        {"layer locked", [&](ChildFrame&) { lock(); }, true},
        {"layer locked, saved", [&](ChildFrame&) { lock(); save(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        desktop.messages.clear();
        desktop.fileAnswers.push_back(ProjectRoot::Get().Absolute(level));
        Command(wxID_OPEN);
        PumpEvents();
        ChildFrame* child = main->GetActiveChildFrame();
        ASSERT_NE(child, nullptr);
        c.Steps(*child);
        EXPECT_EQ(child->IsModified(), c.Asks);
        if (c.Asks)
            desktop.messageAnswers.push_back(wxNO);
        EXPECT_TRUE(CloseTab(child));
        EXPECT_EQ(desktop.messages.size(), c.Asks ? 1u : 0u);
        EXPECT_EQ(TabCount(), 0u);
        EXPECT_EQ(LayerRows(), 0u);
    }
}

TEST_F(ChildFrameTest, ActivatingATabShowsItsLevelsLayersAndClearsTheGrid)
{
    ChildFrame* untitled = NewLevel();
    ChildFrame* reef = OpenReef();
    EXPECT_EQ(LayerRows(), 3u);
    main->PropertyGrid->Populate(reef->GetView()->GetActiveLayer());
    main->GetNotebook()->SetSelection(static_cast<std::size_t>(main->GetNotebook()->GetPageIndex(untitled)));
    PumpEvents();
    EXPECT_EQ(main->GetActiveChildFrame(), untitled);
    EXPECT_EQ(LayerRows(), 1u);
    EXPECT_EQ(main->PropertyGrid->GetCurrentObject(), nullptr) << "the other level's layer is no longer shown";
    main->GetNotebook()->SetSelection(static_cast<std::size_t>(main->GetNotebook()->GetPageIndex(reef)));
    PumpEvents();
    EXPECT_EQ(LayerRows(), 3u);
}

} // namespace
