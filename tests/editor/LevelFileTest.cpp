// The level file through a real view: the sample level read and written back byte for byte, a new
// level's layout, numbers under a decimal-comma locale, damaged and foreign files that close only
// their own view, saving that never damages the old file, and what a save leaves out or commits.
#include "CommaLocale.h"
#include "AtomicFile.h"
#include "EditorTestSupport.h"
#include "EglTestSupport.h"
#include "../engine/ZoraSources/Common/LogCapture.h"
#include "EditorWindow.h"
#include "SampleLevels.h"
#include "UndoHistory.h"

#include "GameObject.h"
#include "LevelFile.h"
#include "MemoryStream.h"
#include "ReadGuard.h"
#include "Image.h"
#include "Layer.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;
using EditorTest::FakeMainFrame;
using EditorTest::ProjectRoot;
using EditorTest::ReadFile;
using EditorTest::ScriptedDesktop;

const std::string kSampleLevel = std::string(VELL_SAMPLE_PROJECT_DIR) + "/Data/Levels/Reef.lml";

// The sample level without the graphics container of its first layer.
std::string WithoutFirstContainer(std::string text)
{
    const std::string opening = "\t\t\"Vell::Scene\" {";
    const std::size_t first = text.find(opening);
    const std::size_t second = text.find(opening, first + 1);
    text.erase(first, second - first);
    return text;
}

// The level with an empty graphics container before the others: one more than it has layers.
std::string WithExtraContainer(std::string text)
{
    const std::string opening = "\t\t\"Vell::Scene\" {";
    text.insert(text.find(opening), opening + "\r\n\t\t}\r\n");
    return text;
}

class LevelFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EditorTest::UseSampleProject(); }
    void TearDown() override
    {
        for (EditorWindow* view : m_views)
            view->Destroy();
        EditorTest::PumpEvents();
    }
    EditorWindow* MakeView()
    {
        auto* view = new EditorWindow(EditorTest::TestFrame(), wxID_ANY);
        view->SetSize(640, 480);
        m_views.push_back(view);
        return view;
    }
    // A copy of the sample level in the test's project root, under the name.
    std::string CopySample(const std::string& name, const std::string& contents = ReadFile(kSampleLevel))
    {
        ProjectRoot::Get().Put("Data/Levels/" + name, contents);
        return "Data\\Levels\\" + name;
    }

    ScriptedDesktop desktop;
    FakeMainFrame frame;
    std::vector<EditorWindow*> m_views;
};

// Test that the sample level opens with its layers, graphics and objects in place, and that saving
// it writes back the very bytes it was read from.
TEST_F(LevelFileTest, TheSampleLevelRoundTripsByteForByte)
{
    const std::string original = ReadFile(kSampleLevel);
    ASSERT_FALSE(original.empty());
    EditorWindow* view = MakeView();
    ASSERT_TRUE(view->LoadLevel(CopySample("RoundTrip.lml")));
    EXPECT_TRUE(desktop.messages.empty());

    ASSERT_EQ(view->GetLayerCount(), 3);
    EXPECT_EQ(view->GetLayerAt(0)->GetName(), "Kelp");
    EXPECT_EQ(view->MainLayer, view->GetLayerAt(1));
    EXPECT_EQ(view->ActiveLayerIndex, 1);
    EXPECT_EQ(view->GetLayerAt(2)->GetName(), "Sand plain");
    EXPECT_EQ(frame.layerRows.size(), 3u);
    EXPECT_EQ(frame.selectedRow, 1);
    EXPECT_EQ(view->Objects.GetCount(), PlaceableClassNames().size());
    for (GameObject* object : view->Objects)
        EXPECT_EQ(object->GetParentScene(), view->MainLayer->GetGameObjects()) << object->GetName();

    // Graphics are back in world units on their own layer; a scene has its source's content and a
    // landscape picture finds its file again.
    Vell::ActorCollection& mainGraphics = view->MainLayer->GetLevelGraphics()->GetChildren();
    ASSERT_EQ(mainGraphics.GetCount(), 6u);
    auto* coral = Vell::DynamicCast<Vell::Image>(mainGraphics.GetAt(5));
    ASSERT_NE(coral, nullptr);
    EXPECT_EQ(coral->GetPosition(), Vell::Vector2(4096.0f, 10240.0f));
    Vell::Vector2 natural;
    coral->GetNaturalSize(natural);
    EXPECT_GT(natural.X, 1.0f);
    auto* reef = Vell::DynamicCast<Vell::Scene>(mainGraphics.GetAt(2));
    ASSERT_NE(reef, nullptr);
    EXPECT_EQ(reef->GetSource(), "ReefCorner.scene");
    EXPECT_GT(reef->GetChildren().GetCount(), 0u);
    EXPECT_EQ(view->GetLayerAt(2)->GetLevelGraphics()->GetChildren().GetCount(), 2u);

    ASSERT_TRUE(view->SaveLevel(false));
    EXPECT_EQ(ProjectRoot::Get().Read("Data/Levels/RoundTrip.lml"), original);
}

