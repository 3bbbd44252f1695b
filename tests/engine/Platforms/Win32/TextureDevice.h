// A Direct3D device for textures, made directly on the stand-in (headless: EGL without a window):
// the texture tests' and the font and movie fuzzers'.
#pragma once

#include "Win32Texture.h"

#include <D3D8.h>

#include <string>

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

// Makes a device on a new Direct3D interface and installs both as the engine's texture device for
// the rest of the process. Empty on success, otherwise why the stand-in could not.
inline std::string InstallProcessTextureDevice()
{
    IDirect3D8* direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!direct3D)
        return std::string("no Direct3D: ") + D3D8GetPlatformError();
    IDirect3DDevice8* device = CreateTextureDevice(direct3D);
    if (!device)
        return std::string("no Direct3D device: ") + D3D8GetPlatformError();
    Vell::Win32::SetTextureDevice(direct3D, device);
    return {};
}

} // namespace TextureTest
