// The C heap as the stand-in sets it up for the driver: the free top that a frame's binning leaves
// stays for the next frame, and what a closed view or freed textures leave free goes back.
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

struct Closing {
    const char* name;
    // The view's present parameters, for what a view makes.
    void (*close)(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS* view);
};

void CloseSwapChain(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS* view)
{
    IDirect3DSwapChain8* swapChain = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(view, &swapChain), D3D_OK);
    swapChain->Release();
}

// Three 4 MiB textures: more than the 8 MiB after which freed textures give memory back.
void CloseTextures(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS*)
{
    std::vector<IDirect3DTexture8*> textures;
    for (int i = 0; i < 3; ++i) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        textures.push_back(texture);
    }
    for (IDirect3DTexture8* texture : textures)
        texture->Release();
}

// Test that closing a view (its swap chain) or freeing a level's textures gives back the free
// pages of the heap, also those below blocks still in use, which the heap alone keeps.
TEST_F(D3D8DriverHeap, ClosingGivesTheFreePagesBack)
{
    VELL_SKIP_WITHOUT_GLIBC_HEAP();
    const Closing closings[] = {{"a swap chain", CloseSwapChain}, {"textures", CloseTextures}};
    CreateDevice(8, 8);
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.name);
        std::vector<void*> blocks = TouchedBlocks();
        void* pinned = std::malloc(kBlockBytes); // above the blocks: the heap's top cannot shrink past it
        std::memset(pinned, 1, kBlockBytes);
        FreeAll(blocks);
        const double before = ResidentMiB();
        D3DPRESENT_PARAMETERS view = Parameters(64, 64, D3DFMT_X8R8G8B8, kViewWindow);
        closing.close(m_device, &view);
        EXPECT_LE(ResidentMiB(), before - kBlocksMiB * 0.75);
        std::free(pinned);
    }
}

} // namespace
