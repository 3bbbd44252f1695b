#include "ChildProcess.h"
#include "EglTestSupport.h"
#include "MemoryArena.h"
#include "MemoryHeap.h"
#include "MemoryManager.h"
#include "SanitizerTestSupport.h"

#include <D3D8.h>
#include <Win32Kernel.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <regex>
#include <string>
#include <vector>

namespace {

using Vell::MemoryHeap;
using Vell::MemoryManager;

bool InArena(const void* pointer)
{
    const Vell::MemoryArena& arena = MemoryManager::GetArena();
    auto p = static_cast<const char*>(pointer);
    return p >= arena.GetBase() && p < arena.GetEnd();
}

bool IsAligned(const void* pointer, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % alignment == 0;
}

// Bytes the C library has mapped for its large blocks: a block over its largest mapping
// threshold (32 MiB) is always one mapping of its own, so this shows whether such a block was
// really given back. The block is never touched: its pages cost nothing.
constexpr std::size_t kLarge = 48u << 20;
std::size_t CLibraryMappedBytes()
{
    return ::mallinfo2().hblkhd;
}

// Test that inside a foreign-code scope every form of operator new serves blocks of the C library
// (outside the arena, aligned as asked, heap "Common" untouched) and that every form of delete
// gives them back to it.
TEST(MemoryOperators, ForeignCodeAllocatesFromTheCLibrary)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    MemoryHeap* common = MemoryManager::GetCurrentHeap();
    ASSERT_STREQ(common->name, "Common");
    std::size_t usedBefore = MemoryManager::GetHeapAllocateSize(common);
    std::size_t mappedBefore = CLibraryMappedBytes();
    {
        KernelForeignCodeScope driver;
        struct Block {
            void* pointer;
            std::size_t written; // what the test writes of it
            std::size_t alignment;
        } blocks[] = {
            {::operator new(0), 1, 16},
            {::operator new(24), 24, 16},
            {::operator new[](100), 100, 16},
            {::operator new(40, std::nothrow), 40, 16},
            {::operator new[](40, std::nothrow), 40, 16},
            {::operator new(100, std::align_val_t(64)), 100, 64},
            {::operator new[](1, std::align_val_t(4096)), 1, 4096},
            {::operator new(24, std::align_val_t(32), std::nothrow), 24, 32},
            {::operator new(kLarge), 1, 16},
        };
        EXPECT_GE(CLibraryMappedBytes(), mappedBefore + kLarge);
        for (std::size_t i = 0; i < std::size(blocks); ++i) {
            const Block& block = blocks[i];
            ASSERT_NE(block.pointer, nullptr) << i;
            EXPECT_FALSE(InArena(block.pointer)) << i;
            EXPECT_TRUE(IsAligned(block.pointer, block.alignment)) << i;
            std::memset(block.pointer, 0xAB, block.written);
        }
        EXPECT_EQ(MemoryManager::GetHeapAllocateSize(common), usedBefore);

        ::operator delete(blocks[0].pointer);
        ::operator delete(blocks[1].pointer, std::size_t(24));
        ::operator delete[](blocks[2].pointer);
        ::operator delete(blocks[3].pointer, std::nothrow);
        ::operator delete[](blocks[4].pointer, std::size_t(40));
        ::operator delete(blocks[5].pointer, std::align_val_t(64));
        ::operator delete[](blocks[6].pointer, std::size_t(1), std::align_val_t(4096));
        ::operator delete(blocks[7].pointer, std::align_val_t(32), std::nothrow);
        ::operator delete(blocks[8].pointer);
    }
    EXPECT_EQ(CLibraryMappedBytes(), mappedBefore);
    EXPECT_EQ(MemoryManager::GetHeapAllocateSize(common), usedBefore);

    // Outside the scope operator new is the engine's again.
    auto* value = new int(3);
    EXPECT_TRUE(InArena(value));
    EXPECT_EQ(MemoryHeap::GetOwner(value), common);
    delete value;
}

