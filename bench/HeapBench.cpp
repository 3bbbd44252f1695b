// The engine heap against the C library's allocator and mimalloc, on the same mixed small-block
// workload: 100k live blocks of 8 to 256 bytes, then 10 million pairs of "free a random slot,
// allocate a new block of a random size there and touch it".
//
// Each case runs the three allocators in interleaved rounds (the order rotating from round to
// round), so that a change in the machine's load touches all of them alike, and reports the
// median and the fastest round of each in nanoseconds per pair, with the goals' ratios taken
// from the medians: x_mimalloc (engine / mimalloc, goal at most 1.25) and glibc_over_engine
// (glibc / engine, goal at least 1.5). Pin the program to one core (taskset -c N) for quiet
// figures. HEAP_BENCH_ROUNDS and HEAP_BENCH_PAIRS change the rounds (default 5) and the pairs
// per round (default 10 million), for instance to count instructions under callgrind.
//
// glibc's malloc is reached through the C library's own handle: the engine replaces operator
// new, and a linked mimalloc replaces malloc itself (its __libc_malloc too), so neither the plain
// name nor __libc_malloc would reach glibc.
#include "MemoryHeap.h"
#include "MemoryManager.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <gnu/lib-names.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(VELL_HAVE_MIMALLOC)
#include <mimalloc.h>
#endif

namespace {

constexpr std::size_t kLiveBlocks = 100000;
constexpr std::uint32_t kMinSize = 8;
constexpr std::uint32_t kMaxSize = 256;

std::size_t Setting(const char* name, std::size_t fallback)
{
    const char* text = std::getenv(name);
    return text && std::atoll(text) > 0 ? static_cast<std::size_t>(std::atoll(text)) : fallback;
}

const std::size_t kRounds = Setting("HEAP_BENCH_ROUNDS", 5);
const std::size_t kPairs = Setting("HEAP_BENCH_PAIRS", 10000000);

// xorshift: the same sequence of slots and sizes for every allocator.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 16);
    }
};

template <typename Allocator>
double RunWorkload(Allocator& allocator)
{
    std::vector<void*> slots(kLiveBlocks);
    Random random;
    for (void*& slot : slots) {
        std::uint32_t size = kMinSize + random.Next() % (kMaxSize - kMinSize + 1);
        slot = allocator.Allocate(size);
        static_cast<char*>(slot)[0] = 1;
    }
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kPairs; ++i) {
        std::uint32_t r = random.Next();
        void*& slot = slots[r % kLiveBlocks];
        allocator.Free(slot);
        std::uint32_t size = kMinSize + (r >> 17) % (kMaxSize - kMinSize + 1);
        slot = allocator.Allocate(size);
        static_cast<char*>(slot)[0] = static_cast<char>(i);
        static_cast<char*>(slot)[size - 1] = static_cast<char>(i);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    for (void* slot : slots)
        allocator.Free(slot);
    return std::chrono::duration<double, std::nano>(elapsed).count() / double(kPairs);
}

using MallocFunction = void* (*)(std::size_t);
using FreeFunction = void (*)(void*);

// glibc's own malloc and free, looked up in the C library rather than by the global names.
struct GlibcAllocator {
    MallocFunction malloc = nullptr;
    FreeFunction free = nullptr;

    GlibcAllocator()
    {
        if (void* libc = ::dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD)) {
            malloc = reinterpret_cast<MallocFunction>(::dlsym(libc, "malloc"));
            free = reinterpret_cast<FreeFunction>(::dlsym(libc, "free"));
        }
    }
    bool Usable() const { return malloc && free; }
    void* Allocate(std::size_t size) { return malloc(size); }
    void Free(void* pointer) { free(pointer); }
};

#if defined(VELL_HAVE_MIMALLOC)
struct Mimalloc {
    void* Allocate(std::size_t size) { return mi_malloc(size); }
    void Free(void* pointer) { mi_free(pointer); }
};
#endif

