// Direct3DCreate8 and the Direct3D object: adapter 0, its display mode and format checks.
#include "D3D8Formats.h"
#include "D3D8Objects.h"

#include <cstdio>

using namespace D3D8Impl;

namespace {

// The single mode GetAdapterDisplayMode reports for adapter 0; its format matches the only adapter
// format CheckDeviceFormat accepts.
constexpr UINT kDisplayWidth = 1920;
constexpr UINT kDisplayHeight = 1080;
constexpr UINT kDisplayRefreshRate = 60;

} // namespace

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // Any other SDK version gives null before platform setup is tried.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    if (!InitializePlatform()) {
        // The caller only sees null; the reason belongs in the log.
        char line[600];
        std::snprintf(line, sizeof line, "Direct3DCreate8: %s\n", D3D8GetPlatformError());
        OutputDebugStringA(line);
        return nullptr;
    }
    // With nothrow new, a failed allocation returns null to the caller instead of throwing.
    return new (std::nothrow) Direct3D8Object();
}

HRESULT Direct3D8Object::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != D3DADAPTER_DEFAULT || !mode)
        return D3DERR_INVALIDCALL;
    *mode = {kDisplayWidth, kDisplayHeight, kDisplayRefreshRate, D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT Direct3D8Object::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                           DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    // An adapter other than 0 is a caller error, but any other device type or display format is
    // only unavailable.
    if (deviceType != D3DDEVTYPE_HAL || adapterFormat != D3DFMT_X8R8G8B8)
        return D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE)
        return D3DERR_NOTAVAILABLE;
    if (IsFormatSimulatedUnsupported(checkFormat))
        return D3DERR_NOTAVAILABLE;
    // usage is matched exactly: 0 asks for a plain texture format and D3DUSAGE_RENDERTARGET alone
    // for a target format, so any other bit or combination falls through to NOTAVAILABLE.
    if (usage == 0)
        return IsTextureFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (usage == D3DUSAGE_RENDERTARGET)
        return IsTargetFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8Object::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                      D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || !parameters)
        return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // Exactly one vertex-processing flag is required; none, or SOFTWARE | HARDWARE together, masks
    // to a value that matches none of the three and is rejected.
    DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                        D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    return Device::Create(this, focusWindow, parameters, device);
}
