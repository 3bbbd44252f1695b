/*
 * Enumerates the desktop's monitors and registers a video device for each, giving it an aspect
 * from the display device's size in millimetres.
 */
#include "Win32VideoSystem.h"

#include "Diagnostics.h"
#include "Strings.h"
#include "Win32VideoDevice.h"

#include <Win32Kernel.h>

namespace {

// The monitor's width over its height in millimetres; 0 when the size is unknown.
float PhysicalAspect(const char* deviceName)
{
    HDC dc = ::CreateDCA(deviceName, deviceName, nullptr, nullptr);
    const int width = ::GetDeviceCaps(dc, HORZSIZE);
    const int height = ::GetDeviceCaps(dc, VERTSIZE);
    if (dc)
        ::DeleteDC(dc);
    // An unknown size of 0 gives 0, so every pixel counts as square; for example, 520 by 290 mm
    // gives 520/290, about 1.79.
    if (width < 1 || height < 1)
        return 0.0f;
    return static_cast<float>(width) / static_cast<float>(height);
}

} // namespace

void Win32VideoSystem::EnumerateDevices()
{
    // The local struct supplies a static function that EnumDisplayMonitors can take as its
    // callback, and the system pointer travels in the LPARAM.
    struct Enumeration {
        static BOOL AddMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data)
        {
            auto* system = reinterpret_cast<Win32VideoSystem*>(data);
            MONITORINFOEXA info{};
            info.cbSize = sizeof info;
            ::GetMonitorInfoA(monitor, &info);
            system->AddDevice(new Win32VideoDevice(info.szDevice, monitor, PhysicalAspect(info.szDevice)));
            Vell::LogMessage(Vell::Sprintf("Found video device %s\n", info.szDevice));
            // TRUE keeps the enumeration going to the next monitor.
            return TRUE;
        }
    };
    ::EnumDisplayMonitors(nullptr, nullptr, &Enumeration::AddMonitor, reinterpret_cast<LPARAM>(this));
}