// Test that a block is freed by the allocator it came from wherever it is deleted: blocks of the
// C library outside the scope, blocks of "Common" inside it, and a string begun in foreign code
// and grown and destroyed outside it (its buffers change hands on the way).
TEST(MemoryOperators, BlocksAreFreedWhereverTheyAreDeleted)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    MemoryHeap* common = MemoryManager::GetCurrentHeap();
    std::size_t usedBefore = MemoryManager::GetHeapAllocateSize(common);
    std::size_t mappedBefore = CLibraryMappedBytes();

    void* foreign;
    void* engine = ::operator new(64);
    std::string* text;
    {
        KernelForeignCodeScope driver;
        foreign = ::operator new(kLarge);
        text = new std::string(100, 'x');
        EXPECT_FALSE(InArena(text));
        ::operator delete(engine);
        EXPECT_EQ(MemoryManager::GetHeapAllocateSize(common), usedBefore);
    }
    EXPECT_GE(CLibraryMappedBytes(), mappedBefore + kLarge);
    ::operator delete(foreign, kLarge);
    EXPECT_EQ(CLibraryMappedBytes(), mappedBefore);

    text->append(1000, 'y');
    EXPECT_TRUE(InArena(text->data()));
    EXPECT_GT(MemoryManager::GetHeapAllocateSize(common), usedBefore);
    delete text;
    EXPECT_EQ(MemoryManager::GetHeapAllocateSize(common), usedBefore);
}

using MemoryOperatorsDeathTest = testing::Test;

// Test that deleting a pointer that neither allocator handed out still ends in the memory
// manager's report, in foreign code as well, rather than in the C library's.
TEST_F(MemoryOperatorsDeathTest, DeletingAPointerOfNeitherAllocatorIsFatal)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    for (bool inForeignCode : {false, true}) {
        auto body = [inForeignCode] {
            if (inForeignCode)
                KernelEnterForeignCode();
            alignas(16) static std::uint32_t fake[16] = {};
            fake[8] = 24 | MemoryHeap::kUsedBit; // a used block at fake + 8 ...
            fake[9] = 32;                        // ... of the "heap" at fake, whose self field is null
            void* volatile pointer = &fake[10];
            ::operator delete(pointer);
        };
        EXPECT_EXIT(body(), testing::ExitedWithCode(1), "line 37:\n  Heap handle is wrong or heap is corrupted")
            << inForeignCode;
    }
}

std::string SelfPath()
{
    char path[4096];
    DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

// Blocks in the final leak reports of a child that runs the given tests.
int ExitReportBlocks(const std::vector<std::string>& arguments, std::string* text)
{
    auto result = TestSupport::RunChild(SelfPath(), arguments, {}, 120);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    int blocks = 0;
    std::smatch match;
    std::regex leaks("memory leaks detected in heap \"[^\"]+\": total \\d+ bytes in (\\d+) block");
    for (auto at = result.err.cbegin(); std::regex_search(at, result.err.cend(), match, leaks); at = match.suffix().first)
        blocks += std::stoi(match[1]);
    *text = result.err;
    return blocks;
}

// Creates a device and uses what makes the driver allocate: contexts, textures, draws, clears,
// read-backs, a reset; then releases everything.
TEST(MemoryOperatorsExitChild, DISABLED_DrawsWithADevice)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d)
        VELL_SKIP_OR_FAIL_WITHOUT_EGL("no Direct3D", D3D8GetPlatformError());
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 32;
    parameters.BackBufferHeight = 32;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = reinterpret_cast<HWND>(0x1000);
    parameters.Windowed = TRUE;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
              D3D_OK);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, 0x80, static_cast<std::size_t>(locked.Pitch) * 8);
    texture->UnlockRect(0);

    struct Vertex {
        float x, y, z;
        DWORD colour;
        float u, v;
    } fan[] = {{-1, -1, 0.5f, 0xFFFF0000, 0, 0},
               {1, -1, 0.5f, 0xFF00FF00, 1, 0},
               {1, 1, 0.5f, 0xFF0000FF, 1, 1},
               {-1, 1, 0.5f, 0xFFFFFFFF, 0, 1}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
    device->BeginScene();
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Vertex));
    device->SetTexture(0, nullptr);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Vertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    backBuffer->UnlockRect();
    backBuffer->Release();
    texture->Release();
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
    device->Release();
    d3d->Release();
}

// Test that the graphics driver's allocations stay out of the engine's heaps: a program that draws
// with a device ends with the same final leak report as one that does nothing.
TEST(MemoryOperatorsExit, TheDriverLeavesNothingInTheLeakReport)
{
    VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW();
    std::string none, drawn;
    int baseline = ExitReportBlocks({"--gtest_filter=-*"}, &none);
    int blocks = ExitReportBlocks(
        {"--gtest_filter=MemoryOperatorsExitChild.DISABLED_DrawsWithADevice", "--gtest_also_run_disabled_tests"}, &drawn);
    EXPECT_EQ(blocks, baseline) << drawn;
}

} // namespace
