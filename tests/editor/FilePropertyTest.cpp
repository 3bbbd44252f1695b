// The file row: paths kept as the level stores them, absolute ones made relative to the project,
// paths outside the project without a stored form, and the file dialog through the desktop.
#include "EditorTestSupport.h"
#include "PropertyRowBuilders.h"
#include "wxVellFileProperty.h"

#include <wx/propgrid/propgrid.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

class FilePropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = &EditorTest::ProjectRoot::Get();
        root->Put("Data/Images/rock.png", "png");
        root->Put("Shell/logo.png", "png");
    }
    EditorTest::ProjectRoot* root = nullptr;
};

// Test the stored form: relative and project-rooted text unchanged, absolute paths below the base
// folder relative to it, elsewhere in the project rooted with '\', and none outside the project.
TEST_F(FilePropertyTest, StoredForms)
{
    const std::string base = root->Path();
    struct Case {
        std::string path;
        std::string baseFolder;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"Data\\Images\\rock.png", base, "Data\\Images\\rock.png"},
        {"\\Shell\\logo.png", base, "\\Shell\\logo.png"},
        {"", base, ""},
        {root->Absolute("Data/Images/rock.png"), base, "Data\\Images\\rock.png"},
        {root->Absolute("Shell/logo.png"), root->Absolute("Data"), "\\Shell\\logo.png"},
        {"/etc/passwd", base, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string stored = "unchanged";
        EXPECT_EQ(wxVellFileProperty::ToStoredPath(c.path, c.baseFolder, stored), c.stored.has_value()) << c.path;
        if (c.stored) {
            EXPECT_EQ(stored, *c.stored) << c.path;
        }
    }
}

// Test the row itself: typed text taken as it is and shown unchanged (backslashes, "\n" included),
// an absolute value stored relative.
TEST_F(FilePropertyTest, RowKeepsTheText)
{
    wxVellFileProperty row("Image", wxPG_LABEL, "Data\\new.png");
    row.SetBaseFolder(root->Path());
    wxVariant value = row.GetValue();
    EXPECT_EQ(row.ValueToString(value), "Data\\new.png");
    wxVariant typed;
    ASSERT_TRUE(row.StringToValue(typed, "Data\\Images\\rock.png"));
    EXPECT_EQ(typed.GetString(), "Data\\Images\\rock.png");

    row.SetValue(wxString(root->Absolute("Data/Images/rock.png")));
    EXPECT_EQ(row.GetValue().GetString(), "Data\\Images\\rock.png");
    row.SetValue(wxString());
    EXPECT_EQ(row.GetValue().GetString(), "");
    // The base's own step runs last: a folder names no file, and the value is cleared.
    row.SetValue(wxString("Data/Images/"));
    EXPECT_EQ(row.GetValue().GetString(), "");
}

// Test that the file dialog opens on the filter of the value's extension, and on the filter the
// user left selected once a file was picked.
TEST_F(FilePropertyTest, DialogFilterFollowsTheValue)
{
    EditorTest::ScriptedDesktop desktop;
    auto* grid = new wxPropertyGrid(EditorTest::TestFrame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    wxPGProperty* row = grid->Append(MakeFileProperty(
        "Image", "Shell\\logo.png", "Scenes (*.scene)|*.scene|Image files (*.png)|*.png|All files (*)|*"));
    ASSERT_TRUE(grid->SelectProperty(row));
    EditorTest::PumpEvents();
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);
    const auto click = [&] {
        EditorTest::ClickButton(*button);
    };

    desktop.fileAnswers.push_back(root->Absolute("Data/Images/rock.png"));
    desktop.fileFilter = 2;
    click();
    desktop.fileAnswers.push_back(std::nullopt);
    click();

    ASSERT_EQ(desktop.fileRequests.size(), 2u);
    EXPECT_EQ(desktop.fileRequests[0].FilterIndex, 1);
    EXPECT_EQ(desktop.fileRequests[1].FilterIndex, 2);
    EXPECT_EQ(row->GetValue().GetString(), "Data\\Images\\rock.png");

    grid->Destroy();
    EditorTest::PumpEvents();
}

// Test the row's button in a grid: the dialog starts in the folder of the current file with the
// row's wildcard, and the file picked becomes the value relative to the project.
TEST_F(FilePropertyTest, DialogThroughTheDesktop)
{
    EditorTest::ScriptedDesktop desktop;
    auto* grid = new wxPropertyGrid(EditorTest::TestFrame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    auto* row = new wxVellFileProperty("Image", wxPG_LABEL, "Shell\\logo.png");
    row->SetBaseFolder(root->Path());
    row->SetAttribute(wxPG_FILE_WILDCARD, "Image files (*.png)|*.png");
    grid->Append(row);
    ASSERT_TRUE(grid->SelectProperty(row));
    EditorTest::PumpEvents();
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);

    desktop.fileAnswers.push_back(root->Absolute("Data/Images/rock.png"));
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    EditorTest::PumpEvents();

    ASSERT_EQ(desktop.fileRequests.size(), 1u);
    EXPECT_EQ(desktop.fileRequests[0].Wildcard, "Image files (*.png)|*.png");
    EXPECT_EQ(desktop.fileRequests[0].DefaultDirectory, root->Absolute("Shell"));
    EXPECT_EQ(desktop.fileRequests[0].DefaultFile, "logo.png");
    EXPECT_FALSE(desktop.fileRequests[0].Save);
    EXPECT_EQ(row->GetValue().GetString(), "Data\\Images\\rock.png");

    grid->Destroy();
    EditorTest::PumpEvents();
}

} // namespace