// What every allocation of the program goes through: 16-byte aligned, current heap "Common".
struct EngineOperatorNew {
    void* Allocate(std::size_t size) { return ::operator new(size); }
    void Free(void* pointer) { ::operator delete(pointer); }
};

// The manager's own interface on the current heap, with the heap's alignment.
struct EngineAllocate {
    void* Allocate(std::size_t size) { return Vell::MemoryManager::Allocate(size); }
    void Free(void* pointer) { Vell::MemoryManager::Deallocate(pointer); }
};

struct Rounds {
    std::vector<double> ns;
    double Median() const
    {
        std::vector<double> sorted = ns;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double Fastest() const { return ns.empty() ? 0.0 : *std::min_element(ns.begin(), ns.end()); }
};

// The bytes a heap has committed: each pool's area up to the end of its committed memory.
std::size_t CommittedBytes(const Vell::MemoryHeap* heap)
{
    std::size_t total = 0;
    Vell::MemoryManager::AcquireLock();
    for (const Vell::MemoryPool* pool : {&heap->smallPool, &heap->commonPool})
        if (pool->origin)
            total += static_cast<std::size_t>(pool->hugePiece.committedEnd - pool->origin);
    Vell::MemoryManager::ReleaseLock();
    return total;
}

template <typename Engine>
void Measure(benchmark::State& state)
{
    GlibcAllocator glibc;
    if (!glibc.Usable()) {
        state.SkipWithError("glibc's malloc not found in " LIBC_SO);
        return;
    }
    Engine engine;
    Rounds engineRounds, glibcRounds, mimallocRounds;
#if defined(VELL_HAVE_MIMALLOC)
    Mimalloc mimalloc;
    constexpr int kAllocators = 3;
#else
    constexpr int kAllocators = 2;
#endif
    for (auto _ : state) {
        for (std::size_t round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < kAllocators; ++turn) {
                switch ((round + static_cast<std::size_t>(turn)) % kAllocators) {
                case 0: engineRounds.ns.push_back(RunWorkload(engine)); break;
                case 1: glibcRounds.ns.push_back(RunWorkload(glibc)); break;
#if defined(VELL_HAVE_MIMALLOC)
                case 2: mimallocRounds.ns.push_back(RunWorkload(mimalloc)); break;
#endif
                }
            }
        }
    }
    state.counters["engine_ns"] = engineRounds.Median();
    state.counters["engine_min_ns"] = engineRounds.Fastest();
    state.counters["glibc_ns"] = glibcRounds.Median();
    state.counters["glibc_min_ns"] = glibcRounds.Fastest();
    state.counters["glibc_over_engine"] = glibcRounds.Median() / engineRounds.Median();
#if defined(VELL_HAVE_MIMALLOC)
    state.counters["mimalloc_ns"] = mimallocRounds.Median();
    state.counters["mimalloc_min_ns"] = mimallocRounds.Fastest();
    state.counters["x_mimalloc"] = engineRounds.Median() / mimallocRounds.Median();
#endif
    state.counters["rounds"] = static_cast<double>(engineRounds.ns.size());
    // What the heap committed for the workload's live blocks (of 8 to 256 bytes, 100k of them).
    state.counters["live_MiB"] = double(kLiveBlocks) * (kMinSize + kMaxSize) / 2 / 1048576.0;
    state.counters["heap_committed_MiB"] = double(CommittedBytes(Vell::MemoryManager::GetCurrentHeap())) / 1048576.0;
}

void BM_EngineOperatorNew(benchmark::State& state)
{
    Measure<EngineOperatorNew>(state);
}

void BM_EngineAllocate(benchmark::State& state)
{
    Measure<EngineAllocate>(state);
}

} // namespace

BENCHMARK(BM_EngineOperatorNew)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineAllocate)->Iterations(1)->Unit(benchmark::kSecond);
