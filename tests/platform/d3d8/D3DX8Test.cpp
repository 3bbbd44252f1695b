#include "D3D8TestSupport.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace D3D8Testing;

struct Point {
    float x, y, z, w;
};

Point Transform(const D3DXMATRIX& m, float x, float y, float z)
{
    return {x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
            x * m._13 + y * m._23 + z * m._33 + m._43, x * m._14 + y * m._24 + z * m._34 + m._44};
}

void ExpectPoint(const Point& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x / p.w, x, 1e-5f);
    EXPECT_NEAR(p.y / p.w, y, 1e-5f);
    EXPECT_NEAR(p.z / p.w, z, 1e-5f);
}

// Test the right-handed orthographic off-centre projection: the box's corners go to the
// corners of Direct3D's clip volume (depth 0 at the near plane, 1 at the far one).
TEST(D3DX8Matrix, OrthoOffCenterRH)
{
    D3DXMATRIX m;
    D3DXMatrixOrthoOffCenterRH(&m, 10, 30, 100, 50, 0.5f, 4);
    ExpectPoint(Transform(m, 10, 100, -0.5f), -1, -1, 0);
    ExpectPoint(Transform(m, 30, 50, -4), 1, 1, 1);
    ExpectPoint(Transform(m, 20, 75, -2.25f), 0, 0, 0.5f);
}

// Test the right-handed perspective off-centre projection: the near rectangle fills the clip
// volume at depth 0, and the far plane is depth 1.
TEST(D3DX8Matrix, PerspectiveOffCenterRH)
{
    D3DXMATRIX m;
    D3DXMatrixPerspectiveOffCenterRH(&m, -2, 4, -1, 3, 1, 10);
    ExpectPoint(Transform(m, -2, -1, -1), -1, -1, 0);
    ExpectPoint(Transform(m, 4, 3, -1), 1, 1, 0);
    ExpectPoint(Transform(m, 40, 30, -10), 1, 1, 1);
    EXPECT_NEAR(Transform(m, 0, 0, -5).w, 5.0f, 1e-5f);
}

// Test the right-handed look-at view: the eye becomes the origin, the target lies down -z,
// up stays up.
TEST(D3DX8Matrix, LookAtRH)
{
    const D3DXVECTOR3 eye(1, 2, 3), at(1, 2, -7), up(0, 1, 0);
    D3DXMATRIX m;
    D3DXMatrixLookAtRH(&m, &eye, &at, &up);
    ExpectPoint(Transform(m, 1, 2, 3), 0, 0, 0);
    ExpectPoint(Transform(m, 1, 2, -7), 0, 0, -10);
    ExpectPoint(Transform(m, 1, 5, 3), 0, 3, 0);
    ExpectPoint(Transform(m, 2, 2, 3), 1, 0, 0);
}

// Test that multiplying applies the first matrix first, also when the result is an operand.
TEST(D3DX8Matrix, MultiplyAppliesTheFirstMatrixFirst)
{
    D3DXMATRIX scale, move, product;
    D3DXMatrixIdentity(&scale);
    D3DXMatrixIdentity(&move);
    scale._11 = 2;
    move._41 = 5;
    D3DXMatrixMultiply(&product, &scale, &move);
    ExpectPoint(Transform(product, 1, 0, 0), 7, 0, 0);
    D3DXMatrixMultiply(&scale, &move, &scale);
    ExpectPoint(Transform(scale, 1, 0, 0), 12, 0, 0);
}

class D3DX8Surface : public D3D8Test {
protected:
    void SetUp() override
    {
        D3D8Test::SetUp();
        if (m_d3d)
            CreateDevice(8, 8);
    }
};

