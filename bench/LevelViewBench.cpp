// The level view at size: the level of BenchLevel.h (4 layers of 1000 x 1000 cells, 5,000 game
// objects of the placeable classes) opened and saved through a real level view, and redrawn in a
// view of 1280 x 720 pixels. The program starts the GUI toolkit like the editor: it needs a
// display (xvfb-run -a build/bench/level_view_bench); the drawing is Mesa's llvmpipe through EGL.
//
// BM_LevelOpenSave: the level is written once into a project directory of its own by a separate
// process (so that building it counts in no figure here); each round makes a fresh view, opens the
// file in it (EditorWindow::LoadLevel: reading, installing the layers and objects with their
// looks, the first update) and saves it again (EditorWindow::SaveLevel: writing the text, then
// the safe save with its fsyncs), the view of the round before deleted untimed. Reports the
// median of the rounds:
//   open_s, save_s, total_s      seconds; total_over_goal against the goal of 0.5 s for open plus
//                                save; with Tiled installed, tiled_export_s is `tiled
//                                --export-map` of the same content as a TMX map (opening and
//                                saving it, the whole process), run in turn with the rounds, and
//                                total_over_tiled the ratio
//   peak_MiB                     the process's peak resident memory; tiled_peak_MiB Tiled's peak
//                                in those exports, peak_over_tiled the ratio. before_level_MiB:
//                                the peak before any level (the toolkit, the engine, the render
//                                layer with an empty view drawn, the sample project's tilesets);
//                                first_level_MiB what the first open and save added to it,
//                                level_MiB what all the rounds added
//   resident_*_MiB               the resident memory now (VmRSS): before any level, with the
//                                first level open, after the first view was closed and after the
//                                last; closed_last_over_first the last against the first (memory
//                                a closed view keeps shows here)
// Every save must give back the bytes that were opened (else the benchmark fails).
// LEVEL_VIEW_BENCH_ROUNDS changes the rounds (default 6: five views closed after the first).
//
// BM_LevelRedraw/<zoom index>: the opened level in the 1280 x 720 view, centred on the level, at
// 1:1 (zoom index 7) and fully zoomed out (index 0):
//   render_ms        one frame: the layers prepared and drawn, the frame read back and copied into
//                    the view by its presenter (RenderWindow::Render); render_over_goal against
//                    the goal (20 ms at 1:1, 200 ms zoomed out)
//   paint_ms         the whole paint of the window (the frame above, then its pixels handed to the
//                    toolkit and drawn into the window), from a refresh request to the frame shown
//   advance_ms       one advance of the level by 20 ms, which the view makes on each timer tick
//                    besides the redraw
//   resident_MiB     the resident memory after the rounds; resident_growth what the rounds added
//                    to it after the first frame at the zoom, against the limit of 2 per cent (the
//                    driver's memory for frames it has not drawn yet shows here)
//
// BM_LevelRedrawAfterResize: the level fully zoomed out as in BM_LevelRedraw/0, its frames timed
// in pairs: one right after the view was resized (one pixel narrower and back: each size event
// gives the view a new swap chain), one without. A resize that gave the C heap's free top back
// would make the driver fault in again the memory it bins the frame in.
//   resized_ms, still_ms, resized_over_still   the medians of both (RenderWindow::Render) and
//                                              their ratio
//   pair_ratio_low, pair_ratio_high            the middle half of the pairs' own ratios (resized
//                                              over still, pair by pair): the run's noise, beside
//                                              which the ratio above shows what a resize costs
//
// BM_LevelAtRest: the opened level fully zoomed out with the view's timer running, as a designer
// leaves it, for LEVEL_VIEW_BENCH_REST_SECONDS (default 60): the view advances and draws by its
// own rules. Prints the resident memory every 10 seconds (the curve), and
//   rest_growth      the resident memory at the end against the one at 20 seconds (the first
//                    frames' memory settled by then), against the limit of 2 per cent
#include "BenchFigures.h"
#include "BenchMachine.h"
#include "BenchLevel.h"
#include "BenchLevelWriter.h"
#include "ToolkitBench.h"

#include "AtomicFile.h"
#include "EditorToolkit.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "LevelFile.h"

