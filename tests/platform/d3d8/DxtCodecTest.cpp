#include "D3D8TestSupport.h"

namespace {

using namespace D3D8Testing;

class DxtCodec : public D3D8Test {
protected:
    void SetUp() override
    {
        D3D8Test::SetUp();
        if (m_d3d)
            CreateDevice(4, 4);
    }

    // Converts a 4 x 4 image between formats through an image surface of the target format.
    std::vector<DWORD> Convert(const void* source, D3DFORMAT sourceFormat, UINT sourcePitch, D3DFORMAT through)
    {
        IDirect3DSurface8* surface = nullptr;
        IDirect3DSurface8* readable = nullptr;
        EXPECT_EQ(m_device->CreateImageSurface(4, 4, through, &surface), D3D_OK);
        EXPECT_EQ(m_device->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &readable), D3D_OK);
        const RECT whole = {0, 0, 4, 4};
        EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, source, sourceFormat, sourcePitch, nullptr,
                                            &whole, D3DX_FILTER_NONE, 0),
                  D3D_OK);
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(readable, nullptr, nullptr, surface, nullptr, nullptr,
                                             D3DX_FILTER_NONE, 0),
                  D3D_OK);
        std::vector<DWORD> texels = ReadSurface(readable);
        readable->Release();
        surface->Release();
        return texels;
    }

    std::vector<DWORD> Decode(D3DFORMAT format, const std::vector<BYTE>& block)
    {
        return Convert(block.data(), format, static_cast<UINT>(block.size()), D3DFMT_A8R8G8B8);
    }
};

// Test the decoder on the blocks whose results are worked out by hand.
TEST_F(DxtCodec, DecodesKnownBlocks)
{
    // colour 0 <= colour 1: a three-colour block whose index 3 is transparent black.
    std::vector<DWORD> texels = Decode(D3DFMT_DXT1, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    for (DWORD texel : texels)
        EXPECT_EQ(texel, 0x00000000u);
    // Swapped: four colours, index 3 = (c0 + 2 c1) / 3 = grey 85.
    texels = Decode(D3DFMT_DXT1, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(texels[5], 0xFF555555u);
    // The same colour part is always four colours in DXT3 and DXT5.
    texels = Decode(D3DFMT_DXT3, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF});
    EXPECT_EQ(texels[0], 0x00000000u);
    EXPECT_EQ(texels[12], 0x00AAAAAAu); // (c0 + 2 c1) / 3, where DXT1 would be transparent
    // DXT5: a0 = 255 > a1 = 0: index 2 gives (6 x 255 + 3) / 7 = 219.
    std::vector<BYTE> dxt5 = {255, 0, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    dxt5[7] = 0xE0; // texel 15 gets index 7
    texels = Decode(D3DFMT_DXT5, dxt5);
    EXPECT_EQ(texels[0] >> 24, 219u);
    EXPECT_EQ(texels[1] >> 24, 255u);
    EXPECT_EQ(texels[15] >> 24, 36u); // (255 + 6 x 0 + 3) / 7
    // a0 <= a1: six values, then 0 and 255.
    std::vector<BYTE> sixValues = {0, 255, 0x06, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    texels = Decode(D3DFMT_DXT5, sixValues);
    EXPECT_EQ(texels[0] >> 24, 0u);
    EXPECT_EQ(texels[15] >> 24, 255u);
}

// Test that pictures survive a trip through each compressed format (the encoder serves
// conversions and generated mip levels): flat areas and fully transparent texels exactly.
TEST_F(DxtCodec, EncodesWhatItDecodes)
{
    std::vector<DWORD> picture(16);
    for (int i = 0; i < 16; ++i)
        picture[i] = i < 8 ? 0xFFFF0000 : 0xFF0000FF;
    picture[15] = 0x00000000;
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        std::vector<DWORD> texels = Convert(picture.data(), D3DFMT_A8R8G8B8, 16, format);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(texels[i], picture[i]) << format << " texel " << i;
        EXPECT_EQ(texels[15] >> 24, 0u) << format;
    }
    // A gradient comes back within the spacing of a block's four colours.
    for (int i = 0; i < 16; ++i)
        picture[i] = 0xFF000000 | static_cast<DWORD>(i * 17) << 16 | static_cast<DWORD>(255 - i * 17);
    std::vector<DWORD> texels = Convert(picture.data(), D3DFMT_A8R8G8B8, 16, D3DFMT_DXT1);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(NearColour(texels[i], picture[i], 43)) << i;
}

} // namespace
