// The application: activation, exceptions that escape a command, and the whole program started as
// a designer starts it (the editor and its probe, run as child processes on the test's display).
#include "MainFrameTestSupport.h"

#include "EditorApplication.h"
#include "GameObject.h"
#include "GameUtils.h"

#include "ChildProcess.h"

#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using EditorTest::MainFrameFixture;
using EditorTest::PumpEvents;
using EditorTest::PumpUntil;

bool ActivateApplication(bool active)
{
    wxActivateEvent event(wxEVT_ACTIVATE_APP, active);
    wxTheApp->ProcessEvent(event);
    return event.GetSkipped();
}

TEST_F(MainFrameFixture, SwitchingApplicationsPausesOnlyTheActiveLevel)
{
    EXPECT_TRUE(ActivateApplication(false)) << "with no level: passed on all the same";
    ChildFrame* background = NewLevel();
    ChildFrame* active = OpenReef();
    ASSERT_EQ(main->GetActiveChildFrame(), active);
    background->GetView()->SetTimerActive(false);

    EXPECT_TRUE(ActivateApplication(false));
    EXPECT_FALSE(active->GetView()->IsTimerActive());
    EXPECT_TRUE(ActivateApplication(true));
    EXPECT_TRUE(active->GetView()->IsTimerActive());
    EXPECT_FALSE(background->GetView()->IsTimerActive()) << "the other level keeps its own state";
}

// Leaves the application active and its window restored, whatever a test left behind.
struct SeenOnExit {
    ~SeenOnExit()
    {
        ChildFrame::SetApplicationActive(true, nullptr);
        ChildFrame::SetMinimised(false, nullptr);
    }
};

void Minimise(MainFrame& frame, bool minimised)
{
    wxIconizeEvent event(frame.GetId(), minimised);
    event.SetEventObject(&frame);
    frame.GetEventHandler()->ProcessEvent(event);
}

// Runs the toolkit's own loop for the time with no input at all: timers, idle passes and paints
// come as the toolkit sends them.
void RunStill(int milliseconds)
{
    wxGUIEventLoop loop;
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    end.StartOnce(milliseconds);
    loop.Run();
}

// Test that a level's timer runs only while the level can be seen: its tab current, the
// application active and the main window not minimised; the other tabs' timers stand.
TEST_F(MainFrameFixture, ALevelsTimerRunsOnlyWhileTheLevelCanBeSeen)
{
    SeenOnExit restore;
    ChildFrame* first = NewLevel();
    ChildFrame* second = OpenReef();
    ASSERT_EQ(main->GetActiveChildFrame(), second);
    PumpEvents();
    EditorWindow& front = *second->GetView();
    EditorWindow& behind = *first->GetView();
    EXPECT_TRUE(front.IsTimerActive());
    EXPECT_FALSE(behind.IsTimerActive()) << "a hidden tab";

    const struct {
        const char* what;
        bool active;
        bool minimised;
        bool runs;
    } rows[] = {
        {"deactivated", false, false, false},
        {"activated", true, false, true},
        {"minimised", true, true, false},
        {"activated while minimised", true, true, false},
        {"deactivated while minimised", false, true, false},
        {"restored while inactive", false, false, false},
        {"activated and restored", true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ActivateApplication(row.active);
        Minimise(*main, row.minimised);
        EXPECT_EQ(front.IsTimerActive(), row.runs);
        EXPECT_FALSE(behind.IsTimerActive());
    }

    // The other tab made current: its timer runs, the one it hides stands.
    main->GetNotebook()->SetSelection(static_cast<std::size_t>(main->GetNotebook()->GetPageIndex(first)));
    ASSERT_TRUE(PumpUntil([&] { return main->GetActiveChildFrame() == first; }));
    EXPECT_TRUE(behind.IsTimerActive());
    EXPECT_FALSE(front.IsTimerActive());
}

// Test that the level advances at the timer's pace with no input at all (it used to stand still
// on GTK with a window manager until the mouse moved), at most once per tick. The level's time
// tells the advances: where nothing moves in sight, not every advance is drawn.
TEST_F(MainFrameFixture, TheLevelAdvancesWithThePointerStill)
{
    EditorWindow& view = *OpenReef()->GetView();
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > 0; }));
    ASSERT_TRUE(view.IsTimerActive());
    const int frames = view.GetLastFrame().Count;
    // Its time, once it plays, counts the advances.
    view.MainLayer->PlayFromFrame(0);
    const std::int64_t time = view.MainLayer->GetTime();
    for (int tick = 0; tick < 25; ++tick) {
        desktop.now += 20;
        RunStill(20);
    }
    EXPECT_GE(view.MainLayer->GetTime() - time, 8 * 20) << "the level stood still";
    const int drawn = view.GetLastFrame().Count - frames;
    EXPECT_GE(drawn, 1) << "nothing drawn";
    EXPECT_LE(drawn, 27) << "more than one frame per tick";
}

