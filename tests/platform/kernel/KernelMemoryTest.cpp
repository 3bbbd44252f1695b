#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/mman.h>

namespace {

TEST(KernelMemory, ReserveThenCommitPagesThatReadAsZero)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    ASSERT_GE(info.dwPageSize, 4096u);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);

    const SIZE_T size = 64 * 1024 * 1024;
    auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    // Commit a range that starts inside a page: the whole pages around it become usable.
    ASSERT_NE(VirtualAlloc(base + 100, 10000, MEM_COMMIT, PAGE_READWRITE), nullptr);
    for (SIZE_T i = 0; i < 12000; ++i)
        ASSERT_EQ(base[i], 0);
    std::memset(base, 0xAB, 10100);
    EXPECT_EQ(base[10099], 0xAB);

    ASSERT_TRUE(VirtualFree(base, info.dwPageSize * 4, MEM_DECOMMIT));
    ASSERT_NE(VirtualAlloc(base, 100, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(base[0], 0); // decommitted pages come back zeroed
    EXPECT_TRUE(VirtualFree(base, size, MEM_RELEASE));
}

// What the heaps rely on when they give a freed span back: the pages wholly inside the range are
// dropped from the resident set and read as zero, still committed; the bytes around them, on
// pages the range only partly covers, keep their contents.
TEST(KernelMemory, ResetDropsOnlyWholePagesAndKeepsThemCommitted)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const SIZE_T page = info.dwPageSize;
    const SIZE_T size = 64 * page;
    auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    std::memset(base, 0xCD, size);
    unsigned char resident[64];
    ASSERT_EQ(::mincore(base, size, resident), 0);
    for (unsigned char flag : resident)
        ASSERT_TRUE(flag & 1);

    // From the middle of page 1 to the middle of page 9: pages 2 to 8 go.
    ASSERT_EQ(VirtualAlloc(base + page + page / 2, 8 * page, MEM_RESET, PAGE_READWRITE), base + page + page / 2);
    ASSERT_EQ(::mincore(base, size, resident), 0);
    for (SIZE_T i = 0; i < 64; ++i)
        EXPECT_EQ((resident[i] & 1) != 0, i < 2 || i > 8) << "page " << i;
    EXPECT_EQ(base[page + page / 2], 0xCD);
    EXPECT_EQ(base[9 * page + page / 2 - 1], 0xCD);
    EXPECT_EQ(base[2 * page], 0);
    base[5 * page] = 1; // still committed: writable without a new commit
    EXPECT_EQ(base[5 * page], 1);

    // A range inside one page drops nothing; no address is refused.
    EXPECT_EQ(VirtualAlloc(base + 20 * page + 8, page - 16, MEM_RESET, PAGE_READWRITE), base + 20 * page + 8);
    EXPECT_EQ(base[20 * page + 100], 0xCD);
    EXPECT_EQ(VirtualAlloc(nullptr, page, MEM_RESET, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(VirtualFree(base, size, MEM_RELEASE));
}

TEST(KernelMemory, BadRequestsFailWithAnError)
{
    EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_RESERVE, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
}

TEST(KernelTime, CounterCanBeReplacedForTests)
{
    KernelSetPerformanceCounterSource([] { return LONGLONG(1234); }, [] { return LONGLONG(1000); });
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(count.QuadPart, 1234);
    EXPECT_EQ(frequency.QuadPart, 1000);
    KernelSetPerformanceCounterSource(nullptr, nullptr);
    QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(frequency.QuadPart, 1000000000);
}

TEST(KernelDebug, ModuleFileNameIsThisExecutable)
{
    char path[512];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_NE(std::strstr(path, "kernel_tests"), nullptr);
    char tiny[4];
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tiny[3], 0);
}

} // namespace
