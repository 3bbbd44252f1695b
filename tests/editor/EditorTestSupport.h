// Helpers of the editor tests: the toolkit's event loop driven by hand, a shown frame that hosts
// the windows under test, scripted stand-ins for the main frame and for the user's answers, and
// a project directory mounted once per process.
#pragma once

#include "DesktopServices.h"
#include "EditorUtils.h"
#include "MainFrameServices.h"

#include "BundleSystem.h"
#include "GameConfig.h"
#include "Tilesets.h"
#include "MemoryStream.h"
#include "Object.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace EditorTest {

// Runs the toolkit's pending events and idle handling, so that shown windows are realised,
// sized and painted.
inline void PumpEvents(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
}

// A click of the button as its own handlers see one (the button beside a grid row's editor, say),
// then the events it caused.
inline void ClickButton(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(event);
    PumpEvents();
}

// Pumps until the condition holds or two seconds have passed; returns the condition.
inline bool PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpEvents(1);
    }
    return true;
}

// A shown top-level frame, made on first use and kept for the run, that hosts the windows under
// test; each test destroys what it put in it.
inline wxFrame*& TestFrameSlot()
{
    static wxFrame* frame = nullptr;
    return frame;
}

inline wxFrame* TestFrame()
{
    wxFrame*& frame = TestFrameSlot();
    if (!frame) {
        frame = new wxFrame(nullptr, wxID_ANY, "editor tests", wxPoint(0, 0), wxSize(1400, 900));
        frame->Show();
        PumpEvents();
    }
    return frame;
}

inline void DestroyTestFrame()
{
    wxFrame*& frame = TestFrameSlot();
    if (frame) {
        frame->Destroy();
        frame = nullptr;
        PumpEvents();
    }
}

// The user, scripted: answers are queued by the test; what the editor showed is recorded. A
// question without a queued answer fails the test.
class ScriptedDesktop : public DesktopServices {
public:
    struct Message {
        std::string Text;
        std::string Caption;
        long Style;
    };
    struct Spawn {
        std::string Executable;
        std::vector<std::string> Arguments;
        std::string WorkingDirectory;
    };

    ScriptedDesktop() { SetDesktop(this); }
    ~ScriptedDesktop() { SetDesktop(nullptr); }
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    bool ChooseFile(const FileDialogRequest& request, std::string& path) override
    {
        fileRequests.push_back(request);
        const bool chosen = Answer(fileAnswers, "file dialog: " + request.Message, path);
        if (chosen && request.ChosenFilterIndex && fileFilter >= 0)
            *request.ChosenFilterIndex = fileFilter;
        return chosen;
    }
    int ShowMessage(wxWindow*, const std::string& text, const std::string& caption, long style) override
    {
        messages.push_back({text, caption, style});
        if (!messageAnswers.empty()) {
            const int answer = messageAnswers.front();
            messageAnswers.pop_front();
            return answer;
        }
        if (style & wxYES_NO) {
            ADD_FAILURE() << "unexpected question: " << text;
            return wxCANCEL;
        }
        return wxOK;
    }
    bool AskText(wxWindow*, const std::string& message, const std::string&, std::string& text) override
    {
        return Answer(textAnswers, "text entry: " + message, text);
    }
    bool ChooseColour(wxWindow*, Vell::Color& colour) override
    {
        return Answer(colourAnswers, "colour dialog", colour);
    }
    // Records the menu's labels; a queued choice reaches the window as the toolkit would send it.
    void ShowPopupMenu(wxWindow& window, wxMenu& menu, int, int) override
    {
        std::vector<std::string> labels;
        for (const wxMenuItem* item : menu.GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        popupMenus.push_back(labels);
        if (popupChoices.empty())
            return;
        const int id = popupChoices.front();
        popupChoices.pop_front();
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&menu);
        window.GetEventHandler()->ProcessEvent(event);
    }
    long StartProcess(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory, std::string& error) override
    {
        spawns.push_back({executable, arguments, workingDirectory});
        error = spawnError;
        return spawnResult;
    }
    std::uint64_t GetMilliseconds() override { return now; }
    // Each reading moves the processor clock on by processorStep: a frame drawn between two
    // readings cost that much.
    std::uint64_t GetProcessorMilliseconds() override { return processorNow += processorStep; }

    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<FileDialogRequest> fileRequests;
    // The filter the user leaves selected in a confirmed file dialog; -1 reports none.
    int fileFilter = -1;
    std::deque<int> messageAnswers;
    std::vector<Message> messages;
    std::deque<std::optional<std::string>> textAnswers;
    std::deque<std::optional<Vell::Color>> colourAnswers;
    std::deque<int> popupChoices;
    std::vector<std::vector<std::string>> popupMenus;
    std::vector<Spawn> spawns;
    long spawnResult = 4242;
    std::string spawnError;
    std::uint64_t now = 1000;
    std::uint64_t processorNow = 0;
    std::uint64_t processorStep = 0;

private:
    // The next queued answer into value (none queued fails the test); false for a cancel.
    template <typename T>
    static bool Answer(std::deque<std::optional<T>>& answers, const std::string& question, T& value)
    {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << question;
            return false;
        }
        const std::optional<T> answer = answers.front();
        answers.pop_front();
        if (!answer)
            return false;
        value = *answer;
        return true;
    }
};