// Test the engine's texture upload: a picture smaller than the surface lands unscaled in its
// top-left corner and the rest becomes transparent black (here 3 x 2 into 4 x 4, from a
// larger image's inner rectangle).
TEST_F(D3DX8Surface, PictureLandsInTheCornerOverTransparentBlack)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    std::vector<DWORD> image(16, 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image[y * 4 + x] = 0xFF000000 | static_cast<DWORD>(y * 4 + x);
    const RECT inner = {1, 1, 4, 3};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, image.data(), D3DFMT_A8R8G8B8, 16, nullptr,
                                        &inner, D3DX_FILTER_NONE, 0),
              D3D_OK);
    std::vector<DWORD> texels = ReadSurface(surface);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            DWORD expected = x < 3 && y < 2 ? 0xFF000000 | static_cast<DWORD>((y + 1) * 4 + x + 1) : 0;
            EXPECT_EQ(texels[y * 4 + x], expected) << x << "," << y;
        }
    surface->Release();
    texture->Release();
}

// Test conversions while loading: each source format arrives as the surface's format, and a
// picture larger than the destination rectangle is cut.
TEST_F(D3DX8Surface, ConvertsFormatsAndCutsOversizedPictures)
{
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(2, 2, D3DFMT_A8R8G8B8, &surface), D3D_OK);
    const BYTE rgb[3 * 3 * 3] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 9, 9, 9, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
    const RECT source = {0, 0, 3, 2};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, rgb, D3DFMT_R8G8B8, 9, nullptr, &source,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    std::vector<DWORD> texels = ReadSurface(surface);
    EXPECT_EQ(texels[0], 0xFF302010u);
    EXPECT_EQ(texels[1], 0xFF605040u);
    EXPECT_EQ(texels[2], 0xFF908070u); // the third column (9, 9, 9) was cut
    EXPECT_EQ(texels[3], 0xFFC0B0A0u);
    surface->Release();

    ASSERT_EQ(m_device->CreateImageSurface(2, 1, D3DFMT_A4R4G4B4, &surface), D3D_OK);
    const DWORD argb[2] = {0xFF00FF00, 0x80FF0000};
    const RECT pair = {0, 0, 2, 1};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, argb, D3DFMT_A8R8G8B8, 8, nullptr, &pair,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const WORD*>(locked.pBits)[0], 0xF0F0);
    EXPECT_EQ(static_cast<const WORD*>(locked.pBits)[1], 0x8F00);
    surface->UnlockRect();
    surface->Release();
}

// Test a DXT picture whose width is not a whole number of blocks (a small mip level): its
// texels keep their colours and the texels after it in the same block become transparent.
TEST_F(D3DX8Surface, DxtPictureWithPartialBlocks)
{
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(8, 4, D3DFMT_DXT5, &surface), D3D_OK);
    // One DXT5 block: opaque red everywhere (a0 = a1 = 255, colour red, indices 0).
    const BYTE block[16] = {255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const RECT picture = {0, 0, 2, 2};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, block, D3DFMT_DXT5, 16, nullptr, &picture,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    IDirect3DSurface8* readable = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(8, 4, D3DFMT_A8R8G8B8, &readable), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(readable, nullptr, nullptr, surface, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    std::vector<DWORD> texels = ReadSurface(readable);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(texels[y * 8 + x] >> 24, x < 2 && y < 2 ? 255u : 0u) << x << "," << y;
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    readable->Release();
    surface->Release();
}

// Test capturing the back buffer the way the engine does: copy it into an image surface with
// D3DXLoadSurfaceFromSurface and read that.
TEST_F(D3DX8Surface, CapturesTheBackBuffer)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00203040, 1.0f, 0);
    m_device->BeginScene();
    SetPixelOrtho();
    FillRect(6, 7, 8, 8, 0xFFFFFFFF);
    m_device->EndScene();
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* image = nullptr;
    m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    ASSERT_EQ(m_device->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &image), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, backBuffer, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    std::vector<DWORD> pixels = ReadSurface(image);
    EXPECT_EQ(pixels[0], 0xFF203040u);
    EXPECT_EQ(pixels[7 * 8 + 6], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[6 * 8 + 6], 0xFF203040u);

    // Loading into a target writes its pixels (point-scaled here).
    const DWORD two[2] = {0xFFFF0000, 0xFF00FF00};
    const RECT source = {0, 0, 2, 1};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(backBuffer, nullptr, nullptr, two, D3DFMT_A8R8G8B8, 8, nullptr, &source,
                                        D3DX_FILTER_POINT, 0),
              D3D_OK);
    pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[7 * 8 + 3], 0xFFFF0000u);
    EXPECT_EQ(pixels[0 * 8 + 4], 0xFF00FF00u);
    image->Release();
    backBuffer->Release();
}

