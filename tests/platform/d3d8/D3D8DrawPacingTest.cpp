// The stand-in holds its drawing back behind llvmpipe's rasteriser in frames that change texture
// every few triangles, as a zoomed-out level does: llvmpipe stores every draw's state in its
// scenes and keeps each scene it had to make, with its memory, for as long as the device lives, so
// drawing that runs far ahead leaves memory behind for good. What the driver then keeps depends on
// how far its rasteriser fell behind, which the machine's load decides; the fences and waits that
// bound it do not, so they are what is checked here. The memory itself is measured by
// renderer_bench (BM_DriverHeapAfterTextureChanges).
#include "D3D8TestSupport.h"

#include "D3D8DrawPacing.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

using namespace D3D8Testing;
using D3D8DrawPacing = D3D8Test;
using D3D8Impl::kPacedSpans;
using D3D8Impl::kPacingDraws;
using D3D8Impl::kPacingVertices;

struct PacedFrame {
    const char* name;
    int draws; // each its own OpenGL draw: the texture changes between any two
    int triangles; // a strip each
};

// The OpenGL vertices of one draw: a strip's triangles become a triangle list.
std::size_t VerticesPerDraw(const PacedFrame& frame)
{
    return 3 * static_cast<std::size_t>(frame.triangles);
}

// Test that a frame of texture changes is fenced span by span, a span ending after the draws or
// the vertices the pacing allows, whichever comes first, and that each span but the last was
// waited for until finished before the next was fenced (unpaced, three such frames of quads left
// llvmpipe 78 to 114 MiB of scenes on two to eight cores; paced, 57).
TEST_F(D3D8DrawPacing, AFrameOfTextureChangesIsFencedAndWaitedForSpanBySpan)
{
    const PacedFrame frames[] = {
        {"a texture change every quad, as a zoomed-out level draws", 90000, 2},
        {"a texture change every strip of 1,000 triangles", 2200, 1000},
    };
    const std::vector<DWORD> texels(16 * 16, 0xFF808080u);
    for (const PacedFrame& frame : frames) {
        SCOPED_TRACE(frame.name);
        // A device of its own: the spans of a frame before would carry over into this one.
        if (m_device) {
            m_device->Release();
            m_device = nullptr;
        }
        CreateDevice(1280, 720);
        IDirect3DTexture8* textures[2] = {MakeTexture(16, 16, texels), MakeTexture(16, 16, texels)};
        ASSERT_TRUE(textures[0] && textures[1]);
        D3D8SetPresenter(kGameWindow, [](void*, const void*, UINT, UINT, UINT) {}, nullptr);
        SetPixelOrtho();
        ASSERT_EQ(m_device->SetVertexShader(kTexturedFvf), D3D_OK);

        // The draws in a square grid over the left 720 x 720 pixels, each strip across its cell.
        int side = 1;
        while (side * side < frame.draws)
            ++side;
        const float cell = 720.0f / static_cast<float>(side);
        const int columns = frame.triangles / 2 + 1; // pairs of vertices along the strip
        std::vector<TexturedVertex> strip(static_cast<std::size_t>(frame.triangles) + 2);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        for (int draw = 0; draw < frame.draws; ++draw) {
            const float x1 = static_cast<float>(draw % side) * cell, y1 = static_cast<float>(draw / side) * cell;
            for (std::size_t k = 0; k < strip.size(); ++k) {
                const float along = static_cast<float>(k / 2) / static_cast<float>(columns - 1);
                const float down = static_cast<float>(k % 2);
                strip[k] = {x1 + along * cell, y1 + down * cell, 0, 0xFFFFFFFFu, along, down};
            }
            m_device->SetTexture(0, textures[draw & 1]);
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(frame.triangles), strip.data(),
                                                sizeof(TexturedVertex)),
                      D3D_OK);
        }
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_EQ(D3D8GetBatchCount(m_device), static_cast<UINT>(frame.draws));

        const std::size_t drawsPerSpan =
            std::min(kPacingDraws, (kPacingVertices + VerticesPerDraw(frame) - 1) / VerticesPerDraw(frame));
        const UINT spans = static_cast<UINT>(static_cast<std::size_t>(frame.draws) / drawsPerSpan);
        EXPECT_EQ(D3D8GetFencedSpanCount(m_device), spans);
        EXPECT_EQ(D3D8GetAwaitedSpanCount(m_device), spans - kPacedSpans);
        // Held back, the frame still came out: the last draw's cell is the texture's grey.
        const int last = frame.draws - 1;
        const int x = static_cast<int>((static_cast<float>(last % side) + 0.5f) * cell);
        const int y = static_cast<int>((static_cast<float>(last / side) + 0.5f) * cell);
        EXPECT_TRUE(NearColour(ReadBackBuffer()[static_cast<std::size_t>(y) * 1280 + x], 0xFF808080u));

        m_device->SetTexture(0, nullptr);
        textures[0]->Release();
        textures[1]->Release();
    }
}

} // namespace