// Test the layout of a new 32 x 32 level saved at once: the graphics section with one empty
// container, one main layer block with its grid text (LF) and an empty object list; the same bytes
// under a locale whose decimal separator is a comma.
TEST_F(LevelFileTest, ANewLevelSavedAtOnce)
{
    EditorWindow* view = MakeView();
    view->NewLevel(32, 32, 512.0f);
    EXPECT_EQ(frame.shown, view->GetLayerAt(0));
    desktop.fileAnswers.push_back(ProjectRoot::Get().Absolute("Data/Levels/New.lml"));
    ASSERT_TRUE(view->SaveLevel(false));
    EXPECT_EQ(view->GetLevelPath(), "Data\\Levels\\New.lml");
    const std::string text = ProjectRoot::Get().Read("Data/Levels/New.lml");

    const std::string expectedStart = "\"Vell::Scene\" {\r\n\tName \"LayerGraphics\"\r\n\tActors [\r\n"
                                      "\t\t\"Vell::Scene\" {\r\n\t\t\tName \"LevelGraphics\"\r\n\t\t}\r\n\t]\r\n}\r\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(text.find("\"Layer\" {\r\n\tName \"Main layer\"\r\n\tMain true\r\n\tHasTileLayer true\r\n}\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("}\r\n32 x 32 x 2.000000 (ofs 0 x 0)\n"), std::string::npos);
    // The layer list closes right after the grid text; the empty object list follows on its line.
    EXPECT_EQ(text.substr(text.size() - 5), "\n][ ]");

    {
        TestSupport::CommaLocale locale;
        if (!locale.Active() && EglTest::RunningInCi())
            ADD_FAILURE() << "no locale with a decimal comma (scripts/install-deps makes de_DE.UTF-8)";
        ASSERT_TRUE(view->SaveLevel(false));
    }
    EXPECT_EQ(ProjectRoot::Get().Read("Data/Levels/New.lml"), text);
}