// The main frame and its property grid, reduced to what they record.
class FakeMainFrame : public MainFrameServices, public PropertyDisplay {
public:
    FakeMainFrame() { g_mainFrame = this; }
    ~FakeMainFrame() { g_mainFrame = nullptr; }
    FakeMainFrame(const FakeMainFrame&) = delete;
    FakeMainFrame& operator=(const FakeMainFrame&) = delete;

    EditorWindow* GetActiveEditorWindow() const override { return activeWindow; }
    PropertyDisplay* GetPropertyDisplay() override { return this; }
    void SetLayerRows(const std::vector<LayerListRow>& rows) override
    {
        layerRows = rows;
        selectedRow = -1;
    }
    void SelectLayerRow(int row) override { selectedRow = row; }
    int GetSelectedLayerRow() const override { return selectedRow; }
    bool IsLayerRowChecked(int row) const override { return layerRows.at(static_cast<std::size_t>(row)).Checked; }
    void RepaintLayerList() override { ++layerListRepaints; }
    void SetStatusText(const std::string& text, int field) override { statusText[field] = text; }
    int GetBrushSize() const override { return brushSize; }
    Vell::MemoryStream* GetClipboard(bool forWriting) override
    {
        if (forWriting)
            clipboard = std::make_unique<Vell::MemoryStream>();
        else if (clipboard)
            clipboard->Seek(0, Vell::Stream::Begin);
        return clipboard.get();
    }
    void ResetPickers() override { ++pickerResets; }

    void Populate(Vell::Object* object) override
    {
        shown = object;
        ++populateCount;
    }
    Vell::Object* GetCurrentObject() const override { return shown; }
    void CommitPendingEdit() override
    {
        ++commits;
        if (onCommit)
            onCommit();
    }

    EditorWindow* activeWindow = nullptr;
    std::vector<LayerListRow> layerRows;
    int selectedRow = -1;
    int layerListRepaints = 0;
    std::string statusText[2];
    int brushSize = 0;
    std::unique_ptr<Vell::MemoryStream> clipboard;
    int pickerResets = 0;
    Vell::Object* shown = nullptr;
    int populateCount = 0;
    int commits = 0;
    std::function<void()> onCommit;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One temporary project directory per process, mounted as the bundle root (the bundle system
// cannot unmount) and set as the project directory; tests write below it under names of their own.
class ProjectRoot {
public:
    static ProjectRoot& Get()
    {
        static ProjectRoot root;
        return root;
    }

    const std::string& Path() const { return m_path; }
    std::string Absolute(const std::string& relative) const { return m_path + "/" + relative; }
    void Put(const std::string& relative, const std::string& contents) const
    {
        const std::filesystem::path path = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    std::string Read(const std::string& relative) const { return ReadFile(Absolute(relative)); }

private:
    ProjectRoot()
    {
        char pattern[] = "/tmp/lumaray-editor-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
        EXPECT_FALSE(m_path.empty());
        Vell::BundleSystem::Instance()->Mount(m_path);
        SetProjectDirectory(m_path);
    }
    ~ProjectRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::string m_path;
};

// The sample project (with its levels) mounted behind the test's project root, its tuning
// variables and tilesets loaded: levels open from either, and saves land in the project root.
// A file of the test project that is gone again when the scope ends: a landscape element left
// behind would be listed by every Tools pane made later.
class TemporaryProjectFile {
public:
    TemporaryProjectFile(const std::string& relative, const std::string& contents)
        : m_path(ProjectRoot::Get().Absolute(relative))
    {
        ProjectRoot::Get().Put(relative, contents);
    }
    ~TemporaryProjectFile() { std::remove(m_path.c_str()); }
    TemporaryProjectFile(const TemporaryProjectFile&) = delete;
    TemporaryProjectFile& operator=(const TemporaryProjectFile&) = delete;

private:
    std::string m_path;
};

inline void UseSampleProject()
{
    static const bool loaded = [] {
        ProjectRoot::Get();
        Vell::BundleSystem::Instance()->Mount(VELL_SAMPLE_PROJECT_DIR);
        g_gameConfig.Load("Config.cfg");
        LoadTilesets(true);
        return true;
    }();
    (void)loaded;
}

} // namespace EditorTest
