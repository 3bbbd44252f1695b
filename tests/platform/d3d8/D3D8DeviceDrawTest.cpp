#include "D3D8TestSupport.h"

namespace {

using namespace D3D8Testing;

class D3D8Draw : public D3D8Test {
protected:
    void SetUp() override
    {
        D3D8Test::SetUp();
        if (!m_d3d)
            return;
        CreateDevice(8, 8);
        SetPixelOrtho();
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    }

    std::vector<DWORD> EndAndRead()
    {
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        return ReadBackBuffer();
    }
};

// Test that the engine's half-pixel orthographic projection covers whole pixels: a rectangle
// from (1, 1) to (3, 3) fills exactly pixels 1 and 2 in each direction.
TEST_F(D3D8Draw, HalfPixelOrthoCoversWholePixels)
{
    FillRect(1, 1, 3, 3, 0xFFFF0000);
    std::vector<DWORD> pixels = EndAndRead();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(pixels[y * 8 + x], inside ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
        }
}

// Test that with the half-pixel offset every pixel samples its texel's centre, so even linear
// filtering reproduces a texture drawn 1:1 exactly (without the offset it would blend texels).
TEST_F(D3D8Draw, TexelsMapOneToOneUnderLinearFiltering)
{
    std::vector<DWORD> texels(16);
    for (DWORD i = 0; i < 16; ++i)
        texels[i] = 0xFF000000 | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 7);
    IDirect3DTexture8* texture = MakeTexture(4, 4, texels);
    DrawTexturedRect(texture, 2, 2, 6, 6, 0xFFFFFFFF);
    std::vector<DWORD> pixels = EndAndRead();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[(y + 2) * 8 + x + 2], texels[y * 4 + x]) << x << "," << y;
    texture->Release();
}

// Test the three primitive kinds the engine draws; every triangle of a fan or strip counts.
TEST_F(D3D8Draw, FansStripsAndLineStrips)
{
    // A strip of 4 triangles: a 4 x 2 band.
    const ColourVertex strip[6] = {{0, 0, 0, 0xFF00FF00}, {0, 2, 0, 0xFF00FF00}, {2, 0, 0, 0xFF00FF00},
                                   {2, 2, 0, 0xFF00FF00}, {4, 0, 0, 0xFF00FF00}, {4, 2, 0, 0xFF00FF00}};
    // A fan of 3 triangles: a 2 x 2 square split around a corner.
    const ColourVertex fan[5] = {{4, 4, 0, 0xFF0000FF}, {6, 4, 0, 0xFF0000FF}, {6, 5, 0, 0xFF0000FF},
                                 {6, 6, 0, 0xFF0000FF}, {4, 6, 0, 0xFF0000FF}};
    // Two horizontal lines through pixel centres of row 7, then back along row 7.
    const ColourVertex line[3] = {{0, 7.5f, 0, 0xFFFFFFFF}, {3, 7.5f, 0, 0xFFFFFFFF}, {0.5f, 7.5f, 0, 0xFFFFFFFF}};
    ASSERT_EQ(m_device->SetVertexShader(kColourFvf), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, strip, sizeof(ColourVertex)), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 3, fan, sizeof(ColourVertex)), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, line, sizeof(ColourVertex)), D3D_OK);
    std::vector<DWORD> pixels = EndAndRead();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 8 + x], 0xFF00FF00u) << x << "," << y;
    EXPECT_EQ(pixels[0 * 8 + 4], 0xFF000000u);
    for (int y = 4; y < 6; ++y)
        for (int x = 4; x < 6; ++x)
            EXPECT_EQ(pixels[y * 8 + x], 0xFF0000FFu) << x << "," << y;
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(pixels[7 * 8 + x], 0xFFFFFFFFu) << x;
    EXPECT_EQ(pixels[6 * 8 + 1], 0xFF000000u);
    EXPECT_EQ(pixels[7 * 8 + 4], 0xFF000000u);
}

