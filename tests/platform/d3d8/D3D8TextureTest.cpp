#include "D3D8TestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace D3D8Testing;

// One DXT block: red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue, one texel row each.
const BYTE kColourPart[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
const DWORD kColourRows[4] = {0xFF0000, 0x0000FF, 0xAA0055, 0x5500AA};

struct FormatCase {
    const char* name;
    D3DFORMAT format;
    UINT width, height;
    UINT rows;              // of pixels, or of DXT blocks
    std::vector<BYTE> data; // the whole level, rows packed
    std::vector<DWORD> expected;
};

std::vector<BYTE> Words(std::initializer_list<DWORD> words, int bytesEach)
{
    std::vector<BYTE> bytes;
    for (DWORD word : words)
        for (int i = 0; i < bytesEach; ++i)
            bytes.push_back(static_cast<BYTE>(word >> (8 * i)));
    return bytes;
}

std::vector<BYTE> DxtBlock(D3DFORMAT format)
{
    std::vector<BYTE> block;
    if (format == D3DFMT_DXT3)
        block = {0xFF, 0xFF, 0x88, 0x88, 0x00, 0x00, 0xFF, 0xFF}; // alpha rows 255, 136, 0, 255
    if (format == D3DFMT_DXT5) {
        ULONGLONG indices = 0;
        for (int i = 0; i < 16; ++i)
            indices |= 2ull << (3 * i); // every texel: (6 x 255 + 0 + 3) / 7 = 219
        block = {255, 0};
        for (int i = 0; i < 6; ++i)
            block.push_back(static_cast<BYTE>(indices >> (8 * i)));
    }
    block.insert(block.end(), kColourPart, kColourPart + 8);
    return block;
}

std::vector<DWORD> DxtExpected(D3DFORMAT format)
{
    const DWORD dxt3Alpha[4] = {255, 136, 0, 255};
    std::vector<DWORD> texels;
    for (int row = 0; row < 4; ++row) {
        DWORD alpha = format == D3DFMT_DXT3 ? dxt3Alpha[row] : format == D3DFMT_DXT5 ? 219 : 255;
        for (int column = 0; column < 4; ++column)
            texels.push_back(alpha << 24 | kColourRows[row]);
    }
    return texels;
}

std::vector<FormatCase> FormatCases()
{
    return {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 2, 2, 2, Words({0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF}, 4),
         {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF}},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, 2, 2, 2, Words({0x00FF0000, 0x1200FF00, 0x000000FF, 0x00102030}, 4),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030}},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, 2, 2, 2, Words({0xF800, 0x70F0, 0x000F, 0xFFFF}, 2),
         {0xFF880000, 0x7700FF00, 0x000000FF, 0xFFFFFFFF}},
        {"R8G8B8", D3DFMT_R8G8B8, 2, 2, 2, Words({0x302010, 0x0000FF, 0xFF0000, 0x808080}, 3),
         {0xFF302010, 0xFF0000FF, 0xFFFF0000, 0xFF808080}},
        {"R5G6B5", D3DFMT_R5G6B5, 2, 2, 2, Words({0xF800, 0x07E0, 0x001F, 0x8410}, 2),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
        {"DXT1", D3DFMT_DXT1, 4, 4, 1, DxtBlock(D3DFMT_DXT1), DxtExpected(D3DFMT_DXT1)},
        {"DXT3", D3DFMT_DXT3, 4, 4, 1, DxtBlock(D3DFMT_DXT3), DxtExpected(D3DFMT_DXT3)},
        {"DXT5", D3DFMT_DXT5, 4, 4, 1, DxtBlock(D3DFMT_DXT5), DxtExpected(D3DFMT_DXT5)},
    };
}

// Runs with DXT decoded by the driver and, with the switch, by the stand-in itself.
class D3D8TextureFormats : public D3D8Test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            setenv("VELL_D3D8_DXT_ON_CPU", "1", 1);
        D3D8Test::SetUp();
        if (m_d3d) {
            CreateDevice(8, 8, D3DFMT_A8R8G8B8);
            SetPixelOrtho();
        }
        unsetenv("VELL_D3D8_DXT_ON_CPU");
    }

    // Draws the texture 1:1 with point sampling, without blending, into an A8R8G8B8 back buffer.
    std::vector<DWORD> DrawOneToOne(IDirect3DTexture8* texture, UINT width, UINT height)
    {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_device->BeginScene();
        const TexturedVertex quad[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                                        {static_cast<float>(width), 0, 0, 0xFFFFFFFF, 1, 0},
                                        {static_cast<float>(width), static_cast<float>(height), 0, 0xFFFFFFFF, 1, 1},
                                        {0, static_cast<float>(height), 0, 0xFFFFFFFF, 0, 1}};
        m_device->SetTexture(0, texture);
        m_device->SetVertexShader(kTexturedFvf);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(TexturedVertex));
        m_device->SetTexture(0, nullptr);
        m_device->EndScene();
        std::vector<DWORD> all = ReadBackBuffer(), picture;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                picture.push_back(all[y * 8 + x]);
        return picture;
    }
};

