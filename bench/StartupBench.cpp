// Start-up and memory at rest of the editor on the sample project, as a designer starts it, side
// by side with Tiled 1.8's GUI when it is installed (Debian's package `tiled`; without it the
// bench says so and prints the editor's figures alone). Every program is started as a fresh
// process under the same display; the editor is editor_probe, the editor's own program watched
// from outside, which prints the moment it first drew its main window (and, with a level, the
// level's view). "Shown" is the moment a top-level window of the process is viewable on the
// display (found through its _NET_WM_PID), measured the same way for both programs. Tiled runs
// with settings of its own (no session of the user's is reopened). Rounds alternate between the
// programs, so that a change in the machine's load affects both alike. Needs a display: run it
// under xvfb-run (or Xvfb with a window manager).
//
// BM_StartUpToFirstFrame: nothing open. The editor's first drawn frame against the 1.5 s goal
//   (every round must exit with the engine's leak report empty), the editor's and Tiled's window
//   shown, and the ratio editor / Tiled of the shown times.
// BM_StartUpWithSampleLevel: the editor with Reef.lml open, first drawn frame against the goal.
// BM_MemoryAtRest/0: nothing open; /1: the level of BenchLevel.h open (4 layers of 1000 x 1000
//   cells and 5,000 objects; for Tiled the same content as a TMX map, shown once its title names
//   the map). Once drawn (Tiled: shown), each program rests for STARTUP_BENCH_REST_SECONDS (5) with
//   no input; its resident memory (VmRSS) is read at the start and at the end of the rest. Reports
//   the medians, editor / Tiled, and the growth over the rest (limit 2 per cent).
// STARTUP_BENCH_ROUNDS sets the start-up rounds (5), STARTUP_BENCH_MEMORY_ROUNDS the memory
// rounds (3).
#include "BenchFigures.h"
#include "BenchLevelWriter.h"
#include "BenchMachine.h"
#include "TiledPeer.h"

#include "HostMain.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kGoalMilliseconds = 1500.0;
constexpr double kGrowthLimit = 0.02;
constexpr double kTimeoutSeconds = 60.0;
constexpr char kLevelPath[] = "Data\\Levels\\StartupBench.lml";
constexpr char kLevelFile[] = "Data/Levels/StartupBench.lml";

