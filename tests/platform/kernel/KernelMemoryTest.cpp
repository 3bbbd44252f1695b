#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <cstring>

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
