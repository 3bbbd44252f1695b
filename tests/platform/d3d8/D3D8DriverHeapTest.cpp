// The C heap as the stand-in sets it up for the driver: the free top that a frame's binning leaves
// stays for the next frame, also across a resize or a reset, and what a closed view or freed
// textures leave free goes back.
#include "D3D8TestSupport.h"
#include "SanitizerTestSupport.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace D3D8Testing;

// What llvmpipe bins a frame in: blocks of 64 KiB, 48 MiB of them.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kBlocks = 768;
constexpr double kBlocksMiB = kBlockBytes * kBlocks / 1048576.0;

double ResidentMiB()
{
    long pages = 0, resident = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The blocks, each written so that its pages are resident.
std::vector<void*> TouchedBlocks()
{
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kBlockBytes));
        std::memset(blocks.back(), 1, kBlockBytes);
    }
    return blocks;
}

void FreeAll(std::vector<void*>& blocks)
{
    for (void* block : blocks)
        std::free(block);
    blocks.clear();
}

using D3D8DriverHeap = D3D8Test;

// Test that the blocks a frame frees at the top of the heap stay there for the next frame: given
// back and taken again, each of their pages would cost a fault while drawing.
TEST_F(D3D8DriverHeap, TheFreeTopOfAFrameStaysForTheNext)
{
    VELL_SKIP_WITHOUT_GLIBC_HEAP();
    CreateDevice(8, 8);
    std::vector<void*> blocks = TouchedBlocks();
    FreeAll(blocks);
    // Some blocks may have come from holes that earlier frees left lower in the heap.
    EXPECT_GE(static_cast<double>(::mallinfo2().keepcost) / 1048576.0, kBlocksMiB * 0.75);
}

// What goes and whether the heap's free pages go back with it (the view's present parameters given
// for what a view makes).
struct Release {
    const char* name;
    void (*release)(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS* view);
    bool givesBack;
};

IDirect3DSwapChain8* MakeSwapChain(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS* view)
{
    IDirect3DSwapChain8* swapChain = nullptr;
    EXPECT_EQ(device->CreateAdditionalSwapChain(view, &swapChain), D3D_OK);
    return swapChain;
}

void IgnoreFrame(void*, const void*, UINT, UINT, UINT) {}

// A view closing: the editor's window removes its presenter, then releases its swap chain.
void CloseView(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS* view)
{
    D3D8SetPresenter(kViewWindow, IgnoreFrame, nullptr);
    IDirect3DSwapChain8* swapChain = MakeSwapChain(device, view);
    D3D8SetPresenter(kViewWindow, nullptr, nullptr);
    if (swapChain)
        swapChain->Release();
}

// A window that never had a presenter (headless).
void ReleaseHeadlessSwapChain(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS* view)
{
    if (IDirect3DSwapChain8* swapChain = MakeSwapChain(device, view))
        swapChain->Release();
}

// A view resized, or the device reset: its swap chain released and made again while the window
// still presents.
void RemakeSwapChain(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS* view)
{
    D3D8SetPresenter(kViewWindow, IgnoreFrame, nullptr);
    for (int i = 0; i < 3; ++i)
        if (IDirect3DSwapChain8* swapChain = MakeSwapChain(device, view))
            swapChain->Release();
    D3D8SetPresenter(kViewWindow, nullptr, nullptr);
}

// Three 4 MiB textures of the pool: more than the 8 MiB after which freed textures give memory back.
void ReleaseTextures(IDirect3DDevice8* device, D3DPOOL pool)
{
    std::vector<IDirect3DTexture8*> textures;
    for (int i = 0; i < 3; ++i) {
        IDirect3DTexture8* texture = nullptr;
        const DWORD usage = pool == D3DPOOL_DEFAULT ? D3DUSAGE_RENDERTARGET : 0;
        ASSERT_EQ(device->CreateTexture(1024, 1024, 1, usage, D3DFMT_A8R8G8B8, pool, &texture), D3D_OK);
        textures.push_back(texture);
    }
    for (IDirect3DTexture8* texture : textures)
        texture->Release();
}

// A level's textures going.
void ReleaseManagedTextures(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS*)
{
    ReleaseTextures(device, D3DPOOL_MANAGED);
}

// Render targets, which a device reset releases and the engine makes again at once.
void ReleaseRenderTargets(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS*)
{
    ReleaseTextures(device, D3DPOOL_DEFAULT);
}

// Test that a view closing (its swap chain released after its window's presenter) or a level's
// textures going give back the free pages of the heap, also those below blocks still in use, which
// the heap alone keeps; and that a swap chain made anew for a window that still presents (a
// resize, a reset) or render targets released keep them, for the next frames to bin in.
TEST_F(D3D8DriverHeap, OnlyAClosedViewOrTexturesGoneGiveTheFreePagesBack)
{
    VELL_SKIP_WITHOUT_GLIBC_HEAP();
    const Release releases[] = {{"a view closed", CloseView, true},
                                {"a swap chain without a presenter", ReleaseHeadlessSwapChain, true},
                                {"managed textures", ReleaseManagedTextures, true},
                                {"a swap chain remade for a presenting window", RemakeSwapChain, false},
                                {"render targets", ReleaseRenderTargets, false}};
    CreateDevice(8, 8);
    for (const Release& release : releases) {
        SCOPED_TRACE(release.name);
        std::vector<void*> blocks = TouchedBlocks();
        void* pinned = std::malloc(kBlockBytes); // above the blocks: the heap's top cannot shrink past it
        std::memset(pinned, 1, kBlockBytes);
        FreeAll(blocks);
        const double before = ResidentMiB();
        D3DPRESENT_PARAMETERS view = Parameters(64, 64, D3DFMT_X8R8G8B8, kViewWindow);
        release.release(m_device, &view);
        if (release.givesBack)
            EXPECT_LE(ResidentMiB(), before - kBlocksMiB * 0.75);
        else
            EXPECT_GE(ResidentMiB(), before - kBlocksMiB * 0.25);
        std::free(pinned);
        // What is kept stays out of the next case's way.
        ::malloc_trim(0);
    }
}

} // namespace
