// Editing a level of 5,000 game objects in a real level view (a 1280 x 720 window; run under a
// display, e.g. xvfb-run): selecting them all with the rubber band (press, motion, release),
// dragging them (one motion event of the drag), deleting them and undoing the deletion. Each
// reports milliseconds per operation beside the 16 ms goal (one frame at 60 frames per second)
// and the ratio to it.
#include "ToolkitBench.h"

#include "EditObjectState.h"
#include "EditorWindow.h"
#include "UndoHistory.h"

#include "Application.h"
#include "GameObject.h"
#include "Image.h"
#include "Layer.h"
#include "Scene.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

constexpr int kObjects = 5000;
constexpr double kGoalMs = 16.0;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The toolkit, the engine's renderer and a shown frame, once for the run; null without a display.
wxFrame* Host()
{
    static wxFrame* frame = [] () -> wxFrame* {
        static char name[] = "selection_bench";
        if (!ToolkitBench::Start(name))
            return nullptr;
        Vell::Application::Instance()->Initialize();
        auto* host = new wxFrame(nullptr, wxID_ANY, "selection bench", wxPoint(0, 0), wxSize(kWidth + 40, kHeight + 80));
        host->Show();
        return host;
    }();
    return frame;
}

void Pump()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

void Send(EditorWindow& view, wxEventType type, int x, int y, bool left)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(left);
    event.SetEventObject(&view);
    view.GetEventHandler()->ProcessEvent(event);
}

// A level of 32 x 32 tiles of 256 with kObjects objects (square looks of 40 units) spread over
// it, seen whole at zoom 0.04 with the world's top-left corner 100 pixels in from the window's.
struct Level {
    EditorWindow* view;

    Level()
    {
        view = new EditorWindow(Host(), wxID_ANY);
        view->SetSize(0, 0, kWidth, kHeight);
        Pump();
        view->NewLevel(32, 32, 256.0f);
        view->SetZoomIndex(1);
        view->SetViewOrigin(Vell::Vector2(-2500.0f, -2500.0f));
        std::mt19937 random(5000);
        std::uniform_real_distribution<float> place(100.0f, 8092.0f);
        for (int i = 0; i < kObjects; ++i) {
            auto* object = new GameObject;
            auto* look = new Vell::Image;
            look->SetSize(40.0f, 40.0f);
            look->SetPivot(0.5f, 0.5f);
            object->SetVisual(look);
            object->SetWorldPosition(Vell::Vector2(place(random), place(random)));
            view->AddObject(object);
        }
        view->GetLayers()->Update(0);
    }
    ~Level() { view->Destroy(); }

    EditObjectState& State() { return *dynamic_cast<EditObjectState*>(view->State); }
    // The window pixel of a world point.
    wxPoint PixelOf(const Vell::Vector2& world) const
    {
        const Vell::Vector2 pixel = (world - view->GetViewOrigin()) * view->GetGeometry().GetZoom();
        return wxPoint(static_cast<int>(pixel.X), static_cast<int>(pixel.Y));
    }
    // The rubber band from the top-left corner of the window to its bottom-right one.
    void SelectAll()
    {
        Send(*view, wxEVT_LEFT_DOWN, 1, 1, true);
        Send(*view, wxEVT_MOTION, kWidth - 2, kHeight - 2, true);
        Send(*view, wxEVT_LEFT_UP, kWidth - 2, kHeight - 2, false);
    }
};

void Report(benchmark::State& state, double ms)
{
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["ms_over_goal"] = ms / kGoalMs;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_SelectAllWithBand(benchmark::State& state)
{
    if (!Host()) {
        state.SkipWithError("no display");
        return;
    }
    Level level;
    double total = 0.0;
    for (auto _ : state) {
        level.State().ClearSelection();
        const auto start = std::chrono::steady_clock::now();
        level.SelectAll();
        total += MillisecondsSince(start);
    }
    if (level.State().AreObjectsSelected())
        Report(state, total / static_cast<double>(state.iterations()));
    else
        state.SkipWithError("the band selected nothing");
}
BENCHMARK(BM_SelectAllWithBand)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_DragMotion(benchmark::State& state)
{
    if (!Host()) {
        state.SkipWithError("no display");
        return;
    }
    Level level;
    level.SelectAll();
    const wxPoint grab = level.PixelOf(level.view->Objects.GetAt(kObjects - 1)->GetWorldPosition());
    Send(*level.view, wxEVT_LEFT_DOWN, grab.x, grab.y, true);
    Send(*level.view, wxEVT_MOTION, grab.x + 5, grab.y, true);
    double total = 0.0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const auto start = std::chrono::steady_clock::now();
        Send(*level.view, wxEVT_MOTION, grab.x + 5 + step % 7, grab.y + step % 5, true);
        total += MillisecondsSince(start);
    }
    Send(*level.view, wxEVT_LEFT_UP, grab.x, grab.y, false);
    if (level.view->History->GetCount() == 1)
        Report(state, total / static_cast<double>(state.iterations()));
    else
        state.SkipWithError("no drag was recorded");
}
BENCHMARK(BM_DragMotion)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_DeleteAndUndo(benchmark::State& state)
{
    if (!Host()) {
        state.SkipWithError("no display");
        return;
    }
    Level level;
    double deleting = 0.0;
    double undoing = 0.0;
    for (auto _ : state) {
        level.SelectAll();
        auto start = std::chrono::steady_clock::now();
        level.State().DeleteSelection();
        deleting += MillisecondsSince(start);
        start = std::chrono::steady_clock::now();
        level.view->History->Undo();
        undoing += MillisecondsSince(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    if (level.view->Objects.GetCount() != static_cast<std::uint32_t>(kObjects)) {
        state.SkipWithError("the undo did not restore the objects");
        return;
    }
    state.counters["delete_ms"] = deleting / iterations;
    state.counters["undo_ms"] = undoing / iterations;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["delete_over_goal"] = deleting / iterations / kGoalMs;
    state.counters["undo_over_goal"] = undoing / iterations / kGoalMs;
}
BENCHMARK(BM_DeleteAndUndo)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