// Test each texture format: the texels written through a lock are the colours drawn.
TEST_P(D3D8TextureFormats, LockedTexelsAreDrawn)
{
    for (const FormatCase& c : FormatCases()) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(c.width, c.height, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK)
            << c.name;
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK) << c.name;
        std::size_t rowBytes = c.data.size() / c.rows;
        for (std::size_t row = 0; row < c.rows; ++row)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, c.data.data() + row * rowBytes,
                        rowBytes);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK) << c.name;
        std::vector<DWORD> drawn = DrawOneToOne(texture, c.width, c.height);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(NearColour(drawn[i], c.expected[i], 2)) << c.name << " texel " << i;
        texture->Release();
    }
}

// Test that a write lock of part of a level hands only that rectangle to OpenGL (DXT sent
// compressed: its rows of blocks across the level), that the rest keeps its texels when drawn,
// and that a read-only lock hands over nothing.
TEST_P(D3D8TextureFormats, PartialLocksUploadOnlyTheirRectangle)
{
    struct Case {
        const char* name;
        D3DFORMAT format;
        UINT unit;                 // texels per side of what a row of data holds: 1, or a DXT block's 4
        std::vector<BYTE> before;  // one texel (or block) of the whole level
        std::vector<BYTE> after;   // one texel (or block) of the rectangle
        DWORD beforeColour, afterColour;
        RECT rect;
        ULONGLONG uploaded;        // texels handed over for the rectangle
        ULONGLONG uploadedByBlockRows;
    };
    const std::vector<BYTE> redBlock = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const std::vector<BYTE> blueBlock = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 1, Words({0xFFFF0000}, 4), Words({0xFF00FF00}, 4), 0xFFFF0000, 0xFF00FF00,
         {2, 1, 5, 4}, 9, 9},
        {"R8G8B8", D3DFMT_R8G8B8, 1, Words({0xFF0000}, 3), Words({0x00FF00}, 3), 0xFFFF0000, 0xFF00FF00,
         {1, 3, 7, 5}, 12, 12},
        {"DXT1", D3DFMT_DXT1, 4, redBlock, blueBlock, 0xFFFF0000, 0xFF0000FF, {4, 4, 8, 8}, 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        auto fill = [&](const RECT* rect, const std::vector<BYTE>& unit) {
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(0, &locked, rect, 0), D3D_OK);
            const RECT area = rect ? *rect : RECT{0, 0, 8, 8};
            for (LONG row = 0; row < (area.bottom - area.top) / static_cast<LONG>(c.unit); ++row)
                for (LONG column = 0; column < (area.right - area.left) / static_cast<LONG>(c.unit); ++column)
                    std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch + column * unit.size(),
                                unit.data(), unit.size());
            ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        };
        fill(nullptr, c.before);
        const ULONGLONG start = D3D8GetUploadedTexelCount(m_device);
        fill(&c.rect, c.after);
        const ULONGLONG uploaded = D3D8GetUploadedTexelCount(m_device) - start;
        if (GetParam())
            EXPECT_EQ(uploaded, c.uploaded);
        else // the driver may lack S3TC, and the stand-in then decodes on the CPU all the same
            EXPECT_TRUE(uploaded == c.uploaded || uploaded == c.uploadedByBlockRows) << uploaded;

        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, &c.rect, D3DLOCK_READONLY), D3D_OK);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(D3D8GetUploadedTexelCount(m_device) - start, uploaded) << "a read-only lock uploads nothing";

        const std::vector<DWORD> drawn = DrawOneToOne(texture, 8, 8);
        for (LONG y = 0; y < 8; ++y) {
            for (LONG x = 0; x < 8; ++x) {
                const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
                EXPECT_TRUE(NearColour(drawn[static_cast<std::size_t>(y * 8 + x)], inside ? c.afterColour : c.beforeColour))
                    << "texel " << x << ", " << y;
            }
        }
        texture->Release();
    }
}