// Test mip-level filtering: each level the 2 x 2 box average of the one before, in the
// texture's own format, starting below the given level.
TEST_F(D3DX8Surface, FilterTextureBuildsTheChain)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (int i = 0; i < 16; ++i) // checkerboard of black and white, alpha 255 and 0
        static_cast<DWORD*>(locked.pBits)[i] = ((i + i / 4) & 1) ? 0xFFFFFFFF : 0x00000000;
    texture->UnlockRect(0);
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    for (UINT level = 1; level < 3; ++level) {
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_TRUE(NearColour(static_cast<const DWORD*>(locked.pBits)[0], 0x80808080, 1)) << level;
        texture->UnlockRect(level);
    }
    EXPECT_EQ(D3DXFilterTexture(texture, nullptr, 3, D3DX_DEFAULT), D3DERR_INVALIDCALL);
    texture->Release();

    // A compressed chain is filtered through the encoder.
    ASSERT_EQ(m_device->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3D_OK);
    IDirect3DSurface8* top = nullptr;
    texture->GetSurfaceLevel(0, &top);
    const std::vector<DWORD> blue(64, 0xFF0000FF);
    const RECT whole = {0, 0, 8, 8};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(top, nullptr, nullptr, blue.data(), D3DFMT_A8R8G8B8, 32, nullptr, &whole,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX), D3D_OK);
    IDirect3DSurface8* last = nullptr;
    texture->GetSurfaceLevel(3, &last);
    IDirect3DSurface8* readable = nullptr;
    m_device->CreateImageSurface(1, 1, D3DFMT_A8R8G8B8, &readable);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(readable, nullptr, nullptr, last, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(ReadSurface(readable)[0], 0xFF0000FFu);
    readable->Release();
    last->Release();
    top->Release();
    texture->Release();
}

// One level of a 32-bit chain as D3DXFilterTexture makes it from the level above, texel by texel
// through colours, as the reference for the exact texels: each the 2 x 2 block at twice its place
// (the last row or column repeated), its first texel for a point filter, else the rounded mean of
// each channel; X8R8G8B8 reads and writes alpha 255.
std::vector<DWORD> ReferenceLevel(const std::vector<DWORD>& larger, UINT width, UINT height, bool point, bool opaque)
{
    const UINT smallerWidth = std::max(width / 2, 1u), smallerHeight = std::max(height / 2, 1u);
    std::vector<DWORD> smaller(static_cast<std::size_t>(smallerWidth) * smallerHeight);
    for (UINT y = 0; y < smallerHeight; ++y) {
        for (UINT x = 0; x < smallerWidth; ++x) {
            const UINT x0 = std::min(2 * x, width - 1), x1 = std::min(x0 + 1, width - 1);
            const UINT y0 = std::min(2 * y, height - 1), y1 = std::min(y0 + 1, height - 1);
            const DWORD block[4] = {larger[y0 * width + x0], larger[y0 * width + x1], larger[y1 * width + x0],
                                    larger[y1 * width + x1]};
            DWORD texel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                DWORD sum = 0;
                for (DWORD corner : block)
                    sum += ((opaque && shift == 24) ? 255 : (corner >> shift) & 255);
                texel |= (point ? (block[0] >> shift) & 255 : (sum + 2) / 4) << shift;
            }
            smaller[y * smallerWidth + x] = opaque ? texel | 0xFF000000u : texel;
        }
    }
    return smaller;
}

