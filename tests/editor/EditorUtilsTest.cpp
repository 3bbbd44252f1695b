// The editor's shared utilities: paths relative to a folder and to the project directory (real
// paths, exact), starting a process from an argument vector, copying an object through its
// properties, the built-in icons, and the lossless string conversions.
#include "EditorStrings.h"
#include "EditorTestSupport.h"
#include "EditorUtils.h"
#include "ProcessLauncher.h"

#include "GameObject.h"
#include "ClassRegistry.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using EditorTest::ProjectRoot;
using EditorTest::ScriptedDesktop;

// A scratch tree: <root>/project/{Data/Levels,Editor}, <root>/beside, and links into and out of
// the project.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/lumaray-paths-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root + "/project/Data/Levels");
        fs::create_directories(m_root + "/project/Editor");
        fs::create_directories(m_root + "/beside");
        fs::create_directory_symlink(m_root + "/project", m_root + "/project-link");
        fs::create_directory_symlink(m_root + "/beside", m_root + "/project/escape");
        m_previousProject = GetProjectDirectory();
        SetProjectDirectory(m_root + "/project");
    }
    void TearDown() override
    {
        SetProjectDirectory(m_previousProject);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string m_root;
    std::string m_previousProject;
};

// Test that paths are made relative from their real paths, component by component and exactly
// (case matters, links are followed), with '\' between the components.
TEST_F(PathTest, RelativePathsFollowRealPathsExactly)
{
    const struct {
        const char* path;
        const char* base;
        bool ok;
        const char* relative;
    } rows[] = {
        {"/project/Data/Levels/a.lml", "/project", true, "Data\\Levels\\a.lml"},
        {"/project/Data/Levels/new.lml", "/project/Editor", true, "..\\Data\\Levels\\new.lml"},
        {"/beside/a.lml", "/project", true, "..\\beside\\a.lml"},
        {"/project", "/project", true, ""},
        {"/project-link/Data/x.png", "/project", true, "Data\\x.png"},
        {"/project/escape/x.png", "/project", true, "..\\beside\\x.png"},
        {"/project/data/../Data/x.png", "/project", true, "Data\\x.png"},
        {"/Project/Data/x.png", "/project", true, "..\\Project\\Data\\x.png"},
        {"/project/Data/back\\slash.lml", "/project", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " from " + row.base);
        std::string out = "unchanged";
        EXPECT_EQ(MakeRelativePath(out, m_root + row.path, m_root + row.base), row.ok);
        EXPECT_EQ(out, row.ok ? row.relative : "unchanged");
    }
    std::string out;
    EXPECT_FALSE(MakeRelativePath(out, "project/a.lml", m_root + "/project"));
    EXPECT_FALSE(MakeRelativePath(out, m_root + "/project/a.lml", "project"));
}

// Test that only paths inside the project directory get a project-relative form, and that file
// paths outside their base folder become project-rooted with a leading '\'.
TEST_F(PathTest, ProjectPathsRefuseEverythingOutsideTheProject)
{
    const struct {
        const char* path;
        bool ok;
        const char* relative;
    } rows[] = {
        {"/project/Data/Levels/a.lml", true, "Data\\Levels\\a.lml"},
        {"/project-link/Data/Levels/a.lml", true, "Data\\Levels\\a.lml"},
        {"/beside/a.lml", false, ""},
        {"/project/escape/a.lml", false, ""},
        {"/project/../beside/a.lml", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        std::string out;
        EXPECT_EQ(MakeProjectRelativePath(out, m_root + row.path), row.ok);
        if (row.ok) {
            EXPECT_EQ(out, row.relative);
        }
    }

    std::string out;
    EXPECT_TRUE(MakeRelativeFilePath(out, m_root + "/project/Editor/icon.png", m_root + "/project/Editor"));
    EXPECT_EQ(out, "icon.png");
    EXPECT_TRUE(MakeRelativeFilePath(out, m_root + "/project/Data/Levels/a.png", m_root + "/project/Editor"));
    EXPECT_EQ(out, "\\Data\\Levels\\a.png");
    EXPECT_FALSE(MakeRelativeFilePath(out, m_root + "/beside/a.png", m_root + "/project/Editor"));

    SetProjectDirectory(m_root + "/missing");
    EXPECT_FALSE(MakeProjectRelativePath(out, m_root + "/missing/a.lml"));
    SetProjectDirectory("");
    EXPECT_FALSE(MakeProjectRelativePath(out, m_root + "/project/a.lml"));
}

// Test that a stored project path maps back to the system path under the project directory.
TEST_F(PathTest, StoredPathsResolveUnderTheProject)
{
    EXPECT_EQ(GetProjectFilePath("Data\\Levels\\a.lml"), m_root + "/project/Data/Levels/a.lml");
    EXPECT_EQ(GetProjectFilePath("Data/Levels/a.lml"), m_root + "/project/Data/Levels/a.lml");
}

// Test that RunProcess hands the arguments over one by one (a path with blanks and quotes stays
// one argument), resolves a relative executable against the working directory, and reports a
// failure with the system's text.
TEST(RunProcessTest, StartsFromAnArgumentVectorAndReportsFailures)
{
    ScriptedDesktop desktop;
    EXPECT_EQ(RunProcess("Lumaray.exe", {"-level", "Data\\My \"best\" level.lml"}, "/opt/game"), 4242);
    ASSERT_EQ(desktop.spawns.size(), 1u);
    EXPECT_EQ(desktop.spawns[0].Executable, "/opt/game/Lumaray.exe");
    EXPECT_EQ(desktop.spawns[0].Arguments, (std::vector<std::string>{"-level", "Data\\My \"best\" level.lml"}));
    EXPECT_EQ(desktop.spawns[0].WorkingDirectory, "/opt/game");
    EXPECT_TRUE(desktop.messages.empty());

    char current[4096];
    ASSERT_NE(::getcwd(current, sizeof current), nullptr);
    RunProcess("game", {}, "");
    EXPECT_EQ(desktop.spawns[1].Executable, std::string(current) + "/game");

    desktop.spawnResult = -1;
    desktop.spawnError = "No such file or directory";
    EXPECT_EQ(RunProcess("/opt/game/Lumaray.exe", {"-stats", "/tmp/s.txt"}, "/opt/game"), -1);
    EXPECT_EQ(desktop.spawns[2].Executable, "/opt/game/Lumaray.exe");
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Failed to create process: No such file or directory");
    EXPECT_EQ(desktop.messages[0].Caption, "VellStudio");
    EXPECT_EQ(desktop.messages[0].Style, wxOK | wxICON_ERROR | wxCENTRE);
}

// Test that the real launcher runs the program with exactly the given arguments (no shell sees
// them) in the given working directory, and names the error of a missing program.
TEST(ProcessLauncherTest, SpawnsWithoutAShell)
{
    char pattern[] = "/tmp/lumaray-spawn-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string script = dir + "/game";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\npwd > out.tmp\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> out.tmp; done\n"
               "mv out.tmp out.txt\n";
    }
    ::chmod(script.c_str(), 0755);

    std::string error;
    const long pid = SpawnDetachedProcess(script, {"-level", "a b;$(touch pwned)", "'x'"}, dir, error);
    ASSERT_GT(pid, 0) << error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(dir + "/out.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string text = EditorTest::ReadFile(dir + "/out.txt");
    EXPECT_EQ(text, std::string(fs::canonical(dir)) + "\n-level\na b;$(touch pwned)\n'x'\n");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));

    EXPECT_EQ(SpawnDetachedProcess(dir + "/missing", {}, dir, error), -1);
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(SpawnDetachedProcess("game", {}, dir, error), -1);
    fs::remove_all(dir);
}

