// The memory tests' shared helpers: a heap of its own in a private arena, which a test can fill,
// break and inspect without touching the program's heaps (which are never destroyed), and runs in
// a fresh process.
#pragma once

#include "MemoryArena.h"
#include "MemoryHeap.h"

#include <Win32Kernel.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// Heaps are never destroyed, and a heap made current takes every allocation of the process, so
// cases that use up the arena's heaps or room, or make a heap of their own current, run in a
// fresh process: the body returns an empty text on success, else what went wrong.
#define EXPECT_IN_CHILD(body)                                                                                    \
    EXPECT_EXIT(                                                                                                 \
        {                                                                                                        \
            std::string failure = (body)();                                                                      \
            if (!failure.empty())                                                                                \
                std::fprintf(stderr, "CHILD FAILED: %s\n", failure.c_str());                                     \
            std::fflush(stderr);                                                                                 \
            ::_exit(failure.empty() ? 0 : 2);                                                                    \
        },                                                                                                       \
        testing::ExitedWithCode(0), "")

class TestHeap {
public:
    explicit TestHeap(std::uint32_t size = 0x100000, std::uint32_t alignment = 4,
                      std::uint32_t flags = Vell::MemoryHeap::kBestFit, std::uint32_t smallPoolPercent = 0)
        : m_size(size)
    {
        m_base = static_cast<char*>(::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE));
        m_arena.Assign(m_base, size);
        m_heap = m_arena.PlaceHeap(size);
        Vell::MemoryHeap::Initialize(m_heap, "Test", alignment, flags, smallPoolPercent);
    }
    ~TestHeap() { ::VirtualFree(m_base, m_size, MEM_RELEASE); }
    TestHeap(const TestHeap&) = delete;
    TestHeap& operator=(const TestHeap&) = delete;

    Vell::MemoryHeap* Get() const { return m_heap; }
    Vell::MemoryHeap* operator->() const { return m_heap; }
    char* Base() const { return reinterpret_cast<char*>(m_heap); }

    // With the heap's own alignment unless one is given.
    void* Allocate(std::size_t size, std::uint32_t alignment = 0, std::uint32_t offset = 0)
    {
        return Vell::MemoryHeap::Allocate(m_heap, size, alignment ? alignment : m_heap->alignment, offset);
    }
    void Free(void* pointer) { Vell::MemoryHeap::Free(pointer); }

    // A block's start and size, header included, filler not.
    static char* Block(void* pointer) { return static_cast<char*>(pointer) - 8; }
    static std::uint32_t BlockSize(void* pointer)
    {
        return static_cast<std::uint32_t>(Vell::MemoryHeap::GetBlockInfo(pointer).usableSize) + 8;
    }
    static std::uint32_t& Word(void* address) { return *static_cast<std::uint32_t*>(address); }
    std::uint32_t OffsetOf(const void* address) const
    {
        return static_cast<std::uint32_t>(static_cast<const char*>(address) - Base());
    }

    // The heap's own check, and its figures adding up to its size: usable bytes, available bytes,
    // 8 bytes per used block, 4 per filler, the header and one end marker per pool.
    testing::AssertionResult IsConsistent() const
    {
        const char* reason = nullptr;
        if (!Vell::MemoryHeap::Check(m_heap, &reason))
            return testing::AssertionFailure() << "check failed: " << (reason ? reason : "(no reason)");
        std::uint64_t total = Vell::MemoryHeap::GetAllocatedSize(m_heap) + Vell::MemoryHeap::GetFreeSize(m_heap);
        for (const Vell::MemoryPool* pool : {&m_heap->smallPool, &m_heap->commonPool})
            total += 8ull * pool->usedCount + 4ull * pool->fillerCount;
        total += Vell::MemoryHeap::HeaderSize() + (m_heap->smallPool.origin ? 8 : 4);
        if (total != m_heap->heapSize)
            return testing::AssertionFailure() << "sizes add up to " << total << ", heap is " << m_heap->heapSize;
        return testing::AssertionSuccess();
    }

private:
    std::uint32_t m_size;
    char* m_base = nullptr;
    Vell::MemoryArena m_arena;
    Vell::MemoryHeap* m_heap = nullptr;
};