// Whether the window belongs to the process (_NET_WM_PID), is viewable and has a title that
// contains the text (any title when it is empty).
bool IsShownWindow(Display* display, Window window, unsigned long pid, const std::string& title)
{
    const Atom pidAtom = ::XInternAtom(display, "_NET_WM_PID", False);
    const Atom nameAtom = ::XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool ours = ::XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                     &data) == Success &&
                data && items == 1 && format == 32 && *reinterpret_cast<unsigned long*>(data) == pid;
    if (data)
        ::XFree(data);
    if (!ours)
        return false;
    if (!title.empty()) {
        unsigned char* name = nullptr;
        bool titled = ::XGetWindowProperty(display, window, nameAtom, 0, 1024, False, AnyPropertyType, &type, &format,
                                           &items, &after, &name) == Success &&
                      name && std::strstr(reinterpret_cast<char*>(name), title.c_str()) != nullptr;
        if (name)
            ::XFree(name);
        if (!titled)
            return false;
    }
    XWindowAttributes attributes{};
    return ::XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A shown window of the process: among the windows the window manager manages (_NET_CLIENT_LIST,
// one request, so that watching does not load the display server); without a window manager,
// among the root window's children.
bool HasShownWindow(Display* display, unsigned long pid, const std::string& title)
{
    const Window root = DefaultRootWindow(display);
    const Atom listAtom = ::XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (::XGetWindowProperty(display, root, listAtom, 0, 4096, False, XA_WINDOW, &type, &format, &items, &after,
                             &data) == Success &&
        data && format == 32) {
        const auto* list = reinterpret_cast<const Window*>(data);
        windows.assign(list, list + items);
    } else {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (::XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
            windows.assign(children, children + count);
            ::XFree(children);
        }
    }
    if (data)
        ::XFree(data);
    for (Window window : windows)
        if (IsShownWindow(display, window, pid, title))
            return true;
    return false;
}

// One program started for a round: its moments (seconds from its start) and how it ended.
struct Watched {
    pid_t Pid = 0;
    int Output = -1;          // the probe's standard output, else -1
    std::string ErrorPath;    // the probe's standard error, else empty
    double Started = 0.0;
    double Shown = -1.0;      // a window of it viewable
    double Drawn = -1.0;      // the probe's first drawn frame
    bool Exited = false;
    int ExitCode = -1;
    std::string Text;         // the probe's output so far
};

Watched StartWatched(const std::vector<std::string>& arguments, const std::vector<std::string>* environment,
                     bool probe)
{
    Watched watched;
    int out[2] = {-1, -1};
    int err = -1;
    if (probe && ::pipe(out) == 0) {
        char errPath[] = "/tmp/startup-bench-XXXXXX";
        err = ::mkstemp(errPath);
        watched.ErrorPath = errPath;
    }
    watched.Started = TiledPeer::MonotonicSeconds();
    watched.Pid = TiledPeer::Start(arguments, environment, out[1], err, out[0]);
    if (out[1] >= 0)
        ::close(out[1]);
    if (err >= 0)
        ::close(err);
    watched.Output = out[0];
    return watched;
}

// Follows the program every 5 ms until it is shown (with the title, when one is given) and, for
// the probe, has drawn; or until it exits or the timeout passes. With untilExit, on until it exits.
void Follow(Display* display, Watched& watched, const std::string& title, bool untilExit)
{
    while (watched.Pid && !watched.Exited) {
        const double now = TiledPeer::MonotonicSeconds() - watched.Started;
        if (watched.Shown < 0.0 && HasShownWindow(display, static_cast<unsigned long>(watched.Pid), title))
            watched.Shown = now;
        if (watched.Output >= 0) {
            pollfd ready{watched.Output, POLLIN, 0};
            if (::poll(&ready, 1, 0) > 0) {
                char buffer[256];
                const ssize_t n = ::read(watched.Output, buffer, sizeof buffer);
                if (n > 0)
                    watched.Text.append(buffer, static_cast<std::size_t>(n));
                unsigned long long drawn = 0;
                if (watched.Drawn < 0.0 && std::sscanf(watched.Text.c_str(), "first-frame %llu", &drawn) == 1)
                    watched.Drawn = static_cast<double>(drawn) / 1e9 - watched.Started;
            }
        }
        int status = 0;
        if (::waitpid(watched.Pid, &status, WNOHANG) == watched.Pid) {
            watched.Exited = true;
            watched.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        const bool done = watched.Shown >= 0.0 && (watched.Output < 0 || watched.Drawn >= 0.0);
        if ((done && !untilExit) || now > kTimeoutSeconds)
            break;
        ::usleep(5000);
    }
}

// Ends the program (if it still runs) and cleans up; true when the probe's leak report was empty.
bool Finish(Watched& watched)
{
    if (watched.Pid && !watched.Exited) {
        ::kill(watched.Pid, SIGTERM);
        int status = 0;
        ::waitpid(watched.Pid, &status, 0);
    }
    bool clean = true;
    if (!watched.ErrorPath.empty()) {
        std::ifstream log(watched.ErrorPath);
        std::stringstream errors;
        errors << log.rdbuf();
        clean = errors.str().find("memory leaks detected") == std::string::npos;
        ::unlink(watched.ErrorPath.c_str());
    }
    if (watched.Output >= 0)
        ::close(watched.Output);
    return clean;
}

// Windows come and go while the tree is walked: an error about one that is gone is no error here.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The display, Tiled (when installed) with its settings directory, and the big level written once.
class Bench {
public:
    static Bench& Get()
    {
        static Bench bench;
        return bench;
    }
    Display* GetDisplay() const { return m_display; }
    const std::string& Tiled() const { return m_tiled; }
    const std::vector<std::string>& TiledEnvironment() const { return m_environment; }
    // The big level in the editor's project and as a TMX map; false when it could not be written.
    bool WriteBigLevel()
    {
        if (!m_levelWritten)
            m_levelWritten = BenchLevelWriter::Run({VELL_SAMPLE_PROJECT_DIR, kLevelPath, m_directory});
        return m_levelWritten;
    }
    std::string TmxMap() const { return m_directory + "/bench.tmx"; }
    void Close()
    {
        std::error_code ignored;
        if (m_levelWritten)
            std::filesystem::remove(std::filesystem::path(VELL_SAMPLE_PROJECT_DIR) / kLevelFile, ignored);
        if (!m_directory.empty())
            std::filesystem::remove_all(m_directory, ignored);
        if (m_display)
            ::XCloseDisplay(m_display);
        m_display = nullptr;
    }

private:
    Bench() : m_display(::XOpenDisplay(nullptr)), m_tiled(TiledPeer::Find())
    {
        std::string directory = (std::filesystem::temp_directory_path() / "vell-startup-XXXXXX").string();
        if (::mkdtemp(directory.data()))
            m_directory = directory;
        ::XSetErrorHandler(&IgnoreXError);
        if (m_tiled.empty())
            TiledPeer::SayAbsent("startup_bench");
        else
            m_environment = TiledPeer::ChildEnvironment(m_directory);
    }

    Display* m_display = nullptr;
    std::string m_tiled;
    std::string m_directory;
    std::vector<std::string> m_environment;
    bool m_levelWritten = false;
};

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    Bench& bench = Bench::Get();
    std::vector<double> drawn, shown, tiledShown;
    int failures = 0;
    for (auto _ : state) {
        Watched editor = StartWatched({VELL_EDITOR_PROBE}, nullptr, true);
        Follow(bench.GetDisplay(), editor, "", true);
        const bool clean = Finish(editor);
        if (editor.Drawn < 0.0 || editor.Shown < 0.0 || editor.ExitCode != 0 || !clean) {
            ++failures;
            state.SkipWithError("the editor did not start, did not exit cleanly, or leaked (see its output)");
            break;
        }
        drawn.push_back(editor.Drawn * 1e3);
        shown.push_back(editor.Shown * 1e3);
        state.SetIterationTime(editor.Drawn);
        if (!bench.Tiled().empty()) {
            Watched tiled = StartWatched({bench.Tiled()}, &bench.TiledEnvironment(), false);
            Follow(bench.GetDisplay(), tiled, "", false);
            Finish(tiled);
            if (tiled.Shown >= 0.0)
                tiledShown.push_back(tiled.Shown * 1e3);
        }
    }
    if (failures)
        return;
    const double median = BenchFigures::Median(drawn);
    const double shownMedian = BenchFigures::Median(shown);
    state.counters["median_ms"] = median;
    state.counters["goal_ms"] = kGoalMilliseconds;
    state.counters["ratio_to_goal"] = median / kGoalMilliseconds;
    state.counters["shown_ms"] = shownMedian;
    std::printf("main window: first drawn frame after %.0f ms, shown after %.0f ms (medians of %zu), goal %.0f ms, "
                "ratio %.2f; leak report empty in every round\n",
                median, shownMedian, drawn.size(), kGoalMilliseconds, median / kGoalMilliseconds);
    if (!tiledShown.empty()) {
        const double tiled = BenchFigures::Median(tiledShown);
        state.counters["tiled_shown_ms"] = tiled;
        state.counters["shown_over_tiled"] = shownMedian / tiled;
        state.counters["drawn_over_tiled"] = median / tiled;
        std::printf("main window: Tiled shown after %.0f ms (range %.0f-%.0f, median of %zu); editor shown / Tiled "
                    "%.2f, drawn / Tiled %.2f; editor shown range %.0f-%.0f\n",
                    tiled, *std::min_element(tiledShown.begin(), tiledShown.end()),
                    *std::max_element(tiledShown.begin(), tiledShown.end()), tiledShown.size(), shownMedian / tiled,
                    median / tiled, *std::min_element(shown.begin(), shown.end()),
                    *std::max_element(shown.begin(), shown.end()));
    }
}

void BM_StartUpWithSampleLevel(benchmark::State& state)
{
    Bench& bench = Bench::Get();
    std::vector<double> drawn;
    for (auto _ : state) {
        Watched editor = StartWatched({VELL_EDITOR_PROBE, "--open", "Data\\Levels\\Reef.lml"}, nullptr, true);
        Follow(bench.GetDisplay(), editor, "", true);
        const bool clean = Finish(editor);
        if (editor.Drawn < 0.0 || editor.ExitCode != 0 || !clean) {
            state.SkipWithError("the editor did not start, did not exit cleanly, or leaked (see its output)");
            return;
        }
        drawn.push_back(editor.Drawn * 1e3);
        state.SetIterationTime(editor.Drawn);
    }
    const double median = BenchFigures::Median(drawn);
    state.counters["median_ms"] = median;
    state.counters["goal_ms"] = kGoalMilliseconds;
    state.counters["ratio_to_goal"] = median / kGoalMilliseconds;
    std::printf("main window with Reef.lml: first drawn frame after %.0f ms (median of %zu), goal %.0f ms, ratio %.2f; "
                "leak report empty in every round\n",
                median, drawn.size(), kGoalMilliseconds, median / kGoalMilliseconds);
}

// Resident memory at the start and at the end of the rest, in MiB; zeros when the program did not
// come up.
struct Rest {
    double Start = 0.0;
    double End = 0.0;
};

Rest Resting(Watched& watched, const std::string& title, double seconds)
{
    Rest rest;
    Follow(Bench::Get().GetDisplay(), watched, title, false);
    if (!watched.Exited && watched.Shown >= 0.0 && (watched.Output < 0 || watched.Drawn >= 0.0)) {
        rest.Start = TiledPeer::ResidentMiB(watched.Pid);
        ::usleep(static_cast<useconds_t>(seconds * 1e6));
        rest.End = TiledPeer::ResidentMiB(watched.Pid);
    }
    Finish(watched);
    return rest;
}

void BM_MemoryAtRest(benchmark::State& state)
{
    Bench& bench = Bench::Get();
    const bool bigLevel = state.range(0) != 0;
    if (bigLevel && !bench.WriteBigLevel()) {
        state.SkipWithError("the level was not written");
        return;
    }
    const double seconds = static_cast<double>(BenchFigures::Rounds("STARTUP_BENCH_REST_SECONDS", 5));
    std::vector<double> editorStart, editorEnd, tiledStart, tiledEnd;
    std::vector<std::string> editorArguments = {VELL_EDITOR_PROBE, "--stay"};
    std::vector<std::string> tiledArguments = {bench.Tiled()};
    if (bigLevel) {
        editorArguments.insert(editorArguments.end(), {"--open", kLevelPath});
        tiledArguments.push_back(bench.TmxMap());
    }
    const std::string title = bigLevel ? "bench.tmx" : "";
    for (auto _ : state) {
        Watched editor = StartWatched(editorArguments, nullptr, true);
        const Rest rest = Resting(editor, "", seconds);
        if (rest.Start <= 0.0) {
            state.SkipWithError("the editor did not come up");
            return;
        }
        editorStart.push_back(rest.Start);
        editorEnd.push_back(rest.End);
        if (!bench.Tiled().empty()) {
            Watched tiled = StartWatched(tiledArguments, &bench.TiledEnvironment(), false);
            const Rest tiledRest = Resting(tiled, title, seconds);
            if (tiledRest.Start > 0.0) {
                tiledStart.push_back(tiledRest.Start);
                tiledEnd.push_back(tiledRest.End);
            }
        }
    }
    const char* what = bigLevel ? "big level open" : "nothing open";
    const double start = BenchFigures::Median(editorStart);
    const double end = BenchFigures::Median(editorEnd);
    state.counters["resident_MiB"] = end;
    state.counters["growth"] = end / start - 1.0;
    std::printf("%s: editor resident %.0f MiB after %.0f s at rest (range %.0f-%.0f), %.0f MiB at its start; growth "
                "%.1f%% (limit %.0f%%)\n",
                what, end, seconds, *std::min_element(editorEnd.begin(), editorEnd.end()),
                *std::max_element(editorEnd.begin(), editorEnd.end()), start, (end / start - 1.0) * 100.0,
                kGrowthLimit * 100.0);
    if (!tiledEnd.empty()) {
        const double tiled = BenchFigures::Median(tiledEnd);
        state.counters["tiled_resident_MiB"] = tiled;
        state.counters["resident_over_tiled"] = end / tiled;
        std::printf("%s: Tiled resident %.0f MiB (range %.0f-%.0f, growth %.1f%%); editor / Tiled %.2f\n", what, tiled,
                    *std::min_element(tiledEnd.begin(), tiledEnd.end()),
                    *std::max_element(tiledEnd.begin(), tiledEnd.end()),
                    (tiled / BenchFigures::Median(tiledStart) - 1.0) * 100.0, end / tiled);
    }
}

BENCHMARK(BM_StartUpToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchFigures::Rounds("STARTUP_BENCH_ROUNDS", 5));
BENCHMARK(BM_StartUpWithSampleLevel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchFigures::Rounds("STARTUP_BENCH_ROUNDS", 5));
BENCHMARK(BM_MemoryAtRest)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(BenchFigures::Rounds("STARTUP_BENCH_MEMORY_ROUNDS", 3));

} // namespace

int HostMain(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == BenchLevelWriter::kWriterFlag)
        return BenchLevelWriter::Write(argv[2], argv[3], argv[4]);
    BenchMachine::DescribeUntracked();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!Bench::Get().GetDisplay()) {
        std::fprintf(stderr, "startup_bench: needs a display: xvfb-run -a %s\n", argv[0]);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench::Get().Close();
    return 0;
}