// Test that a managed level gives back what was written once its system-memory copy is gone: a
// lock after the upload reads every byte as written, in every format, a partial lock keeps the
// rest of the level (a discarding one too), and a D3DX load into part of a level keeps what lies
// outside it. The copy is
// held only while a lock or load uses it, except in the formats whose bytes OpenGL cannot give back
// (X8 bytes, 16-bit texels, DXT decoded here), which keep it for the texture's life.
TEST_P(D3D8TextureFormats, LevelsReadBackWhatWasWrittenWithoutTheirCopy)
{
    const ULONGLONG base = D3D8GetTextureCopyBytes();
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.name);
        const bool dxt = c.format == D3DFMT_DXT1 || c.format == D3DFMT_DXT3 || c.format == D3DFMT_DXT5;
        const ULONGLONG levelBytes = c.data.size();
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(c.width, c.height, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        const ULONGLONG held = D3D8GetTextureCopyBytes() - base;
        if (c.format == D3DFMT_A8R8G8B8 || c.format == D3DFMT_R8G8B8 || (dxt && !GetParam()))
            // DXT by the driver: one without S3TC makes the stand-in decode it, and keep the copy.
            EXPECT_TRUE(held == 0 || (dxt && held == levelBytes)) << held;
        else
            EXPECT_EQ(held, levelBytes);

        const std::size_t rowBytes = c.data.size() / c.rows;
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(D3D8GetTextureCopyBytes() - base, levelBytes) << "a locked level has its copy";
        for (std::size_t row = 0; row < c.rows; ++row)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, c.data.data() + row * rowBytes,
                        rowBytes);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(D3D8GetTextureCopyBytes() - base, held);

        auto readLevel = [&] {
            std::vector<BYTE> bytes;
            D3DLOCKED_RECT readable;
            EXPECT_EQ(texture->LockRect(0, &readable, nullptr, D3DLOCK_READONLY), D3D_OK);
            for (std::size_t row = 0; row < c.rows; ++row) {
                const BYTE* from = static_cast<const BYTE*>(readable.pBits) + row * readable.Pitch;
                bytes.insert(bytes.end(), from, from + rowBytes);
            }
            EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
            return bytes;
        };
        EXPECT_EQ(readLevel(), c.data);
        EXPECT_EQ(D3D8GetTextureCopyBytes() - base, held);

        if (!dxt) {
            // The top right texel becomes the bottom right one; the other three stay.
            const std::size_t texelBytes = rowBytes / c.width;
            const RECT topRight = {1, 0, 2, 1};
            ASSERT_EQ(texture->LockRect(0, &locked, &topRight, 0), D3D_OK);
            std::memcpy(locked.pBits, c.data.data() + rowBytes + texelBytes, texelBytes);
            ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
            std::vector<BYTE> expected = c.data;
            std::memcpy(expected.data() + texelBytes, c.data.data() + rowBytes + texelBytes, texelBytes);
            EXPECT_EQ(readLevel(), expected);
            // A discarding lock (a movie's every frame) reads nothing back: what it writes lands,
            // and the rest of the level stays as it was.
            ASSERT_EQ(texture->LockRect(0, &locked, &topRight, D3DLOCK_DISCARD), D3D_OK);
            std::memcpy(locked.pBits, c.data.data() + texelBytes, texelBytes);
            ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
            expected = c.data;
            EXPECT_EQ(readLevel(), expected);

            // A D3DX load of the bottom left texel only: opaque white there, the rest as it was.
            IDirect3DSurface8* surface = nullptr;
            ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
            const DWORD white = 0xFFFFFFFF;
            const RECT one = {0, 0, 1, 1}, bottomLeft = {0, 1, 1, 2};
            ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &bottomLeft, &white, D3DFMT_A8R8G8B8, 4, nullptr,
                                                &one, D3DX_FILTER_NONE, 0),
                      D3D_OK);
            surface->Release();
            std::vector<BYTE> loaded = readLevel();
            EXPECT_TRUE(std::equal(loaded.begin(), loaded.begin() + rowBytes, expected.begin()));
            EXPECT_TRUE(std::equal(loaded.begin() + rowBytes + texelBytes, loaded.end(),
                                   expected.begin() + rowBytes + texelBytes));
            EXPECT_NE(std::vector<BYTE>(loaded.begin() + rowBytes, loaded.begin() + rowBytes + texelBytes),
                      std::vector<BYTE>(expected.begin() + rowBytes, expected.begin() + rowBytes + texelBytes));
            EXPECT_EQ(D3D8GetTextureCopyBytes() - base, held);
        }
        texture->Release();
        EXPECT_EQ(D3D8GetTextureCopyBytes(), base);
    }
}