// Test that a damaged or foreign level (among them a "Layer" where actors are read, which once
// corrupted the heap) is refused with a message that names the file and a line,
// leaves its own view empty, and touches no other open level; a refused level with more graphics
// containers than layers gets no warning that saving it would leave some out.
TEST_F(LevelFileTest, ADamagedLevelClosesAlone)
{
    EditorWindow* good = MakeView();
    ASSERT_TRUE(good->LoadLevel(CopySample("Good.lml")));
    const std::string sample = ReadFile(kSampleLevel);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = sample;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string contents;
        const char* says;
    } rows[] = {
        {"Cut.lml", sample.substr(0, sample.size() / 2), "line"},
        {"UnknownClass.lml", replaced("\"Crab\" {", "\"Lobster\" {"), "Lobster"},
        {"NotAnObject.lml", replaced("\"Crab\" {", "\"Vell::Image\" {"), "invalid collection item class"},
        {"NoMain.lml", replaced("\tMain true\r\n", ""), "no main layer"},
        {"Foreign.lml", "<html><body>not a level</body></html>\n", "line"},
        {"Empty.lml", "", "line"},
        {"ImageContainer.lml", replaced("\t\t\"Vell::Scene\" {\r\n\t\t\tName \"LevelGraphics\"\r\n", "\t\t\"Vell::Image\" {\r\n"),
         "container"},
        {"MissingContainer.lml", WithoutFirstContainer(sample), "2 containers for 3 layers"},
        {"LayerCut.lml", "\"Vell::Scene\" {Actors [\r\n\"Layer\" {\r\n", "\"Layer\" cannot be"},
        {"LayerContainer.lml", replaced("\t\t\"Vell::Scene\" {\r\n\t\t\tName \"LevelGraphics\"\r\n", "\t\t\"Layer\" {\r\n"),
         "\"Layer\" cannot be"},
        {"LayerGraphic.lml", replaced("\"GradientCircle\" {", "\"Layer\" {"), "\"Layer\" cannot be"},
        {"ExtraContainerNoMain.lml", WithExtraContainer(replaced("\tMain true\r\n", "")), "no main layer"},
        {"ExtraContainerUnknownClass.lml", WithExtraContainer(replaced("\"Crab\" {", "\"Lobster\" {")), "Lobster"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        desktop.messages.clear();
        EditorWindow* view = MakeView();
        LogCapture warnings;
        EXPECT_FALSE(view->LoadLevel(CopySample(row.name, row.contents)));
        EXPECT_EQ(warnings.log.find("containers for"), std::string::npos) << warnings.log;
        ASSERT_EQ(desktop.messages.size(), 1u);
        const std::string& message = desktop.messages[0].Text;
        EXPECT_NE(message.find(std::string("Data\\Levels\\") + row.name), std::string::npos) << message;
        EXPECT_NE(message.find(row.says), std::string::npos) << message;
        EXPECT_NE(message.find("line "), std::string::npos) << message;
        EXPECT_EQ(view->GetLayerCount(), 0);
        EXPECT_EQ(view->Objects.GetCount(), 0u);
    }
    EXPECT_EQ(good->GetLayerCount(), 3);
    EXPECT_EQ(good->Objects.GetCount(), PlaceableClassNames().size());
}