#include "Application.h"
#include "BundleSystem.h"
#include "GameConfig.h"
#include "HostMain.h"
#include "MemoryStream.h"
#include "Scene.h"
#include "SceneCache.h"
#include "Tilesets.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;
constexpr int kOneToOne = 7;
constexpr int kFullyOut = 0;
constexpr double kGoalSeconds = 0.5;
constexpr double kOneToOneGoalMs = 20.0;
constexpr double kZoomedOutGoalMs = 200.0;
constexpr double kGrowthLimit = 0.02;
constexpr int kRestSeconds = 60;
constexpr int kRestSettledSeconds = 20;
constexpr int kRestSampleSeconds = 10;
constexpr char kLevelPath[] = "Data\\Levels\\Bench.lml";
// The level as a TMX map for Tiled, written by the writer process beside the project.
constexpr char kTmxDirectory[] = "tmx";

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The toolkit's pending events, so that shown windows are realised, sized and painted.
void PumpEvents()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
}

// The project directory with the level file, the frame that hosts the views, and the view that
// the last round opened.
class Bench {
public:
    static Bench& Get()
    {
        static Bench bench;
        return bench;
    }

    // The level file that the writer process left in the project directory; false when there is
    // none.
    bool Prepare()
    {
        if (m_fileBytes.empty())
            m_fileBytes = ReadWholeFile(GetProjectFilePath(kLevelPath));
        return !m_fileBytes.empty();
    }
    // The peak and the resident memory before the first level was opened.
    void SetBaseline(double peakMiB, double residentMiB)
    {
        m_baselineMiB = peakMiB;
        m_residentMiB = residentMiB;
    }
    double ResidentBeforeMiB() const { return m_residentMiB; }
    void SetProject(const std::string& project) { m_project = project; }
    const std::string& Project() const { return m_project; }

    // A fresh view of the bench's size; the one before is deleted first (untimed by the caller).
    EditorWindow& NewView()
    {
        CloseView();
        if (!m_frame) {
            m_frame = new wxFrame(nullptr, wxID_ANY, "level view bench", wxPoint(0, 0), wxDefaultSize);
            m_frame->SetClientSize(kViewWidth + 64, kViewHeight + 64);
            // The frame would size a child of its own to its client area; the panel takes that.
            m_panel = new wxPanel(m_frame);
            m_frame->Show();
            PumpEvents();
        }
        m_view = new EditorWindow(m_panel, wxID_ANY);
        // The client area is the window less its scroll bars, which the theme lays over the
        // window once it is shown and drawn: correct the size by the difference until a frame of
        // the bench's size is drawn.
        const wxSize wanted(kViewWidth, kViewHeight);
        m_view->SetClientSize(wanted);
        const VellStudio::PresentedFrame& frame = m_view->GetLastFrame();
        for (int i = 0; i < 500; ++i) {
            PumpEvents();
            wxMilliSleep(2);
            const wxSize client = m_view->GetClientSize();
            if (frame.Count > 0 && client == wanted && frame.Width == kViewWidth && frame.Height == kViewHeight)
                break;
            if (client != wanted)
                m_view->SetSize(m_view->GetSize() - (client - wanted));
            m_view->Refresh(false);
        }
        return *m_view;
    }
    EditorWindow* View() const { return m_view; }
    void CloseView()
    {
        if (m_view) {
            delete m_view;
            m_view = nullptr;
        }
    }
    void Close()
    {
        CloseView();
        if (m_frame) {
            m_frame->Destroy();
            m_frame = nullptr;
            PumpEvents();
        }
    }

    const std::string& FileBytes() const { return m_fileBytes; }
    double BaselineMiB() const { return m_baselineMiB; }

private:
    std::string m_fileBytes;
    std::string m_project;
    double m_baselineMiB = 0.0;
    double m_residentMiB = 0.0;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    EditorWindow* m_view = nullptr;
};

