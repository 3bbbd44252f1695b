#include "D3D8TestSupport.h"

namespace {

using namespace D3D8Testing;

using Direct3D8 = D3D8Test;

// Test the adapter's display mode and format checks as the engine's texture code asks them.
TEST_F(Direct3D8, AdapterModeAndFormatChecks)
{
    D3DDISPLAYMODE mode;
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_EQ(m_d3d->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

    struct Case {
        D3DFORMAT format;
        DWORD usage;
        HRESULT expected;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 0, D3D_OK},
        {D3DFMT_A4R4G4B4, 0, D3D_OK},
        {D3DFMT_R8G8B8, 0, D3D_OK},
        {D3DFMT_R5G6B5, 0, D3D_OK},
        {D3DFMT_DXT1, 0, D3D_OK},
        {D3DFMT_DXT3, 0, D3D_OK},
        {D3DFMT_DXT5, 0, D3D_OK},
        {D3DFMT_P8, 0, D3DERR_NOTAVAILABLE},
        {D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3D_OK},
        {D3DFMT_DXT1, D3DUSAGE_RENDERTARGET, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, c.usage, D3DRTYPE_TEXTURE, c.format),
                  c.expected)
            << c.format << " usage " << c.usage;
    EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_P8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);

    // An adapter without a format, as the engine's fallback tests need it.
    D3D8SimulateFormatUnsupported(D3DFMT_DXT5, true);
    EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5),
              D3DERR_NOTAVAILABLE);
    D3D8ResetSimulation();
    EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), D3D_OK);
}

// Test that only the SDK version the engine passes is accepted, and that each call makes its
// own object.
TEST_F(Direct3D8, CreateChecksTheSdkVersion)
{
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
    IDirect3D8* second = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, m_d3d);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_STREQ(D3D8GetPlatformError(), "");
}

} // namespace