// Test that a frame is drawn only after an advance or a change: a still level with its timer
// stopped draws nothing, a repaint the toolkit sends on its own shows the kept frame again, and a
// change to the view draws one new frame.
TEST_F(MainFrameFixture, AFrameIsDrawnOnlyAfterAnAdvanceOrAChange)
{
    SeenOnExit restore;
    EditorWindow& view = *OpenReef()->GetView();
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > 0; }));
    ActivateApplication(false);
    // What was asked for before the timer stopped (the first layout of the new tab) is drawn first.
    RunStill(200);
    const int frames = view.GetLastFrame().Count;
    RunStill(200);
    EXPECT_EQ(view.GetLastFrame().Count, frames) << "nothing moved";

    // The view itself hidden and shown: the main window's own showing could make the application
    // active again, which restarts the timer.
    const int paints = view.GetLastFrame().Paints;
    view.Hide();
    PumpEvents();
    view.Show();
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Paints > paints; }));
    EXPECT_EQ(view.GetLastFrame().Count, frames) << "shown again, not drawn again";

    view.SetViewOrigin(view.GetViewOrigin() + Vell::Vector2(64.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return view.GetLastFrame().Count > frames; }));
    PumpEvents();
    EXPECT_EQ(view.GetLastFrame().Count, frames + 1);
}

// The user, reduced to what a child process can report: every box is written to stderr.
class ReportingDesktop : public EditorTest::ScriptedDesktop {
public:
    int ShowMessage(wxWindow*, const std::string& text, const std::string& caption, long) override
    {
        std::fprintf(stderr, "box %s: %s\n", caption.c_str(), text.c_str());
        return wxOK;
    }
};

void ThrowInsideAHandler(bool standard)
{
    ReportingDesktop desktop;
    try {
        if (standard)
            throw std::runtime_error("the level ran out of water");
        throw 42;
    } catch (...) {
        wxTheApp->OnUnhandledException();
    }
}

TEST(EditorApplicationDeathTest, AnExceptionFromAHandlerIsShownAndEndsTheProcess)
{
    EXPECT_EXIT(ThrowInsideAHandler(true), ::testing::ExitedWithCode(1),
                "box LumarayEditor: the level ran out of water");
    EXPECT_EXIT(ThrowInsideAHandler(false), ::testing::ExitedWithCode(1),
                "box LumarayEditor: Unhandled exception caught, program will terminate\\.");
}

// ---- The whole program -------------------------------------------------------------------------

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(EditorProgramTest, StartsFromAnyDirectoryOpensTheSampleAndLeaksNothing)
{
    // Started from the file system's root, as from a shortcut: the data is found beside the program.
    const TestSupport::ChildResult result = TestSupport::RunChild(
        "/bin/sh", {"-c", "cd / && exec \"$0\" --open 'Data\\Levels\\Reef.lml'", VELL_EDITOR_PROBE}, {}, 120);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "first-frame ")) << result.out;
    EXPECT_FALSE(Contains(result.err, "memory leaks detected")) << result.err;
    // The toolkit's own blocks from before the program are no untracked allocations of it.
    EXPECT_FALSE(Contains(result.err, "untracked memory allocations")) << result.err;
    EXPECT_FALSE(Contains(result.err, "Warning: variable")) << "Config.cfg read as the game has it";
}

