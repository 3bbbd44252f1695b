// The editor at rest: the processor time the whole process (every thread: the toolkit, the
// drawing, the engine's threads) takes over a stretch in which nobody touches it, as a share of one
// core, with the main window at 1280 x 800. Each case is a fresh editor_probe left standing
// (--stay) once it has drawn its first frame and settled:
//   nothing open               against Tiled 1.8's GUI at rest with nothing open, measured in the
//                              same run, round for round, when tiled is installed (else its
//                              figure on this machine kind, 0.7% of a core)
//   Reef.lml, inactive         the sample level with the application deactivated: its timer
//                              stands, so it should cost what nothing open costs (the same peer)
//   Reef.lml                   the sample level as opened, where nothing moves in sight: the view
//                              looks at its still picture less and less often, against 2% of a core
//   big level 1:1              the level of BenchLevel.h at 1:1, at rest, against 10%
//   big level zoomed out       fully zoomed out, where the back layers' debris drifts in sight:
//                              an animation, against its share of the processor (35%)
//   Reef.lml, animation        the sample level with debris drifting over its main layer, in sight:
//                              the frames the view draws a second against what the timer's ticks
//                              (50 a second) and the animation's share of the processor (35% of a
//                              core) allow, the share of a frame taken as the process's processor
//                              time over the frames drawn
// Each line prints the figure beside its limit and the ratio, the range over the rounds and the
// resident memory at the end. The big level is written into the project directory of the probe
// by level_view_bench's writer when it is not there yet.
//
// Needs a display: run it under xvfb-run, or under Xvfb with a window manager, pinned as the
// figures are meant (taskset -c 0,1). IDLE_BENCH_SECONDS sets the measured stretch (20),
// IDLE_BENCH_ROUNDS the rounds per case (3).
#include "BenchFigures.h"
#include "TiledPeer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Tiled 1.8's GUI at rest on this machine kind (Xvfb, two cores), with nothing open and with the
// same big map: 0.4-0.7% of a core; the upper end is the limit when tiled is not installed.
constexpr double kTiledRestPercent = 0.7;
// Tiled's window is shown well within this after its start (0.33-0.42 s here).
constexpr double kTiledSettleSeconds = 3.0;
constexpr double kReefLimitPercent = 2.0;
constexpr double kBigLevelLimitPercent = 10.0;
// The level view's timer ticks every 20 ms; frames asked for by advances alone may take this share
// of a core (RenderWindow::kAnimationProcessorPercent).
constexpr double kTicksPerSecond = 50.0;
constexpr double kAnimationSharePercent = 35.0;
// The sample level with 60 pieces of debris drifting over its main layer, written beside it.
constexpr char kReefDebrisPath[] = "Data\\Levels\\IdleDebris.lml";
constexpr char kReefDebrisFile[] = "Data/Levels/IdleDebris.lml";
constexpr char kBigLevelPath[] = "Data\\Levels\\Bench.lml";
constexpr char kReefPath[] = "Data\\Levels\\Reef.lml";
constexpr int kFullyOutSteps = 7;

struct Sample {
    double Percent = -1.0;
    double ResidentMiB = 0.0;
    // Frames the view drew a second over the stretch (--report-frames), else negative.
    double FramesPerSecond = -1.0;
};

std::uint64_t MonotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

// The frames a second between the first and the last of the probe's "frames <count> <nanoseconds>"
// lines that fall within the stretch; negative without two of them.
double FramesPerSecondWithin(const std::string& lines, std::uint64_t start, std::uint64_t end)
{
    std::istringstream text(lines);
    std::string line;
    bool first = true;
    long long firstCount = 0;
    long long lastCount = 0;
    unsigned long long firstTime = 0;
    unsigned long long lastTime = 0;
    while (std::getline(text, line)) {
        long long count = 0;
        unsigned long long time = 0;
        if (std::sscanf(line.c_str(), "frames %lld %llu", &count, &time) != 2 || time < start || time > end)
            continue;
        if (first) {
            firstCount = count;
            firstTime = time;
            first = false;
        }
        lastCount = count;
        lastTime = time;
    }
    if (first || lastTime <= firstTime)
        return -1.0;
    return static_cast<double>(lastCount - firstCount) * 1e9 / static_cast<double>(lastTime - firstTime);
}

// Clock ticks of processor time the process has taken (user and system, every thread).
long long ProcessTicks(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces, start after its closing bracket.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoll(field);
        else if (index == 15) {
            system = std::stoll(field);
            break;
        }
    }
    return user + system;
}

// The processor time of a running process over the stretch, as a share of one core; negative when
// it could not be read.
double PercentOver(pid_t process, double seconds)
{
    const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const long long before = ProcessTicks(process);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long after = ProcessTicks(process);
    const double elapsed = BenchFigures::SecondsSince(start);
    if (before < 0 || after < before)
        return -1.0;
    return 100.0 * static_cast<double>(after - before) / ticksPerSecond / elapsed;
}

