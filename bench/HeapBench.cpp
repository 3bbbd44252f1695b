// The engine heap against the C library's allocator and mimalloc, on the same mixed small-block
// workload: 100k live blocks of 8 to 256 bytes, then 10 million pairs of "free a random slot,
// allocate a new block of a random size there and touch it". Each case reports nanoseconds per
// pair; the engine cases add their ratios to the other allocators measured in the same run.
//
// glibc's malloc is reached through its own entry points: the engine replaces operator new, and
// a linked mimalloc replaces malloc itself.
#include "MemoryManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(VELL_HAVE_MIMALLOC)
#include <mimalloc.h>
#endif

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* pointer);

namespace {

constexpr std::size_t kLiveBlocks = 100000;
constexpr std::size_t kPairs = 10000000;
constexpr std::uint32_t kMinSize = 8;
constexpr std::uint32_t kMaxSize = 256;

double g_glibcNs = 0;
double g_mimallocNs = 0;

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

struct GlibcAllocator {
    void* Allocate(std::size_t size) { return __libc_malloc(size); }
    void Free(void* pointer) { __libc_free(pointer); }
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

template <typename Allocator>
void Measure(benchmark::State& state, double* keep)
{
    Allocator allocator;
    double ns = 0;
    for (auto _ : state)
        ns = RunWorkload(allocator);
    state.counters["ns_per_pair"] = ns;
    if (keep)
        *keep = ns;
    if (!keep) {
        if (g_mimallocNs > 0)
            state.counters["x_mimalloc"] = ns / g_mimallocNs;
        if (g_glibcNs > 0)
            state.counters["glibc_over_engine"] = g_glibcNs / ns;
    }
}

void BM_Glibc(benchmark::State& state)
{
    Measure<GlibcAllocator>(state, &g_glibcNs);
}

#if defined(VELL_HAVE_MIMALLOC)
void BM_Mimalloc(benchmark::State& state)
{
    Measure<Mimalloc>(state, &g_mimallocNs);
}
#endif

void BM_EngineOperatorNew(benchmark::State& state)
{
    Measure<EngineOperatorNew>(state, nullptr);
}

void BM_EngineAllocate(benchmark::State& state)
{
    Measure<EngineAllocate>(state, nullptr);
}

} // namespace

// Registered in this order so that the engine cases can report their ratios.
BENCHMARK(BM_Glibc)->Iterations(1)->Unit(benchmark::kMillisecond);
#if defined(VELL_HAVE_MIMALLOC)
BENCHMARK(BM_Mimalloc)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_EngineOperatorNew)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAllocate)->Iterations(1)->Unit(benchmark::kMillisecond);