INSTANTIATE_TEST_SUITE_P(DxtDecoding, D3D8TextureFormats, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OnTheCpu" : "ByTheDriver");
                         });

using D3D8Texture = D3D8Test;

// Test mip chains: a full chain down to 1 x 1, each level its own size, and a minified draw
// sampling the level that fits.
TEST_F(D3D8Texture, MipLevels)
{
    CreateDevice(8, 8, D3DFMT_A8R8G8B8);
    SetPixelOrtho();
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    const UINT widths[4] = {8, 4, 2, 1}, heights[4] = {2, 1, 1, 1};
    const DWORD colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (UINT level = 0; level < 4; ++level) {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, widths[level]);
        EXPECT_EQ(desc.Height, heights[level]);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, static_cast<int>(widths[level] * 4));
        for (UINT i = 0; i < widths[level] * heights[level]; ++i)
            static_cast<DWORD*>(locked.pBits)[i] = colours[level];
        texture->UnlockRect(level);
    }
    EXPECT_EQ(texture->LockRect(4, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    DrawTexturedRect(texture, 0, 0, 2, 1, 0xFFFFFFFF); // a quarter of the size: level 2
    m_device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    DrawTexturedRect(texture, 0, 4, 2, 5, 0xFFFFFFFF); // without mip filter: level 0
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[0], colours[2]);
    EXPECT_EQ(pixels[4 * 8], colours[0]);
    texture->Release();
}

// Test locks of part of a level: the pointer and pitch address the rectangle, and only the
// rectangle's texels change; bad rectangles and double locks are refused.
TEST_F(D3D8Texture, PartialLocks)
{
    CreateDevice(8, 8);
    IDirect3DTexture8* texture = MakeTexture(4, 4, std::vector<DWORD>(16, 0xFF000000));
    const RECT rect = {1, 2, 3, 4};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    static_cast<DWORD*>(locked.pBits)[0] = 0xFFFFFFFF;
    static_cast<DWORD*>(static_cast<void*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch))[1] = 0xFF00FF00;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const DWORD* texels = static_cast<const DWORD*>(locked.pBits);
    EXPECT_EQ(texels[2 * 4 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(texels[3 * 4 + 2], 0xFF00FF00u);
    EXPECT_EQ(texels[2 * 4 + 2], 0xFF000000u);
    texture->UnlockRect(0);
    const RECT outside = {2, 2, 5, 3};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();

    IDirect3DTexture8* dxt = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt), D3D_OK);
    const RECT blocks = {4, 0, 8, 4}, notBlocks = {2, 0, 6, 4};
    ASSERT_EQ(dxt->LockRect(0, &locked, &blocks, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 16); // two blocks of 8 bytes per block row
    dxt->UnlockRect(0);
    EXPECT_EQ(dxt->LockRect(0, &locked, &notBlocks, 0), D3DERR_INVALIDCALL);
    dxt->Release();
}

// Test the textures a device refuses to make, and the failures the test switches inject.
TEST_F(D3D8Texture, CreationRefusalsAndInjectedFailures)
{
    CreateDevice(8, 8);
    struct Case {
        const char* name;
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    };
    const Case cases[] = {
        {"empty", 0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"too many levels", 4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"palettised", 4, 4, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED},
        {"managed render target", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"compressed render target", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT},
        {"default pool texture", 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture),
                  D3DERR_INVALIDCALL)
            << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
    }

    IDirect3DTexture8* texture = nullptr;
    D3D8SimulateCreateTextureFailures(2, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3DERR_OUTOFVIDEOMEMORY);
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    texture->Release();

    D3D8SimulateFormatUnsupported(D3DFMT_DXT5, true);
    EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
    D3D8SimulateFormatUnsupported(D3DFMT_DXT5, false);
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture), D3D_OK);
    texture->Release();
}

// Test that a texture's pixels can be read back from a non-square, non-power-of-two size too
// (the stand-in makes textures at the size asked; the engine rounds up to powers of two).
TEST_F(D3D8Texture, SizesAreTakenAsAsked)
{
    CreateDevice(8, 8);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(3, 5, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 3u);
    EXPECT_EQ(desc.Height, 5u);
    EXPECT_EQ(desc.Size, 45u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    texture->Release();
}

} // namespace