// Test Direct3D's rule that Clear touches only the viewport (and the rectangles inside it).
TEST_F(D3D8Draw, ClearStaysInsideTheViewport)
{
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    D3DVIEWPORT8 viewport = {2, 1, 4, 3, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    const D3DRECT rect = {0, 0, 3, 8}; // reaches past the viewport on three sides
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    // No depth or stencil surface exists.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    std::vector<DWORD> pixels = ReadBackBuffer();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            DWORD expected = 0xFF000000;
            if (x >= 2 && x < 6 && y >= 1 && y < 4)
                expected = x < 3 ? 0xFFFF0000 : 0xFF00FF00;
            EXPECT_EQ(pixels[y * 8 + x], expected) << x << "," << y;
        }
}

// Test that drawing outside the viewport is clipped and that the projection follows the
// viewport (the engine sets the viewport, then its view rectangle).
TEST_F(D3D8Draw, ViewportPlacesAndClipsTheDrawing)
{
    D3DVIEWPORT8 viewport = {4, 4, 4, 4, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    SetOrtho(0, 0, 4, 4);
    FillRect(-10, -10, 2, 2, 0xFFFFFF00);
    std::vector<DWORD> pixels = EndAndRead();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 4 && x < 6 && y >= 4 && y < 6;
            EXPECT_EQ(pixels[y * 8 + x], inside ? 0xFFFFFF00u : 0xFF000000u) << x << "," << y;
        }
}

// Test that an X8 back buffer reads alpha as 1 and blends with a destination alpha of 1.
TEST_F(D3D8Draw, X8BackBufferAlphaIsOne)
{
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00336699, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    FillRect(0, 0, 2, 2, 0xFFFFFFFF);
    std::vector<DWORD> pixels = EndAndRead();
    EXPECT_EQ(pixels[0], 0xFF336699u); // source x 0 + destination x 1
    EXPECT_EQ(pixels[7 * 8 + 7], 0xFF336699u);
}

// Test the texture-stage setups of the engine's combine modes, with the default texture factor
// (opaque white) selecting BLENDFACTORALPHA's first argument.
TEST_F(D3D8Draw, CombineModesWithTheDefaultTextureFactor)
{
    IDirect3DTexture8* texture = MakeTexture(1, 1, {0x80204060});
    struct Mode {
        const char* name;
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        DWORD expected; // drawn with vertex colour 0xC0FF8040 onto opaque black, without blending
    };
    const Mode modes[] = {
        // colour and alpha = texture x vertex colour
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         0x60202018},
        // colour = vertex colour, alpha = texture alpha x vertex alpha
        {"silhouette", D3DTOP_BLENDFACTORALPHA, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTA_DIFFUSE, 0x60FF8040},
        // colour = texture x vertex colour, alpha = vertex alpha
        {"opaque", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_BLENDFACTORALPHA, D3DTA_DIFFUSE,
         D3DTA_TEXTURE, 0xC0202018},
    };
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(1, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* targetSurface = nullptr;
    target->GetSurfaceLevel(0, &targetSurface);
    IDirect3DSurface8* readable = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(1, 1, D3DFMT_A8R8G8B8, &readable), D3D_OK);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (const Mode& mode : modes) {
        // Into an A8R8G8B8 target so that the alpha the stages produce can be read.
        ASSERT_EQ(m_device->SetRenderTarget(targetSurface, nullptr), D3D_OK);
        SetPixelOrtho();
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, mode.colorOp);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, mode.colorArg1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, mode.colorArg2);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, mode.alphaOp);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, mode.alphaArg1);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, mode.alphaArg2);
        DrawTexturedRect(texture, 0, 0, 1, 1, 0xC0FF8040);
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(readable, nullptr, nullptr, targetSurface, nullptr, nullptr,
                                             D3DX_FILTER_NONE, 0),
                  D3D_OK);
        EXPECT_TRUE(NearColour(ReadSurface(readable)[0], mode.expected)) << mode.name;
    }
    // Another factor alpha moves BLENDFACTORALPHA towards its second argument.
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x00FFFFFF);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    DrawTexturedRect(texture, 0, 0, 1, 1, 0xC0FF8040);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(readable, nullptr, nullptr, targetSurface, nullptr, nullptr,
                                         D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_TRUE(NearColour(ReadSurface(readable)[0], 0x00204060));
    readable->Release();
    targetSurface->Release();
    target->Release();
    texture->Release();
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
}