void BM_LevelOpenSave(benchmark::State& state)
{
    Bench& bench = Bench::Get();
    if (!bench.Prepare()) {
        state.SkipWithError("the level was not written");
        return;
    }
    const int roundCount = BenchFigures::Rounds("LEVEL_VIEW_BENCH_ROUNDS", 6);
    std::vector<double> opens, saves;
    double firstPeak = 0.0;
    double firstOpenMiB = 0.0;
    double firstClosedMiB = 0.0;
    double lastClosedMiB = 0.0;
    const std::string map = bench.Project() + "/" + kTmxDirectory + "/bench.tmx";
    BenchLevel::TiledRounds tiled("level_view_bench", std::filesystem::exists(map) ? map : std::string());
    for (auto _ : state) {
        for (int round = 0; round < roundCount; ++round) {
            if (round > 0) {
                // The view of the round before, closed as a designer closes a level.
                bench.CloseView();
                PumpEvents();
                lastClosedMiB = BenchFigures::ResidentMiB();
                if (round == 1)
                    firstClosedMiB = lastClosedMiB;
            }
            tiled.Round();
            EditorWindow& view = bench.NewView();
            auto start = std::chrono::steady_clock::now();
            const bool opened = view.LoadLevel(kLevelPath);
            opens.push_back(BenchFigures::SecondsSince(start));
            start = std::chrono::steady_clock::now();
            const bool saved = view.SaveLevel(false);
            saves.push_back(BenchFigures::SecondsSince(start));
            if (round == 0) {
                firstPeak = BenchFigures::PeakResidentMiB();
                firstOpenMiB = BenchFigures::ResidentMiB();
            }
            if (!opened || !saved || view.Objects.GetCount() != BenchLevel::kObjects)
                state.SkipWithError("the level was not opened or not saved");
            else if (ReadWholeFile(GetProjectFilePath(kLevelPath)) != bench.FileBytes())
                state.SkipWithError("the saved level differs from the one opened");
        }
    }
    const double open = BenchFigures::Median(opens);
    const double save = BenchFigures::Median(saves);
    const double peak = BenchFigures::PeakResidentMiB();
    state.counters["file_MiB"] = static_cast<double>(bench.FileBytes().size()) / 1048576.0;
    state.counters["open_s"] = open;
    state.counters["save_s"] = save;
    state.counters["total_s"] = open + save;
    state.counters["total_over_goal"] = (open + save) / kGoalSeconds;
    tiled.Count(state, "level_view_bench", open + save);
    BenchLevel::CountPeak(state, peak, bench.BaselineMiB(), tiled.PeakMiB());
    state.counters["first_level_MiB"] = firstPeak - bench.BaselineMiB();
    state.counters["resident_before_MiB"] = bench.ResidentBeforeMiB();
    state.counters["resident_first_open_MiB"] = firstOpenMiB;
    if (firstClosedMiB > 0.0) {
        state.counters["resident_closed_first_MiB"] = firstClosedMiB;
        state.counters["resident_closed_last_MiB"] = lastClosedMiB;
        state.counters["closed_last_over_first"] = lastClosedMiB / firstClosedMiB;
        std::printf("level_view_bench: resident before any level %.0f MiB, first level open %.0f MiB, after the "
                    "first view closed %.0f MiB, after the last %.0f MiB (ratio %.3f, limit 1.05)\n",
                    bench.ResidentBeforeMiB(), firstOpenMiB, firstClosedMiB, lastClosedMiB,
                    lastClosedMiB / firstClosedMiB);
    }
}
BENCHMARK(BM_LevelOpenSave)->Iterations(1)->Unit(benchmark::kSecond);

// The view with the level open at the zoom, centred, one frame drawn; null (the state told why)
// when there is none. Only the measured frames follow: no advance from the timer, no paint still
// pending.
EditorWindow* LevelViewAt(benchmark::State& state, int zoom)
{
    Bench& bench = Bench::Get();
    if (!bench.Prepare()) {
        state.SkipWithError("the level was not written");
        return nullptr;
    }
    // The view of the last round of BM_LevelOpenSave, else one of its own.
    EditorWindow* view = bench.View();
    if (!view || view->GetLayerCount() == 0) {
        view = &bench.NewView();
        if (!view->LoadLevel(kLevelPath)) {
            state.SkipWithError("the level was not opened");
            return nullptr;
        }
    }
    view->SetTimerActive(false);
    view->SetZoomIndex(zoom);
    view->CenterOnLevel();
    PumpEvents();
    view->Render();
    if (view->GetLastFrame().Width != kViewWidth || view->GetLastFrame().Height != kViewHeight) {
        state.SkipWithError("the view has not the bench's size");
        return nullptr;
    }
    return view;
}