// The line of the text that holds the byte at offset, counted from 1.
int LineAt(const std::string& text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The text of line n (from 1) with its CR, without its LF.
std::string LineText(const std::string& text, int n)
{
    std::size_t start = 0;
    for (int i = 1; i < n; ++i)
        start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// Test that the message of a damaged level names the file and the one line where the fault is,
// once each: a syntax error its own line, an unknown class the line of its name (not the line
// before), an unknown field its line, a file cut off in the objects or in a tile grid the line the
// reader stopped at, and the refusals of the level as a whole the end of its layers section.
TEST_F(LevelFileTest, ADamagedLevelNamesTheFileAndTheLineOfTheFaultOnce)
{
    const std::string sample = ReadFile(kSampleLevel);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = sample;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::size_t crab = sample.find("\"Crab\" {");
    const std::size_t crabPosition = sample.find("\t\tPosition ", crab);
    const std::string unknownField =
        sample.substr(0, crabPosition) + "\t\tPositio" + sample.substr(crabPosition + std::string("\t\tPosition").size());
    const std::size_t lastPosition = sample.rfind("\t\tPosition ");
    const std::string cutInObjects = sample.substr(0, lastPosition + std::string("\t\tPosition").size());
    // The first tile grid's header, then one of its lines.
    const std::size_t grid = sample.find(" x 2.000000 (ofs ");
    const std::size_t gridHeader = sample.rfind('\n', grid) + 1;
    const std::size_t gridSize = sample.find('\n', sample.find('\n', gridHeader) + 1) + 1;
    const std::string cutInGrid = sample.substr(0, gridSize);
    const std::string cells = sample.substr(gridHeader, sample.find(" x ", sample.find(" x ", gridHeader) + 1) - gridHeader);
    const int layersEnd = LineAt(sample, sample.find("\n][") + 1);
    const int withoutContainerEnd = LineAt(WithoutFirstContainer(sample), WithoutFirstContainer(sample).find("\n][") + 1);

    const struct {
        const char* name;
        std::string contents;
        std::string says;
    } rows[] = {
        {"Syntax.lml", replaced("\tName \"LayerGraphics\"", "\tName LayerGraphics\""),
         "Syntax error on line 2.\n Error: Illegal symbol found near quoted string\n Line was: \tName LayerGraphics\"\r"},
        {"UnknownClass.lml", replaced("\"Crab\" {", "\"Lobster\" {"),
         "line " + std::to_string(LineAt(sample, crab)) + ": Unregistered class: Lobster"},
        {"UnknownField.lml", unknownField,
         "line " + std::to_string(LineAt(sample, crabPosition + 1)) + ": Unknown field or collection: Positio in Crab"},
        {"CutInObjects.lml", cutInObjects,
         "Syntax error on line " + std::to_string(LineAt(cutInObjects, cutInObjects.size() - 1)) +
             ".\n Error: Couldn't get expected '[' (unexpected end of file)\n Line was: \t\tPosition"},
        {"CutInGrid.lml", cutInGrid,
         "Unexpected end of file: the " + cells + " cells of the grid at line " +
             std::to_string(LineAt(sample, gridHeader)) + " need more lines than follow"},
        {"MissingContainer.lml", WithoutFirstContainer(sample),
         "line " + std::to_string(withoutContainerEnd) + ": the level graphics section has 2 containers for 3 layers"},
        {"NoMain.lml", replaced("\tMain true\r\n", ""),
         "line " + std::to_string(layersEnd - 1) + ": the level has no main layer"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        desktop.messages.clear();
        EXPECT_FALSE(MakeView()->LoadLevel(CopySample(row.name, row.contents)));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].Text,
                  std::string("The level \"Data\\Levels\\") + row.name + "\" cannot be opened:\n" + row.says);
    }
}

// Test that the refusals of a level as a whole report the source line of their own check, as
// every other fatal report does.
TEST_F(LevelFileTest, TheRefusalsOfALevelReportTheirOwnSourceLines)
{
    std::string source;
    {
        std::ifstream in(std::string(VELL_SOURCE_DIR) + "/editor/Common/LevelFile.cpp", std::ios::binary);
        source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(source.empty());
    const std::string sample = ReadFile(kSampleLevel);
    const std::string noMain = [&] {
        std::string text = sample;
        text.erase(text.find("\tMain true\r\n"), std::string("\tMain true\r\n").size());
        return text;
    }();
    for (const std::string& text : {WithoutFirstContainer(sample), noMain}) {
        Vell::MemoryStream stream(text.data(), static_cast<int>(text.size()), 0);
        LevelContent content;
        std::optional<Vell::ReadError> report;
        {
            Vell::ReadGuard guard;
            try {
                ReadLevel(stream, "Refused.lml", content, MakeView()->Objects);
            } catch (const Vell::ReadError& error) {
                report = error;
            }
        }
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->File(), "editor/Common/LevelFile");
        EXPECT_EQ(report->Message().rfind("Refused.lml: the level ", 0), 0u) << report->Message();
        const std::string line = LineText(source, report->Line());
        EXPECT_NE(line.find("Refuse(__LINE__"), std::string::npos) << report->Line() << ": " << line;
    }
}

// Test that a level graphic whose Source is no scene (a picture among the landscape elements) or
// leads back to the level itself closes that level alone, with a message naming the file and the
// Source, once its graphics are being loaded after the file was read; the level open beside it
// stays open and can still be edited and saved.
TEST_F(LevelFileTest, ALevelGraphicWithABadSourceClosesItsLevelAlone)
{
    EditorWindow* good = MakeView();
    ASSERT_TRUE(good->LoadLevel(CopySample("Beside.lml")));
    const std::string sample = ReadFile(kSampleLevel);
    const std::string reefCorner = "Source \"ReefCorner.scene\"";
    ASSERT_NE(sample.find(reefCorner), std::string::npos);
    const struct {
        const char* name;
        std::string source;
        const char* says;
    } rows[] = {
        {"PictureSource.lml", "Coral01.png", "Coral01.png"},
        {"SelfSource.lml", "..\\Levels\\SelfSource.lml", "Cyclic dependency"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string escaped;
        for (const char c : row.source)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        std::string text = sample;
        text.replace(text.find(reefCorner), reefCorner.size(), "Source \"" + escaped + "\"");
        desktop.messages.clear();
        EditorWindow* view = MakeView();
        EXPECT_FALSE(view->LoadLevel(CopySample(row.name, text)));
        ASSERT_EQ(desktop.messages.size(), 1u);
        const std::string& message = desktop.messages[0].Text;
        EXPECT_NE(message.find(std::string("Data\\Levels\\") + row.name), std::string::npos) << message;
        EXPECT_NE(message.find("Source \"" + row.source + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(row.says), std::string::npos) << message;
        EXPECT_EQ(view->GetLayerCount(), 0);
        EXPECT_EQ(view->Objects.GetCount(), 0u);
    }

    ASSERT_EQ(good->GetLayerCount(), 3);
    good->GetLayerAt(0)->SetName("Kelp, edited");
    ASSERT_TRUE(good->SaveLevel(false));
    std::string edited = sample;
    edited.replace(edited.find("\"Kelp\""), 6, "\"Kelp, edited\"");
    EXPECT_EQ(ProjectRoot::Get().Read("Data/Levels/Beside.lml"), edited);
}

// Test that a level whose tiles name variants their tileset does not have opens with one message
// per such layer, and that the repaired tiles are what the next save writes: until then the level
// counts as changed.
TEST_F(LevelFileTest, LostTileVariantsAreRegeneratedLayerByLayer)
{
    std::string text = ReadFile(kSampleLevel);
    // The first cell of the grid under the header that holds the code gets variant 15 of it.
    auto loseVariant = [&](const std::string& header, const std::string& code, const std::string& lost) {
        const std::size_t at = text.find(code, text.find(header));
        ASSERT_NE(at, std::string::npos) << code;
        text.replace(at, code.size(), lost);
    };
    loseVariant("(ofs 0 x 0)", "\n10F\n", "\n1FF\n");
    loseVariant("(ofs -8 x 0)", "\n20F\n", "\n2FF\n");
    EditorWindow* view = MakeView();
    ASSERT_TRUE(view->LoadLevel(CopySample("LostVariants.lml", text)));
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[0].Text, "Missing tiles were regenerated on \"Main layer\"");
    EXPECT_EQ(desktop.messages[0].Caption, "Message");
    EXPECT_EQ(desktop.messages[1].Text, "Missing tiles were regenerated on \"Sand plain\"");
    EXPECT_FALSE(view->GetHistory().IsClean()) << "the repairs are not in the file yet";

    ASSERT_TRUE(view->SaveLevel(false));
    EXPECT_TRUE(view->GetHistory().IsClean());
    const std::string saved = ProjectRoot::Get().Read("Data/Levels/LostVariants.lml");
    EXPECT_EQ(saved.size(), text.size());
    EXPECT_EQ(saved.find("\n1FF\n"), std::string::npos);
    EXPECT_EQ(saved.find("\n2FF\n"), std::string::npos);
    desktop.messages.clear();
    EXPECT_TRUE(MakeView()->LoadLevel("Data\\Levels\\LostVariants.lml"));
    EXPECT_TRUE(desktop.messages.empty());
}

// Makes the call number failAt of any file operation fail (EIO), counting from 0.
class FailingOperations : public FileOperations {
public:
    explicit FailingOperations(int failAt) : m_failAt(failAt) {}
    int MakeTemporary(char* pathTemplate) override { return Fail() ? -1 : FileOperations::MakeTemporary(pathTemplate); }
    ssize_t Write(int descriptor, const void* data, std::size_t size) override
    {
        // Half of the bytes get through, so that a failure comes after a partial write.
        return Fail() ? -1 : FileOperations::Write(descriptor, data, std::max<std::size_t>(1, size / 2));
    }
    int Sync(int descriptor) override { return Fail() ? -1 : FileOperations::Sync(descriptor); }
    int ChangeMode(int descriptor, mode_t mode) override { return Fail() ? -1 : FileOperations::ChangeMode(descriptor, mode); }
    int Close(int descriptor) override
    {
        const bool fail = Fail();
        FileOperations::Close(descriptor);
        return fail ? -1 : 0;
    }
    int Rename(const char* from, const char* to) override { return Fail() ? -1 : FileOperations::Rename(from, to); }
    int SyncFolder(const char* folder) override { return Fail() ? -1 : FileOperations::SyncFolder(folder); }
    int Calls() const { return m_calls; }

private:
    bool Fail()
    {
        const bool fail = m_calls++ == m_failAt;
        if (fail)
            errno = EIO;
        return fail;
    }
    int m_failAt;
    int m_calls = 0;
};

// Test that a save interrupted at any one of its file operations leaves the old file as it was,
// with its permissions, and no temporary file beside it; only the folder's sync may fail after the
// new file is in place.
TEST(AtomicFileTest, AnInterruptedSaveLeavesTheOldFileIntact)
{
    const std::string folder = ProjectRoot::Get().Absolute("Atomic");
    fs::create_directories(folder);
    const std::string path = folder + "/level.lml";
    const std::string oldText = "old level\r\n";
    const std::string newText(10000, 'n');
    std::ofstream(path, std::ios::binary) << oldText;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    int calls = 0;
    for (int failAt = 0;; ++failAt) {
        SCOPED_TRACE(failAt);
        FailingOperations operations(failAt);
        std::string error;
        const bool written = WriteFileAtomically(path, newText.data(), newText.size(), error, operations);
        if (operations.Calls() <= failAt) {
            calls = failAt;
            EXPECT_TRUE(written);
            break;
        }
        const std::string now = ReadFile(path);
        if (written) {
            EXPECT_EQ(now, newText);
            std::ofstream(path, std::ios::binary) << oldText;
        } else {
            EXPECT_EQ(now, oldText);
            EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
        }
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++entries;
        EXPECT_EQ(entries, 1);
    }
    EXPECT_GT(calls, 5);
    EXPECT_EQ(ReadFile(path), newText);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Test that a failed save is reported and returns false, and leaves the old file.
TEST_F(LevelFileTest, AFailedSaveIsReported)
{
    EditorWindow* view = MakeView();
    ASSERT_TRUE(view->LoadLevel(CopySample("Failed.lml")));
    view->LevelPath = "Missing folder\\Failed.lml";
    EXPECT_FALSE(view->SaveLevel(false));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_NE(desktop.messages[0].Text.find("was not saved"), std::string::npos);
    EXPECT_EQ(desktop.messages[0].Style, wxOK | wxICON_ERROR);
}

// Test that a save first commits the value still being typed in the property grid, and leaves
// out a placement prototype shown in a layer, which is back in place afterwards.
TEST_F(LevelFileTest, SaveCommitsTheGridAndLeavesOutThePrototype)
{
    EditorWindow* view = MakeView();
    ASSERT_TRUE(view->LoadLevel(CopySample("Commit.lml")));
    GameObject* crab = view->Objects.GetAt(18);
    frame.onCommit = [&] { crab->SetName("Typed name"); };
    auto* prototype = new Vell::Image;
    prototype->SetTexturePath("Prototype.png");
    Vell::ActorCollection& graphics = view->MainLayer->GetLevelGraphics()->GetChildren();
    graphics.InsertAt(0, prototype);
    view->SetPlacementPrototype(prototype);

    ASSERT_TRUE(view->SaveLevel(false));
    const std::string text = ProjectRoot::Get().Read("Data/Levels/Commit.lml");
    EXPECT_EQ(frame.commits, 1);
    EXPECT_NE(text.find("Name \"Typed name\""), std::string::npos);
    EXPECT_EQ(text.find("Prototype.png"), std::string::npos);
    EXPECT_EQ(graphics.GetAt(0), prototype);
    EXPECT_EQ(graphics.GetCount(), 7u);
}

// Test, on the level the fuzzer found, that a main layer whose parallax fields come before "Main"
// opens with the main plane, so that what opens is what a save writes and a second open and save
// give the same level and bytes; a layer that is not main keeps its plane; and that a graphics
// container beyond the last layer is reported with the file's name, as saving will leave it out.
TEST_F(LevelFileTest, WhatOpensSavesAndOpensAgainUnchanged)
{
    const std::string found =
        ReadFile(std::string(VELL_SOURCE_DIR) + "/fuzz/regressions/level_file/level_file_fuzzer-crash-c085d39e");
    ASSERT_NE(found.find("SpeedFactor 2.250\r\n\tMain true"), std::string::npos);
    struct Plane {
        float speed, scale;
        Vell::Vector2 offset;
        bool operator==(const Plane&) const = default;
    };
    const auto planes = [](EditorWindow& view) {
        std::vector<Plane> all;
        for (Layer* layer : view.GetLayerList())
            all.push_back({layer->SpeedFactor, layer->GlobalScale, layer->Offset});
        return all;
    };

    EditorWindow* first = MakeView();
    {
        LogCapture warnings;
        ASSERT_TRUE(first->LoadLevel(CopySample("Found.lml", found)));
        EXPECT_NE(warnings.log.find("Data\\Levels\\Found.lml: the level graphics section has 3 containers for 2 "
                                    "layers; the graphics of the last 1 belong to no layer"),
                  std::string::npos)
            << warnings.log;
    }
    ASSERT_EQ(first->GetLayerCount(), 2);
    EXPECT_EQ(first->MainLayer, first->GetLayerAt(0));
    EXPECT_EQ(planes(*first), (std::vector<Plane>{{1.0f, 1.0f, {0, 0}}, {0.5f, 1.5f, {-1024, 256}}}));
    ASSERT_TRUE(first->SaveLevel(false));
    const std::string saved = ProjectRoot::Get().Read("Data/Levels/Found.lml");
    EXPECT_EQ(saved.find("SunRays.scene"), std::string::npos);

    EditorWindow* again = MakeView();
    ASSERT_TRUE(again->LoadLevel(CopySample("Again.lml", saved)));
    EXPECT_EQ(planes(*again), planes(*first));
    ASSERT_TRUE(again->SaveLevel(false));
    EXPECT_EQ(ProjectRoot::Get().Read("Data/Levels/Again.lml"), saved);
}

// Test the save-as dialog: a cancel writes nothing and returns false; a path outside the project
// directory is refused with the editor's message.
TEST_F(LevelFileTest, SaveAsRefusesCancelsAndOutsidePaths)
{
    EditorWindow* view = MakeView();
    view->NewLevel(4, 4, 256.0f);
    desktop.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(view->SaveLevel(false));
    EXPECT_TRUE(view->GetLevelPath().empty());
    ASSERT_EQ(desktop.fileRequests.size(), 1u);
    EXPECT_EQ(desktop.fileRequests[0].Message, "Save level as");
    EXPECT_EQ(desktop.fileRequests[0].DefaultFile, "lumaray_level.lml");
    EXPECT_EQ(desktop.fileRequests[0].Wildcard, "Lumaray level|*.lml");

    desktop.fileAnswers.push_back(std::string("/tmp/outside.lml"));
    EXPECT_FALSE(view->SaveLevel(true));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].Text, "Can't save level outside the project directory");
    EXPECT_EQ(desktop.messages[0].Caption, "Lumaray Editor");
    EXPECT_FALSE(fs::exists("/tmp/outside.lml"));
}

} // namespace
