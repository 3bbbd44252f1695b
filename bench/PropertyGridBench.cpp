// The property grid's Populate for a creature in a level of 5,000 named objects, whose object-name
// rows list every name of the level: milliseconds per call against the 30 ms goal (selecting and
// undoing must not stutter). Needs an X display (run under xvfb-run).
#include "BenchFigures.h"
#include "BenchMachine.h"
#include "ToolkitBench.h"

#include "EditorToolkit.h"
#include "EditorUtils.h"
#include "EditorWindow.h"
#include "MainFrameServices.h"
#include "PropertyEditor.h"

#include "DragonFish.h"
#include "GameConfig.h"
#include "Tilesets.h"

#include "Application.h"
#include "BundleSystem.h"
#include "HostMain.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds a wx frame holding an editor view with 5,000 creatures and a property grid, then times
// the grid's Populate for one of those creatures. HostMain sets up in a fixed order: toolkit,
// application, project bundle, config and tilesets, and only then the frame, view and grid.
// BenchFrame is installed as g_mainFrame, and the benchmark reads the view and grid through the
// globals g_bench and g_shown. Teardown empties the grid before the frame is destroyed.
constexpr int kObjects = 5000;
constexpr double kGoalMilliseconds = 30.0;

// The active view and the grid: all a level and its rows ask of the main frame here.
class BenchFrame : public MainFrameServices {
public:
    EditorWindow* GetActiveEditorWindow() const override { return view; }
    PropertyDisplay* GetPropertyDisplay() override { return grid; }
    void SetLayerRows(const std::vector<LayerListRow>&) override {}
    void SelectLayerRow(int) override {}
    int GetSelectedLayerRow() const override { return -1; }
    bool IsLayerRowChecked(int) const override { return true; }
    void RepaintLayerList() override {}
    void SetStatusText(const std::string&, int) override {}
    int GetBrushSize() const override { return 0; }
    Vell::MemoryStream* GetClipboard(bool) override { return nullptr; }
    void ResetPickers() override {}

    EditorWindow* view = nullptr;
    PropertyEditor* grid = nullptr;
};

// Both are set in HostMain before RunSpecifiedBenchmarks and stay null until then.
BenchFrame* g_bench = nullptr;
GameObject* g_shown = nullptr;

void BM_PopulateCreature(benchmark::State& state)
{
    // Only Populate sits in the loop body, so the average is per call: 100 iterations summing 2.5
    // s give 25 ms and a ratio to goal of about 0.83.
    double totalSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g_bench->grid->Populate(g_shown);
        totalSeconds += BenchFigures::SecondsSince(start);
    }
    const double milliseconds = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms_per_populate"] = milliseconds;
    state.counters["goal_ms"] = kGoalMilliseconds;
    state.counters["ratio_to_goal"] = milliseconds / kGoalMilliseconds;
    state.SetLabel(std::to_string(kObjects) + " objects; Populate " + std::to_string(milliseconds) +
                   " ms against the " + std::to_string(kGoalMilliseconds) + " ms goal");
}
// MinTime(2.0) repeats Populate until at least two seconds have run, so the average covers many
// calls.
BENCHMARK(BM_PopulateCreature)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int HostMain(int argc, char** argv)
{
    BenchMachine::DescribeUntracked();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The check runs before ToolkitBench::Start, so a missing display ends with a message and exit
    // status 1.
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "property_grid_bench: needs an X display (xvfb-run)\n");
        return 1;
    }
    if (!ToolkitBench::Start(argv[0]))
        return 1;
    wxImage::AddHandler(new wxPNGHandler);
    Vell::Application::Instance()->Initialize();

    Vell::BundleSystem::Instance()->Mount(VELL_SAMPLE_PROJECT_DIR);
    SetProjectDirectory(VELL_SAMPLE_PROJECT_DIR);
    g_gameConfig.Load("Config.cfg");
    LoadTilesets(true);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "property grid bench", wxPoint(0, 0), wxSize(1000, 800));
    frame->Show();
    BenchFrame bench;
    g_bench = &bench;
    // g_mainFrame points at a stack object and is cleared at the end, before bench goes out of
    // scope.
    g_mainFrame = &bench;
    bench.view = new EditorWindow(frame, wxID_ANY);
    bench.view->SetSize(320, 240);
    bench.view->NewLevel(16, 16, 256.0f);
    // Positions run 100 per row, so creature 2500, the one shown, stands at (0, 25).
    for (int i = 0; i < kObjects; ++i) {
        auto* creature = new DragonFish();
        creature->SetName("Creature " + std::to_string(i));
        creature->SetPosition(Vell::Vector2(static_cast<float>(i % 100), static_cast<float>(i / 100)));
        bench.view->AddObject(creature);
        if (i == kObjects / 2)
            g_shown = creature;
    }
    bench.grid = new PropertyEditor(frame, wxID_ANY, wxSize(400, 780));
    bench.grid->SetPosition(wxPoint(500, 0));
    // Pending events are handled here so none are counted in the first timed Populate.
    wxTheApp->ProcessPendingEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The grid is emptied while its frame still exists and before g_mainFrame is cleared.
    bench.grid->Populate(nullptr);
    g_mainFrame = nullptr;
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    StopToolkit();
    return 0;
}
