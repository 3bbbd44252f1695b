// What the driver keeps after frames that change texture every few triangles, as a zoomed-out
// level does: llvmpipe stores every draw's state in its scenes and keeps each scene it had to
// make, with its memory, for as long as the device lives; the stand-in must not let its drawing
// run so far ahead of the rasteriser that new scenes are needed.
#include "D3D8TestSupport.h"
#include "SanitizerTestSupport.h"

#include <malloc.h>
#include <sched.h>

#include <vector>

namespace {

using namespace D3D8Testing;
using D3D8DrawPacing = D3D8Test;

constexpr int kSide = 300; // quads per row and column: 90,000 draws a frame
constexpr int kFrames = 3;
// llvmpipe's largest scene; a frame drawn at the rasteriser's pace needs about two.
constexpr double kSceneMiB = 36.0;

double HeapInUseMiB()
{
    return static_cast<double>(::mallinfo2().uordblks) / 1048576.0;
}

// The cores this process may run on.
int UsableCores()
{
    cpu_set_t cores;
    return ::sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

// Test that frames of one texture change per quad leave at most two scenes' worth of memory in
// the C heap once presented (drawn without pacing, on two to six cores, the driver kept 78 to
// 114 MiB; paced, 57).
TEST_F(D3D8DrawPacing, FramesOfManyTextureChangesLeaveTheDriverLittleMemory)
{
    VELL_SKIP_WITHOUT_GLIBC_HEAP();
    if (UsableCores() < 2)
        GTEST_SKIP() << "on one core the rasteriser never falls behind the drawing, paced or not, so nothing "
                        "here could show a fault";
    CreateDevice(1280, 720);
    const std::vector<DWORD> texels(16 * 16, 0xFF808080u);
    IDirect3DTexture8* textures[2] = {MakeTexture(16, 16, texels), MakeTexture(16, 16, texels)};
    ASSERT_TRUE(textures[0] && textures[1]);
    D3D8SetPresenter(kGameWindow, [](void*, const void*, UINT, UINT, UINT) {}, nullptr);
    SetPixelOrtho();
    ASSERT_EQ(m_device->SetVertexShader(kTexturedFvf), D3D_OK);
    const double before = HeapInUseMiB();
    const float cell = 720.0f / kSide;
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float x1 = static_cast<float>(x) * cell, y1 = static_cast<float>(y) * cell;
                const float x2 = x1 + cell, y2 = y1 + cell;
                const TexturedVertex quad[4] = {{x1, y1, 0, 0xFFFFFFFFu, 0, 0},
                                                {x2, y1, 0, 0xFFFFFFFFu, 1, 0},
                                                {x2, y2, 0, 0xFFFFFFFFu, 1, 1},
                                                {x1, y2, 0, 0xFFFFFFFFu, 0, 1}};
                m_device->SetTexture(0, textures[(x + y) & 1]);
                m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(TexturedVertex));
            }
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    EXPECT_LT(HeapInUseMiB() - before, 2 * kSceneMiB);
    // The frames still came out: the last quad is the texture's grey.
    EXPECT_TRUE(NearColour(ReadBackBuffer()[719 * 1280 + 719], 0xFF808080u));
    m_device->SetTexture(0, nullptr);
    textures[0]->Release();
    textures[1]->Release();
}

} // namespace