// Test that a stage without a texture reads opaque white, so the engine's untextured draws
// (stage 0 left at MODULATE of texture and diffuse) show the vertex colour.
TEST_F(D3D8Draw, StageWithoutTextureReadsWhite)
{
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    FillRect(0, 0, 8, 8, 0xFF123456);
    EXPECT_EQ(EndAndRead()[3 * 8 + 3], 0xFF123456u);
}

// Test clamp addressing and linear filtering: a red-blue texture stretched over 8 pixels with
// coordinates beyond 0..1 keeps its edge colours outside and blends in between.
TEST_F(D3D8Draw, ClampAddressingAndLinearFiltering)
{
    IDirect3DTexture8* texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF0000FF});
    // u runs from -0.5 to 1.5 over 8 pixels: pixel i samples u = (i + 0.5) / 4 - 0.5.
    DrawTexturedRect(texture, 0, 0, 8, 8, 0xFFFFFFFF, -0.5f, 0, 1.5f, 1);
    std::vector<DWORD> pixels = EndAndRead();
    EXPECT_EQ(pixels[0], 0xFFFF0000u); // clamped at the left texel
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    EXPECT_EQ(pixels[2], 0xFFFF0000u); // u = 0.125: still before the first texel's centre
    EXPECT_TRUE(NearColour(pixels[4], 0xFF4000BF, 3)); // u = 0.625: a quarter red, three quarters blue
    EXPECT_EQ(pixels[6], 0xFF0000FFu);
    EXPECT_EQ(pixels[7], 0xFF0000FFu); // clamped at the right texel
    texture->Release();
}

// Test the masked fan's two-texture format (0x242: position, colour, two coordinate pairs)
// with the engine's Masked stage setup: colour and alpha = texture x vertex colour x mask.
TEST_F(D3D8Draw, MaskedFanUsesBothTextureStages)
{
    IDirect3DTexture8* texture = MakeTexture(1, 1, {0xFFFF8000});
    IDirect3DTexture8* mask = MakeTexture(2, 1, {0xFFFFFFFF, 0x00000000});
    m_device->SetTexture(0, texture);
    m_device->SetTexture(1, mask);
    m_device->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    const MaskedVertex fan[4] = {{0, 0, 0, 0xFF808080, 0, 0, 0, 0},
                                 {8, 0, 0, 0xFF808080, 1, 0, 1, 0},
                                 {8, 8, 0, 0xFF808080, 1, 1, 1, 1},
                                 {0, 8, 0, 0xFF808080, 0, 1, 0, 1}};
    ASSERT_EQ(m_device->SetVertexShader(kMaskedFvf), D3D_OK);
    // The format value that would declare three coordinate sets is not a vertex format here.
    EXPECT_EQ(m_device->SetVertexShader(0x342), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(MaskedVertex)), D3D_OK);
    std::vector<DWORD> pixels = EndAndRead();
    EXPECT_TRUE(NearColour(pixels[2 * 8 + 1], 0xFF804000)); // left half: mask opaque white
    EXPECT_EQ(pixels[2 * 8 + 6], 0xFF000000u);              // right half: mask transparent
    texture->Release();
    mask->Release();
}

// Test the blend factors the engine's blend modes use (here: Alpha and Add).
TEST_F(D3D8Draw, BlendFactors)
{
    FillRect(0, 0, 8, 8, 0xFF204080);
    FillRect(0, 0, 4, 8, 0x80FFFFFF); // SRCALPHA / INVSRCALPHA
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    FillRect(4, 0, 8, 8, 0x80404040); // SRCALPHA / ONE
    std::vector<DWORD> pixels = EndAndRead();
    EXPECT_TRUE(NearColour(pixels[0], 0xFF8F9FBF));
    EXPECT_TRUE(NearColour(pixels[7], 0xFF4060A0));
}

// Test culling: triangles turning clockwise on the screen go with D3DCULL_CW, the others with
// D3DCULL_CCW (Direct3D's default), none with D3DCULL_NONE.
TEST_F(D3D8Draw, CullModes)
{
    const ColourVertex clockwise[3] = {{0, 0, 0, 0xFFFFFFFF}, {8, 0, 0, 0xFFFFFFFF}, {0, 8, 0, 0xFFFFFFFF}};
    const ColourVertex counterClockwise[3] = {{8, 8, 0, 0xFFFF0000}, {8, 0, 0, 0xFFFF0000}, {0, 8, 0, 0xFFFF0000}};
    m_device->SetVertexShader(kColourFvf);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, clockwise, sizeof(ColourVertex));
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, counterClockwise, sizeof(ColourVertex));
    std::vector<DWORD> pixels = EndAndRead();
    EXPECT_EQ(pixels[1 * 8 + 1], 0xFF000000u);
    EXPECT_EQ(pixels[6 * 8 + 6], 0xFFFF0000u);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, clockwise, sizeof(ColourVertex));
    pixels = EndAndRead();
    EXPECT_EQ(pixels[1 * 8 + 1], 0xFFFFFFFFu);
}

