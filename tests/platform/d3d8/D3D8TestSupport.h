// A fixture for the Direct3D 8 stand-in's tests: a device set up the way the engine's render
// layer sets it up, drawing helpers in the engine's vertex formats, and pixel read-back.
#pragma once

#include "EglTestSupport.h"

#include <D3D8.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace D3D8Testing {

// Window handles are opaque to the stand-in: any distinct values do.
inline HWND const kGameWindow = reinterpret_cast<HWND>(0x1000);
// Any handle distinct from kGameWindow would do; the tests use it for additional swap chains, and
// TearDown clears its presenter as well as the game window's.
inline HWND const kViewWindow = reinterpret_cast<HWND>(0x2000);

// The field order has to follow the matching FVF's order (position, then diffuse, then texture
// coordinates), since DrawPrimitiveUP is given sizeof of these structs as the stride.
struct ColourVertex {
    float x, y, z;
    DWORD colour;
};
struct TexturedVertex {
    float x, y, z;
    DWORD colour;
    float u, v;
};
// Two coordinate sets, one for each of texture stages 0 and 1, to go with kMaskedFvf.
struct MaskedVertex {
    float x, y, z;
    DWORD colour;
    float u0, v0, u1, v1;
};

inline constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
inline constexpr DWORD kTexturedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
inline constexpr DWORD kMaskedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// Every channel within the tolerance (filtering and blending round differently by driver).
inline ::testing::AssertionResult NearColour(DWORD actual, DWORD expected, int tolerance = 2)
{
    // Each of the four bytes, alpha included, is compared on its own: 0xFF7F8182 is near
    // 0xFF808080 at tolerance 2, since no channel is more than 2 away, but 0xFF7D8080 is not.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 255), e = static_cast<int>((expected >> shift) & 255);
        if (a - e > tolerance || e - a > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

class D3D8Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called both here and in TearDown, so each test starts from the same simulation state
        // whatever the test before it left.
        D3D8ResetSimulation();
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        // Without a Direct3D object, the macro gets the platform's own error text as the reason.
        if (!m_d3d) {
            VELL_SKIP_OR_FAIL_WITHOUT_EGL("Direct3DCreate8 failed", D3D8GetPlatformError());
        }
    }

    // The device goes before the Direct3D object that made it. The presenters and the size query
    // are process-wide and may hold pointers to a test's locals, such as the Frame objects in the
    // swap chain tests, so they are cleared here.
    void TearDown() override
    {
        // Null when a test never made a device, or released it and set the pointer to nullptr
        // itself, as the pacing test does between frames.
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        D3D8ResetSimulation();
        D3D8SetWindowSizeQuery(nullptr);
        D3D8SetPresenter(kGameWindow, nullptr, nullptr);
        D3D8SetPresenter(kViewWindow, nullptr, nullptr);
    }

    // The back buffer is made lockable so that ReadBackBuffer can lock it. A width and height of 0
    // take the window's client size instead, as the swap chain test checks with 24 x 16.
    static D3DPRESENT_PARAMETERS Parameters(UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8,
                                            HWND window = kGameWindow)
    {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = format;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window;
        parameters.Windowed = TRUE;
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        return parameters;
    }

    // A device with the engine's default render states.
    void CreateDevice(UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8)
    {
        D3DPRESENT_PARAMETERS parameters = Parameters(width, height, format);
        // A failed ASSERT returns from CreateDevice only, so SetEngineStates is not reached; the
        // calling test still runs on.
        ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, kGameWindow,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device),
                  D3D_OK);
        SetEngineStates();
    }

    void SetEngineStates()
    {
        // Lighting is off, so the vertex diffuse colour is used as given.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        // No culling, so triangles of either winding are drawn, including each strip's alternating
        // triangles.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Stage 1 is set up too, for draws in kMaskedFvf, which use two texture coordinate sets.
        for (DWORD stage = 0; stage < 2; ++stage) {
            m_device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
            m_device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            m_device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
            m_device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
            m_device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        }
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // The engine's 2-D view: view units are pixels, y down, with half a pixel of offset so that
    // pixel (i, j) is sampled at view (i + 0.5, j + 0.5).
    void SetOrtho(float left, float top, float right, float bottom)
    {
        D3DVIEWPORT8 viewport;
        m_device->GetViewport(&viewport);
        // For a 1280-wide viewport with view units of one pixel, dx is 1280 / 2560 = 0.5. Shifting
        // both edges by that half unit places each pixel's centre at i + 0.5.
        float dx = (right - left) / (2.0f * static_cast<float>(viewport.Width));
        float dy = (bottom - top) / (2.0f * static_cast<float>(viewport.Height));
        D3DXMATRIX identity, projection;
        D3DXMatrixIdentity(&identity);
        m_device->SetTransform(D3DTS_WORLD, &identity);
        m_device->SetTransform(D3DTS_VIEW, &identity);
        // Bottom and top are passed in the y-up slots, which turns y downward; vertices at z = 0
        // lie on the near plane.
        D3DXMatrixOrthoOffCenterRH(&projection, left + dx, right + dx, bottom + dy, top + dy, 0.0f, 1.0f);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    // The viewport is read at call time. After SetRenderTarget to a 24 x 16 back buffer, this
    // therefore maps 24 x 16 pixels.
    void SetPixelOrtho()
    {
        D3DVIEWPORT8 viewport;
        m_device->GetViewport(&viewport);
        SetOrtho(0.0f, 0.0f, static_cast<float>(viewport.Width), static_cast<float>(viewport.Height));
    }

    void FillRect(float x1, float y1, float x2, float y2, DWORD colour)
    {
        const ColourVertex quad[4] = {
            {x1, y1, 0, colour}, {x2, y1, 0, colour}, {x2, y2, 0, colour}, {x1, y2, 0, colour}};
        // The texture is unbound and the FVF changed, and neither is restored, so later draws must
        // set their own.
        m_device->SetTexture(0, nullptr);
        ASSERT_EQ(m_device->SetVertexShader(kColourFvf), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ColourVertex)), D3D_OK);
    }

    void DrawTexturedRect(IDirect3DTexture8* texture, float x1, float y1, float x2, float y2, DWORD colour,
                          float u1 = 0, float v1 = 0, float u2 = 1, float v2 = 1)
    {
        const TexturedVertex quad[4] = {{x1, y1, 0, colour, u1, v1},
                                        {x2, y1, 0, colour, u2, v1},
                                        {x2, y2, 0, colour, u2, v2},
                                        {x1, y2, 0, colour, u1, v2}};
        ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(m_device->SetVertexShader(kTexturedFvf), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(TexturedVertex)), D3D_OK);
    }

    // A managed A8R8G8B8 texture with the given texels, row by row.
    IDirect3DTexture8* MakeTexture(UINT width, UINT height, const std::vector<DWORD>& texels)
    {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        if (!texture)
            return nullptr;
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Rows are stepped by locked.Pitch in bytes, which may be wider than width * 4; texels
        // must hold at least width * height values.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                static_cast<DWORD*>(static_cast<void*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch))[x] =
                    texels[y * width + x];
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    // The whole surface as 0xAARRGGBB, row by row.
    static std::vector<DWORD> ReadSurface(IDirect3DSurface8* surface)
    {
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        // Each texel is read as a 32-bit DWORD, so the surface is taken to be a 4-byte format such
        // as X8R8G8B8.
        std::vector<DWORD> pixels(desc.Width * desc.Height);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                pixels[y * desc.Width + x] =
                    static_cast<const DWORD*>(static_cast<const void*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch))[x];
        surface->UnlockRect();
        return pixels;
    }

    std::vector<DWORD> ReadBackBuffer()
    {
        IDirect3DSurface8* backBuffer = nullptr;
        // GetBackBuffer adds a reference, which the Release below gives back.
        EXPECT_EQ(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        std::vector<DWORD> pixels = ReadSurface(backBuffer);
        backBuffer->Release();
        return pixels;
    }

    // Both pointers belong to the fixture and are released in TearDown.
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
};

} // namespace D3D8Testing
