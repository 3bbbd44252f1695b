// A Direct3D device for textures, made directly on the stand-in (headless: EGL without a window):
// the texture tests' and the font fuzzer's.
#pragma once

#include <D3D8.h>

namespace TextureTest {

// A small windowed device on the interface; null when the stand-in cannot make one.
inline IDirect3DDevice8* CreateTextureDevice(IDirect3D8* direct3D)
{
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 64;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = reinterpret_cast<HWND>(0x3000);
    parameters.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    if (direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                               D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device) != D3D_OK)
        return nullptr;
    return device;
}

} // namespace TextureTest
