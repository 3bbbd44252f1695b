/*
 * Builds a display device's mode list from the system's enumeration of one named display and marks
 * as current the entry that matches the display's settings at construction. Each listed mode gets
 * a pixel aspect derived from the physical aspect it is given. RestoreMode drops any mode change
 * made for the display and selects the listed mode nearest to what the system then reports.
 */
#include "Win32VideoDevice.h"

#include "Win32VideoMode.h"

namespace {

// Modes under 15 bits per pixel are never listed.
constexpr DWORD kMinimumBitsPerPixel = 15;

DEVMODEA ReadCurrentSettings(const std::string& name)
{
    DEVMODEA current{};
    current.dmSize = sizeof current;
    ::EnumDisplaySettingsA(name.c_str(), ENUM_CURRENT_SETTINGS, &current);
    return current;
}

} // namespace

Win32VideoDevice::Win32VideoDevice(const std::string& name, HMONITOR monitor, float physicalAspect)
    : m_name(name), m_monitor(monitor)
{
    EnumerateModes(physicalAspect);
}

void Win32VideoDevice::EnumerateModes(float physicalAspect)
{
    const DEVMODEA current = ReadCurrentSettings(m_name);
    // Enumerates by index until the system reports no more modes.
    for (DWORD number = 0;; ++number) {
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        if (!::EnumDisplaySettingsA(m_name.c_str(), number, &mode))
            break;
        if (mode.dmBitsPerPel < kMinimumBitsPerPixel)
            continue;
        const float modeAspect = static_cast<float>(mode.dmPelsWidth) / static_cast<float>(mode.dmPelsHeight);
        // The physical aspect divided by the mode's own, e.g. 16/9 over 1024/768 gives 1.333. A
        // physical aspect of 0 or less gives 1.
        const float pixelAspect = physicalAspect > 0.0f ? physicalAspect / modeAspect : 1.0f;
        const int index = AddMode(new Win32VideoMode(m_name, mode, pixelAspect));
        // Each entry that matches on all four fields sets the index again, so with duplicates the
        // last one is current.
        if (mode.dmBitsPerPel == current.dmBitsPerPel && mode.dmPelsHeight == current.dmPelsHeight &&
            mode.dmPelsWidth == current.dmPelsWidth && mode.dmDisplayFrequency == current.dmDisplayFrequency)
            SetCurrentModeIndex(index);
    }
}

void Win32VideoDevice::RestoreMode()
{
    ::ChangeDisplaySettingsExA(m_name.c_str(), nullptr, nullptr, 0, nullptr);
    const DEVMODEA current = ReadCurrentSettings(m_name);
    SetMode(FindNearestMode(static_cast<int>(current.dmPelsWidth), static_cast<int>(current.dmPelsHeight),
                            static_cast<int>(current.dmBitsPerPel), static_cast<int>(current.dmDisplayFrequency)),
            false);
}