// One probe started with the arguments, left alone for the stretch once drawn, then ended.
Sample MeasureAtRest(const std::vector<std::string>& arguments, double seconds)
{
    Sample sample;
    int out[2];
    if (::pipe(out) != 0)
        return sample;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> argv = {VELL_EDITOR_PROBE, "--stay", "--size", "1280x800"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, VELL_EDITOR_PROBE, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return sample;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; text.find('\n') == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    if (text.rfind("first-frame", 0) == 0) {
        // What the first frame asked for (the settling passes, the previews) is over by then.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const std::uint64_t start = MonotonicNanoseconds();
        sample.Percent = PercentOver(child, seconds);
        const std::uint64_t end = MonotonicNanoseconds();
        sample.ResidentMiB = TiledPeer::ResidentMiB(child);
        // The frame reports written meanwhile wait in the pipe (a line a second).
        ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        sample.FramesPerSecond = FramesPerSecondWithin(text, start, end);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    return sample;
}

// Tiled, found on PATH, with a settings directory of its own for the run (no session of the
// user's reopened); empty when it is not installed.
struct TiledAtRest {
    TiledAtRest() : Program(TiledPeer::Find())
    {
        std::string directory = (std::filesystem::temp_directory_path() / "vell-idle-XXXXXX").string();
        if (!Program.empty() && ::mkdtemp(directory.data()))
            Environment = TiledPeer::ChildEnvironment(directory);
        else if (Program.empty())
            TiledPeer::SayAbsent("idle_bench");
    }
    bool Present() const { return !Program.empty() && !Environment.empty(); }

    // One Tiled started with nothing open, left alone until shown and settled, measured as the
    // editor is, then ended.
    double Measure(double seconds) const
    {
        const pid_t child = TiledPeer::Start({Program}, &Environment);
        if (!child)
            return -1.0;
        std::this_thread::sleep_for(std::chrono::duration<double>(kTiledSettleSeconds));
        const double percent = PercentOver(child, seconds);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        return percent;
    }

    std::string Program;
    std::vector<std::string> Environment;
};

const TiledAtRest& Tiled()
{
    static const TiledAtRest tiled;
    return tiled;
}

double Seconds()
{
    const char* text = std::getenv("IDLE_BENCH_SECONDS");
    return text && std::atof(text) > 0.0 ? std::atof(text) : 20.0;
}

// tiledPeer: the limit is Tiled at rest, measured after each round of the editor when installed.
void AtRest(benchmark::State& state, const char* name, const std::vector<std::string>& arguments, double limit,
            const char* limitName, bool tiledPeer = false)
{
    std::vector<double> percents;
    std::vector<double> tiledPercents;
    double resident = 0.0;
    const bool measureTiled = tiledPeer && Tiled().Present();
    for (auto _ : state) {
        for (int round = BenchFigures::Rounds("IDLE_BENCH_ROUNDS", 3); round > 0; --round) {
            const Sample sample = MeasureAtRest(arguments, Seconds());
            if (sample.Percent < 0.0) {
                state.SkipWithError("the editor did not start or draw (run editor_probe by hand to see why)");
                return;
            }
            percents.push_back(sample.Percent);
            resident = std::max(resident, sample.ResidentMiB);
            if (measureTiled) {
                if (const double tiled = Tiled().Measure(Seconds()); tiled >= 0.0)
                    tiledPercents.push_back(tiled);
            }
        }
    }
    if (!tiledPercents.empty()) {
        limit = BenchFigures::Median(tiledPercents);
        const auto [low, high] = std::minmax_element(tiledPercents.begin(), tiledPercents.end());
        std::printf("%-26s Tiled at rest, nothing open, same run: %.2f%% of a core (%.2f-%.2f, %zu rounds)\n", name,
                    limit, *low, *high, tiledPercents.size());
        limitName = "Tiled at rest (measured)";
    }
    const double median = BenchFigures::Median(percents);
    const auto [low, high] = std::minmax_element(percents.begin(), percents.end());
    state.counters["cpu_percent"] = median;
    state.counters["limit_percent"] = limit;
    // Tiled at rest may take no processor time at all over the stretch.
    state.counters["ratio_to_limit"] = limit > 0.0 ? median / limit : 0.0;
    state.counters["rss_MiB"] = resident;
    std::printf("%-26s %6.2f%% of a core (%.2f-%.2f, %zu rounds), %s %.2f%%, ratio %.2f; RSS %.0f MiB\n", name, median,
                *low, *high, percents.size(), limitName, limit, limit > 0.0 ? median / limit : 0.0, resident);
    std::fflush(stdout);
}

// The big level in the probe's project directory, written there once by level_view_bench.
bool HaveBigLevel()
{
    const std::filesystem::path project = std::filesystem::path(VELL_EDITOR_PROBE).parent_path();
    if (std::filesystem::exists(project / "Data" / "Levels" / "Bench.lml"))
        return true;
    std::vector<std::string> words = {VELL_LEVEL_WRITER, "--write-level", project.string()};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, VELL_LEVEL_WRITER, nullptr, nullptr, arguments.data(), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_NothingOpen(benchmark::State& state)
{
    AtRest(state, "nothing open", {}, kTiledRestPercent, "Tiled at rest", true);
}

void BM_ReefInactive(benchmark::State& state)
{
    AtRest(state, "Reef.lml, inactive", {"--open", kReefPath, "--deactivate"}, kTiledRestPercent, "Tiled at rest",
           true);
}

void BM_Reef(benchmark::State& state)
{
    AtRest(state, "Reef.lml", {"--open", kReefPath}, kReefLimitPercent, "limit");
}

void BM_BigLevelOneToOne(benchmark::State& state)
{
    if (!HaveBigLevel()) {
        state.SkipWithError("the big level could not be written");
        return;
    }
    AtRest(state, "big level 1:1", {"--open", kBigLevelPath}, kBigLevelLimitPercent, "limit");
}

void BM_BigLevelZoomedOut(benchmark::State& state)
{
    if (!HaveBigLevel()) {
        state.SkipWithError("the big level could not be written");
        return;
    }
    // Zoomed fully out the debris of the back layers drifts in sight: no still picture, but an
    // animation held by its share of the processor.
    AtRest(state, "big level zoomed out", {"--open", kBigLevelPath, "--zoom-out", std::to_string(kFullyOutSteps)},
           kAnimationSharePercent, "animation's share");
}

// The sample level with debris on its main layer, in the probe's project directory.
bool HaveReefWithDebris()
{
    const std::filesystem::path levels = std::filesystem::path(VELL_EDITOR_PROBE).parent_path() / "Data" / "Levels";
    std::ifstream in(levels / "Reef.lml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = "\tName \"Main layer\"";
    const std::size_t at = text.find(name);
    if (at == std::string::npos)
        return false;
    const std::size_t end = at + name.size();
    const std::string lineEnd = text.compare(end, 2, "\r\n") == 0 ? "\r\n" : "\n";
    text.insert(end, lineEnd + "\tDebrisCount 60");
    std::ofstream out(std::filesystem::path(VELL_EDITOR_PROBE).parent_path() / kReefDebrisFile, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Debris drifting in sight: drawn on every tick the share allows, however still the rest.
void BM_ReefAnimation(benchmark::State& state)
{
    if (!HaveReefWithDebris()) {
        state.SkipWithError("the sample level with debris could not be written");
        return;
    }
    std::vector<double> rates;
    std::vector<double> allowed;
    std::vector<double> percents;
    for (auto _ : state) {
        for (int round = BenchFigures::Rounds("IDLE_BENCH_ROUNDS", 3); round > 0; --round) {
            const Sample sample = MeasureAtRest(
                {"--open", kReefDebrisPath, "--report-frames"}, Seconds());
            if (sample.Percent < 0.0 || sample.FramesPerSecond < 0.0) {
                state.SkipWithError("the editor did not start, draw or report its frames");
                return;
            }
            rates.push_back(sample.FramesPerSecond);
            percents.push_back(sample.Percent);
            // A frame's share of a core, at most: the process's time over the frames drawn.
            const double frameShare = sample.FramesPerSecond > 0.0 ? sample.Percent / sample.FramesPerSecond : 0.0;
            allowed.push_back(frameShare > 0.0 ? std::min(kTicksPerSecond, kAnimationSharePercent / frameShare)
                                               : kTicksPerSecond);
        }
    }
    const double rate = BenchFigures::Median(rates);
    const double limit = BenchFigures::Median(allowed);
    const auto [low, high] = std::minmax_element(rates.begin(), rates.end());
    state.counters["frames_per_second"] = rate;
    state.counters["allowed_per_second"] = limit;
    state.counters["ratio_to_allowed"] = limit > 0.0 ? rate / limit : 0.0;
    state.counters["cpu_percent"] = BenchFigures::Median(percents);
    std::printf("%-26s %6.1f frames a second (%.1f-%.1f, %zu rounds), the ticks and the share allow %.1f, ratio %.2f; "
                "%.2f%% of a core\n",
                "Reef.lml, animation", rate, *low, *high, rates.size(), limit, limit > 0.0 ? rate / limit : 0.0,
                BenchFigures::Median(percents));
    std::fflush(stdout);
}

} // namespace

BENCHMARK(BM_NothingOpen)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ReefInactive)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Reef)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BigLevelOneToOne)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BigLevelZoomedOut)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ReefAnimation)->Iterations(1)->Unit(benchmark::kSecond);