// Test that the mip levels of 32-bit textures are exactly the filtered texels, for every filter
// and for sizes whose levels run out of rows or columns before the last one (6 x 3: 3 x 1, 1 x 1).
TEST_F(D3DX8Surface, FilterTextureMakesTheExactTexelsOf32BitLevels)
{
    struct Case {
        D3DFORMAT format;
        DWORD filter;
    };
    const Case cases[] = {{D3DFMT_A8R8G8B8, D3DX_DEFAULT},      {D3DFMT_A8R8G8B8, D3DX_FILTER_POINT},
                          {D3DFMT_A8R8G8B8, D3DX_FILTER_BOX}, {D3DFMT_X8R8G8B8, D3DX_FILTER_BOX},
                          {D3DFMT_X8R8G8B8, D3DX_FILTER_POINT}};
    for (const Case& row : cases) {
        for (const auto& [width, height] : {std::pair<UINT, UINT>{16, 8}, {6, 3}}) {
            SCOPED_TRACE(testing::Message() << row.format << " filter " << row.filter << " " << width << "x" << height);
            IDirect3DTexture8* texture = nullptr;
            ASSERT_EQ(m_device->CreateTexture(width, height, 0, 0, row.format, D3DPOOL_MANAGED, &texture), D3D_OK);
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
            std::vector<DWORD> expected(static_cast<std::size_t>(width) * height);
            DWORD seed = 12345;
            for (UINT y = 0; y < height; ++y) {
                for (UINT x = 0; x < width; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    static_cast<DWORD*>(static_cast<void*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch))[x] =
                        seed;
                    expected[y * width + x] = row.format == D3DFMT_X8R8G8B8 ? seed | 0xFF000000u : seed;
                }
            }
            texture->UnlockRect(0);
            ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, row.filter), D3D_OK);
            UINT levelWidth = width, levelHeight = height;
            for (UINT level = 1; level < texture->GetLevelCount(); ++level) {
                expected = ReferenceLevel(expected, levelWidth, levelHeight, row.filter == D3DX_FILTER_POINT,
                                          row.format == D3DFMT_X8R8G8B8);
                levelWidth = std::max(levelWidth / 2, 1u);
                levelHeight = std::max(levelHeight / 2, 1u);
                ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
                std::vector<DWORD> made(expected.size());
                for (UINT y = 0; y < levelHeight; ++y)
                    for (UINT x = 0; x < levelWidth; ++x) {
                        DWORD texel = static_cast<const DWORD*>(
                            static_cast<const void*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch))[x];
                        made[y * levelWidth + x] = row.format == D3DFMT_X8R8G8B8 ? texel | 0xFF000000u : texel;
                    }
                texture->UnlockRect(level);
                EXPECT_EQ(made, expected) << "level " << level;
            }
            texture->Release();
        }
    }
}

// Test the arguments D3DX refuses.
TEST_F(D3DX8Surface, RefusesBadArguments)
{
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(2, 2, D3DFMT_A8R8G8B8, &surface), D3D_OK);
    const DWORD pixel = 0;
    const RECT one = {0, 0, 1, 1}, outside = {1, 1, 3, 3};
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, &pixel, D3DFMT_A8R8G8B8, 4, nullptr, nullptr,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &outside, &pixel, D3DFMT_A8R8G8B8, 4, nullptr, &one,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, &pixel, D3DFMT_P8, 4, nullptr, &one,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, &pixel, D3DFMT_A8R8G8B8, 4, nullptr, &one,
                                        D3DX_FILTER_NONE, 0xFF000000),
              D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked;
    surface->LockRect(&locked, nullptr, 0);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, &pixel, D3DFMT_A8R8G8B8, 4, nullptr, &one,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    surface->UnlockRect();
    surface->Release();
}

} // namespace