// Test that consecutive draws sharing their state become one OpenGL draw, that transforms do
// not split a batch, and that a texture or state change does.
TEST_F(D3D8Draw, ConsecutiveDrawsWithSharedStateAreBatched)
{
    IDirect3DTexture8* first = MakeTexture(1, 1, {0xFFFF0000});
    IDirect3DTexture8* second = MakeTexture(1, 1, {0xFF00FF00});
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    UINT before = D3D8GetBatchCount(m_device);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    for (int i = 0; i < 100; ++i) {
        world._41 = static_cast<float>(i % 8);
        m_device->SetTransform(D3DTS_WORLD, &world);
        DrawTexturedRect(first, 0, 0, 1, 1, 0xFFFFFFFF);
    }
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(D3D8GetBatchCount(m_device) - before, 1u);

    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    D3DXMatrixIdentity(&world);
    m_device->SetTransform(D3DTS_WORLD, &world);
    DrawTexturedRect(first, 0, 2, 1, 3, 0xFFFFFFFF);
    DrawTexturedRect(second, 1, 2, 2, 3, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    DrawTexturedRect(second, 2, 2, 3, 3, 0xFFFFFFFF);
    std::vector<DWORD> pixels = EndAndRead();
    EXPECT_EQ(D3D8GetBatchCount(m_device) - before, 4u);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(pixels[x], 0xFFFF0000u) << x; // every translated copy was drawn
    EXPECT_EQ(pixels[2 * 8 + 0], 0xFFFF0000u);
    EXPECT_EQ(pixels[2 * 8 + 1], 0xFF00FF00u);
    EXPECT_EQ(pixels[2 * 8 + 2], 0xFF00FF00u);
    first->Release();
    second->Release();
}

// Test that draws wholly beyond one side of the view are left out, with no OpenGL draw even where
// a texture change between them would end a batch, while a rectangle larger than the view (every
// corner outside, on no one side) and one across an edge are drawn.
TEST_F(D3D8Draw, DrawsBeyondOneSideOfTheViewAreLeftOut)
{
    IDirect3DTexture8* first = MakeTexture(1, 1, {0xFFFF0000});
    IDirect3DTexture8* second = MakeTexture(1, 1, {0xFF00FF00});
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    const UINT before = D3D8GetBatchCount(m_device);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    const float outside[][4] = {{-5, 0, -1, 8}, {9, 0, 12, 8}, {0, -4, 8, -1}, {0, 9, 8, 12}, {-3, -3, -1, -1}};
    int turn = 0;
    for (const auto& rect : outside)
        DrawTexturedRect(turn++ % 2 ? first : second, rect[0], rect[1], rect[2], rect[3], 0xFFFFFFFF);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(D3D8GetBatchCount(m_device) - before, 0u);

    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    DrawTexturedRect(first, -4, -4, 12, 12, 0xFFFFFFFF);
    DrawTexturedRect(second, 6, 6, 10, 10, 0xFFFFFFFF);
    std::vector<DWORD> pixels = EndAndRead();
    EXPECT_EQ(D3D8GetBatchCount(m_device) - before, 2u);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[5 * 8 + 5], 0xFFFF0000u);
    EXPECT_EQ(pixels[7 * 8 + 7], 0xFF00FF00u);
    first->Release();
    second->Release();
}

// Test the calls the engine relies on failing: drawing outside a scene, unknown formats,
// too few bytes per vertex, nested scenes.
TEST_F(D3D8Draw, InvalidDrawsAreRefused)
{
    const ColourVertex quad[4] = {};
    m_device->SetVertexShader(kColourFvf);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, 12), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 0, quad, sizeof(ColourVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetTexture(2, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, 11), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ColourVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
}

} // namespace
