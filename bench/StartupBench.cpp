// Start-up of the editor on the sample project, as a designer starts it: from the moment the
// program is started to the first drawn frame of its main window (the engine, the game data, the
// tilesets with their buttons, the graphic previews, the panes), against the 1.5 s goal; once
// with no level, once with the sample level Reef.lml open and drawn. Each round is a fresh
// process: editor_probe, the editor's own program watched from outside, which prints the moment
// it was first drawn and closes itself. Every round must also end with the engine's leak report
// empty. Needs a display: run it under xvfb-run. STARTUP_BENCH_ROUNDS sets the rounds (5).
#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoalMilliseconds = 1500.0;

double MonotonicMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Round {
    double Milliseconds = -1.0;
    double PeakMiB = 0.0;
    bool Leaked = false;
    int ExitCode = -1;
};

// One start of the probe: the time from the start to its first drawn frame, its peak memory, and
// whether it exited cleanly with an empty leak report.
Round RunProbe(const std::vector<std::string>& arguments)
{
    Round round;
    int out[2];
    if (::pipe(out) != 0)
        return round;
    char errPath[] = "/tmp/startup-bench-XXXXXX";
    const int err = ::mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> argv = {VELL_EDITOR_PROBE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const double started = MonotonicMilliseconds();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, VELL_EDITOR_PROBE, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned == 0) {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        round.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        round.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        unsigned long long drawn = 0;
        if (std::sscanf(text.c_str(), "first-frame %llu", &drawn) == 1)
            round.Milliseconds = static_cast<double>(drawn) / 1e6 - started;
        std::ifstream log(errPath);
        std::stringstream errors;
        errors << log.rdbuf();
        round.Leaked = errors.str().find("memory leaks detected") != std::string::npos;
    }
    ::close(out[0]);
    ::close(err);
    ::unlink(errPath);
    return round;
}

void StartUp(benchmark::State& state, const char* name, const std::vector<std::string>& arguments)
{
    std::vector<double> times;
    double peak = 0.0;
    int failures = 0;
    for (auto _ : state) {
        const Round round = RunProbe(arguments);
        if (round.Milliseconds < 0.0 || round.ExitCode != 0 || round.Leaked) {
            ++failures;
            state.SkipWithError("the editor did not start, did not exit cleanly, or leaked (see its output)");
            break;
        }
        times.push_back(round.Milliseconds);
        peak = std::max(peak, round.PeakMiB);
        state.SetIterationTime(round.Milliseconds / 1e3);
    }
    const double median = BenchFigures::Median(times);
    state.counters["median_ms"] = median;
    state.counters["goal_ms"] = kGoalMilliseconds;
    state.counters["ratio_to_goal"] = median / kGoalMilliseconds;
    state.counters["peak_MiB"] = peak;
    state.counters["leaking_rounds"] = failures;
    if (failures == 0)
        std::printf("%s: first drawn frame after %.0f ms (median of %zu), goal %.0f ms, ratio %.2f; peak %.0f MiB; "
                    "leak report empty in every round\n",
                    name, median, times.size(), kGoalMilliseconds, median / kGoalMilliseconds, peak);
}

int Rounds()
{
    const char* rounds = std::getenv("STARTUP_BENCH_ROUNDS");
    return rounds ? std::max(1, std::atoi(rounds)) : 5;
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    StartUp(state, "main window", {});
}

void BM_StartUpWithSampleLevel(benchmark::State& state)
{
    StartUp(state, "main window with Reef.lml", {"--open", "Data\\Levels\\Reef.lml"});
}

BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds());
BENCHMARK(BM_StartUpWithSampleLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds());

} // namespace