// Test that a copy has the class and every property value of the original, a serial number of its
// own and no owner.
TEST(CloneObjectTest, CopiesTheRegisteredProperties)
{
    GameObject original;
    original.SetName("start \"here\"");
    original.SetPosition(Vell::Vector2(3.5f, -2.0f));
    original.SetGoal("[star]Find it");
    original.SetSaveOnTrigger(true);
    std::unique_ptr<Vell::Object> copy(CloneObject(original));
    auto* object = Vell::DynamicCast<GameObject>(copy.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(copy->GetClassInfo(), original.GetClassInfo());
    EXPECT_NE(copy->GetSerialNumber(), original.GetSerialNumber());
    EXPECT_EQ(object->GetName(), "start \"here\"");
    EXPECT_EQ(object->GetPosition(), Vell::Vector2(3.5f, -2.0f));
    EXPECT_EQ(object->GetGoal(), "[star]Find it");
    EXPECT_TRUE(object->GetSaveOnTrigger());
    EXPECT_EQ(object->GetOwner(), nullptr);
}

// Test that the three brush icons load by name from the built-in resources, each a 16 x 16 picture
// of black squares on transparent ground.
TEST(IconResourcesTest, BrushIconsLoadByName)
{
    InitIconResources();
    InitIconResources();
    const struct {
        const char* name;
        int opaque;
        int x, y;
    } rows[] = {{"IconBrushSmall", 64, 4, 4}, {"IconBrushMedium", 144, 1, 1}, {"IconBrushLarge", 100, 1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const wxBitmap bitmap = wxXmlResource::Get()->LoadBitmap(row.name);
        ASSERT_TRUE(bitmap.IsOk());
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_EQ(image.GetWidth(), 16);
        ASSERT_EQ(image.GetHeight(), 16);
        ASSERT_TRUE(image.HasAlpha());
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += image.GetAlpha(x, y) == 255 && image.GetRed(x, y) == 0;
        EXPECT_EQ(opaque, row.opaque);
        EXPECT_EQ(image.GetAlpha(row.x, row.y), 255);
        EXPECT_EQ(image.GetAlpha(0, 0), 0);
    }
}

// Test that texts and paths cross into the toolkit and back byte for byte, bytes that are no UTF-8
// included.
TEST(EditorStringsTest, ConversionsKeepEveryByte)
{
    const std::string rows[] = {"", "Main layer", "K\xC3\xBC" "ste/M\xC3\xB6we.lml", "\xFF\xFE broken \xC3",
                                std::string("nul\0inside", 10), "Data\\Levels\\a.lml"};
    for (const std::string& text : rows)
        EXPECT_EQ(FromWx(ToWx(text)), text);
    EXPECT_EQ(ToWx("K\xC3\xBC" "ste"), wxString::FromUTF8("K\xC3\xBC" "ste"));
}

} // namespace