void BM_LevelRedraw(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(0));
    EditorWindow* view = LevelViewAt(state, zoom);
    if (!view)
        return;

    const double residentBefore = BenchFigures::ResidentMiB();
    std::chrono::steady_clock::duration render{};
    std::chrono::steady_clock::duration paint{};
    std::chrono::steady_clock::duration advance{};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        view->Render();
        render += std::chrono::steady_clock::now() - start;

        start = std::chrono::steady_clock::now();
        const int before = view->GetLastFrame().Count;
        view->Refresh(false);
        view->Update();
        while (view->GetLastFrame().Count == before)
            PumpEvents();
        paint += std::chrono::steady_clock::now() - start;

        start = std::chrono::steady_clock::now();
        view->GetLayers()->Update(20);
        Vell::Actor::FlushDeferredDeletes();
        advance += std::chrono::steady_clock::now() - start;
    }
    const double count = static_cast<double>(state.iterations());
    const double renderMs = std::chrono::duration<double, std::milli>(render).count() / count;
    const double goal = zoom == kOneToOne ? kOneToOneGoalMs : kZoomedOutGoalMs;
    state.counters["render_ms"] = renderMs;
    state.counters["render_over_goal"] = renderMs / goal;
    state.counters["paint_ms"] = std::chrono::duration<double, std::milli>(paint).count() / count;
    state.counters["advance_ms"] = std::chrono::duration<double, std::milli>(advance).count() / count;
    const double resident = BenchFigures::ResidentMiB();
    state.counters["resident_MiB"] = resident;
    state.counters["resident_growth"] = resident / residentBefore - 1.0;
    std::printf("level_view_bench: %s, resident %.0f MiB after the first frame, %.0f MiB after %.0f more; growth "
                "%.1f%% (limit %.0f%%)\n",
                zoom == kOneToOne ? "1:1" : "fully zoomed out", residentBefore, resident, count,
                (resident / residentBefore - 1.0) * 100.0, kGrowthLimit * 100.0);
}
BENCHMARK(BM_LevelRedraw)->Arg(kOneToOne)->Arg(kFullyOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Milliseconds of one frame of the view.
double RenderMs(EditorWindow& view)
{
    const auto start = std::chrono::steady_clock::now();
    view.Render();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LevelRedrawAfterResize(benchmark::State& state)
{
    EditorWindow* view = LevelViewAt(state, kFullyOut);
    if (!view)
        return;
    // The size events the view has handled: each made its swap chain anew.
    int sizeEvents = 0;
    const auto countSizeEvent = [&](wxSizeEvent& event) {
        ++sizeEvents;
        event.Skip();
    };
    view->Bind(wxEVT_SIZE, countSizeEvent);
    const auto resize = [&](const wxSize& by) {
        const int before = sizeEvents;
        view->SetSize(view->GetSize() + by);
        for (int i = 0; i < 500 && sizeEvents == before; ++i) {
            PumpEvents();
            wxMilliSleep(1);
        }
        return sizeEvents > before;
    };
    std::vector<double> resized, still;
    for (auto _ : state) {
        if (!resize(wxSize(-1, 0)) || !resize(wxSize(1, 0))) {
            state.SkipWithError("the view was not resized");
            break;
        }
        resized.push_back(RenderMs(*view));
        still.push_back(RenderMs(*view));
    }
    view->Unbind(wxEVT_SIZE, countSizeEvent);
    if (view->GetLastFrame().Width != kViewWidth || view->GetLastFrame().Height != kViewHeight)
        state.SkipWithError("the view did not come back to the bench's size");
    if (resized.empty())
        return;
    const double resizedMs = BenchFigures::Median(resized);
    const double stillMs = BenchFigures::Median(still);
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < resized.size(); ++i)
        pairRatios.push_back(resized[i] / still[i]);
    std::sort(pairRatios.begin(), pairRatios.end());
    const double low = pairRatios[pairRatios.size() / 4];
    const double high = pairRatios[pairRatios.size() * 3 / 4];
    state.counters["resized_ms"] = resizedMs;
    state.counters["still_ms"] = stillMs;
    state.counters["resized_over_still"] = resizedMs / stillMs;
    state.counters["pair_ratio_low"] = low;
    state.counters["pair_ratio_high"] = high;
    std::printf("level_view_bench: fully zoomed out, a frame right after a resize %.1f ms, one without %.1f ms "
                "(ratio %.2f; the middle half of the %zu pairs' own ratios, the run's noise: %.2f to %.2f)\n",
                resizedMs, stillMs, resizedMs / stillMs, pairRatios.size(), low, high);
}
BENCHMARK(BM_LevelRedrawAfterResize)->Unit(benchmark::kMillisecond)->MinTime(4.0);

void BM_LevelAtRest(benchmark::State& state)
{
    Bench& bench = Bench::Get();
    EditorWindow* view = bench.View();
    if (!view || view->GetLayerCount() == 0) {
        state.SkipWithError("no level is open (run it after BM_LevelOpenSave)");
        return;
    }
    const int seconds = BenchFigures::Rounds("LEVEL_VIEW_BENCH_REST_SECONDS", kRestSeconds);
    view->SetZoomIndex(kFullyOut);
    view->CenterOnLevel();
    view->SetTimerActive(true);
    double settledMiB = 0.0;
    double lastMiB = 0.0;
    const int firstFrames = view->GetLastFrame().Count;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::printf("level_view_bench: at rest fully zoomed out, every %d s the resident MiB (the C heap's MiB in use, "
                    "free):", kRestSampleSeconds);
        for (int sample = 1; sample * kRestSampleSeconds <= seconds; ++sample) {
            while (BenchFigures::SecondsSince(start) < sample * kRestSampleSeconds) {
                PumpEvents();
                // What the editor's main frame does when the toolkit is idle: a timer tick and
                // an idle pass make one advance.
                view->OnIdle();
                wxMilliSleep(2);
            }
            lastMiB = BenchFigures::ResidentMiB();
            if (sample * kRestSampleSeconds == kRestSettledSeconds)
                settledMiB = lastMiB;
            const struct mallinfo2 heap = ::mallinfo2();
            std::printf(" %.0f (%.0f, %.0f)", lastMiB, static_cast<double>(heap.uordblks) / 1048576.0,
                        static_cast<double>(heap.fordblks) / 1048576.0);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    view->SetTimerActive(false);
    const double frames = view->GetLastFrame().Count - firstFrames;
    state.counters["rest_s"] = seconds;
    state.counters["rest_frames"] = frames;
    state.counters["resident_MiB"] = lastMiB;
    if (settledMiB > 0.0) {
        state.counters["rest_growth"] = lastMiB / settledMiB - 1.0;
        std::printf("level_view_bench: at rest fully zoomed out, %.0f frames in %d s, resident %.0f MiB at %d s, %.0f MiB "
                    "at %d s; growth %.1f%% (limit %.0f%%)\n",
                    frames, seconds, settledMiB, kRestSettledSeconds, lastMiB, seconds,
                    (lastMiB / settledMiB - 1.0) * 100.0, kGrowthLimit * 100.0);
    }
}
BENCHMARK(BM_LevelAtRest)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int HostMain(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == BenchLevelWriter::kWriterFlag)
        return BenchLevelWriter::Write(argv[2], kLevelPath, std::string(argv[2]) + "/" + kTmxDirectory);
    BenchMachine::DescribeUntracked();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "level_view_bench: needs a display: xvfb-run -a %s\n", argv[0]);
        return 1;
    }
    std::string project = (std::filesystem::temp_directory_path() / "vell-levelview-XXXXXX").string();
    if (!::mkdtemp(project.data())) {
        std::fprintf(stderr, "level_view_bench: no temporary directory\n");
        return 1;
    }
    if (!BenchLevelWriter::Run({project}))
        std::fprintf(stderr, "level_view_bench: the level could not be written\n");

    if (!ToolkitBench::Start(argv[0])) {
        std::fprintf(stderr, "level_view_bench: the toolkit cannot open the display\n");
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    BenchLevelWriter::OpenProject(project);
    // The baseline: everything but a level, with an empty view drawn once (the render layer's
    // buffers for a view of the size).
    Bench::Get().NewView().Render();
    Bench::Get().SetBaseline(BenchFigures::PeakResidentMiB(), BenchFigures::ResidentMiB());
    Bench::Get().SetProject(project);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Bench::Get().Close();
    FreeTilesets();
    ClearSceneCache();
    std::error_code ignored;
    std::filesystem::remove_all(project, ignored);
    wxTheApp->OnExit();
    StopToolkit();
    return 0;
}