// Test that the editor started with the sample level under a window manager, as on a designer's
// desktop, logs nothing of the toolkit's: no GTK or GLib warning or critical, no debug line. The
// manager makes wxGTK hold the main window's first show back until it has reported the window's
// frame, with the window made meanwhile, and the level's view is built before then.
TEST(EditorProgramTest, StartsUnderAWindowManagerWithACleanLog)
{
    const TestSupport::ChildResult result =
        TestSupport::RunChild(VELL_SOURCE_DIR "/tests/editor/run-with-window-manager",
                              {VELL_EDITOR_PROBE, "--open", "Data\\Levels\\Reef.lml"}, {}, 120);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "first-frame ")) << result.out;
    for (const char* mark : {"Gtk-", "Gdk-", "GLib-", "Debug: "})
        EXPECT_FALSE(Contains(result.err, mark)) << result.err;
}

TEST(EditorProgramTest, AnExceptionFromACommandEndsTheProgramWithOneBox)
{
    // A menu command, and a queued one (run from the toolkit's idle callback, inside GTK's C code).
    for (const char* road : {"menu", "queued"}) {
        const TestSupport::ChildResult result = TestSupport::RunChild(VELL_EDITOR_PROBE, {"--throw", road}, {}, 120);
        EXPECT_EQ(result.exitCode, 1) << road << "\n" << result.err;
        EXPECT_TRUE(Contains(result.err, "LumarayEditor: thrown by a command")) << road << "\n" << result.err;
        EXPECT_FALSE(Contains(result.err, "Save before exit?")) << "no save question on the way out";
    }
}

TEST(EditorProgramTest, WithoutADisplayTheEditorSaysSoAndStops)
{
    const TestSupport::ChildResult result =
        TestSupport::RunChild("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VELL_EDITOR_PROGRAM}, {}, 120);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.signal, 0) << "an orderly stop, not a crash";
    EXPECT_TRUE(Contains(result.err, "display") || Contains(result.err, "DISPLAY")) << result.err;
}

// ---- Through the display's input queue -----------------------------------------------------------

TEST_F(MainFrameFixture, KeyboardShortcutReachesItsCommand)
{
    OpenReef();
    main->Raise();
    EditorWindow* view = main->GetActiveEditorWindow();
    wxUIActionSimulator input;
    input.MouseMove(view->GetScreenRect().GetPosition() + wxPoint(200, 200));
    PumpEvents(10);
    view->SetFocus();
    PumpEvents(10);
    const std::size_t tabs = main->GetNotebook()->GetPageCount();
    input.Char('N', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return main->GetNotebook()->GetPageCount() == tabs + 1; })) << "Ctrl-N: New";
}

TEST_F(MainFrameFixture, DraggingAnObjectInTheViewMovesItAndCanBeUndone)
{
    ChildFrame* child = OpenReef();
    EditorWindow& view = *child->GetView();
    PumpUntil([&] { return view.GetLastFrame().Count > 0; });
    // The player start, where the view is centred after opening.
    GameObject* player = nullptr;
    for (GameObject* object : view.Objects)
        if (std::string(object->GetClassInfo()->GetName()) == "Avatar")
            player = object;
    ASSERT_NE(player, nullptr);
    const Vell::Vector2 start = player->GetPosition();
    const Vell::Vector2 world(start.X / WorldToLevel.X, start.Y / WorldToLevel.Y);
    const Vell::Vector2& origin = view.GetViewOrigin();
    const float zoom = view.GetGeometry().GetZoom();
    const wxPoint pixel(static_cast<int>((world.X - origin.X) * zoom), static_cast<int>((world.Y - origin.Y) * zoom));

    wxUIActionSimulator input;
    input.MouseMove(view.ClientToScreen(pixel));
    PumpEvents(10);
    input.MouseDown();
    PumpEvents(5);
    for (int step = 1; step <= 8; ++step) {
        input.MouseMove(view.ClientToScreen(pixel + wxPoint(step * 10, step * 5)));
        PumpEvents(3);
    }
    input.MouseUp();
    EXPECT_TRUE(PumpUntil([&] { return view.GetHistory().CanUndo(); })) << "one drag action on release";
    EXPECT_GT(player->GetPosition().X, start.X);
    EXPECT_GT(player->GetPosition().Y, start.Y);
    Command(wxID_UNDO);
    EXPECT_EQ(player->GetPosition(), start);
}

} // namespace
