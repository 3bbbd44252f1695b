/*
 * Wraps one listed display mode for a named device.
 */
#include "Win32VideoMode.h"

// The whole record is kept so that Apply passes back every field the system listed, not only the
// four the base class takes.
Win32VideoMode::Win32VideoMode(const std::string& deviceName, const DEVMODEA& mode, float pixelAspect)
    : VideoMode(static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                static_cast<int>(mode.dmBitsPerPel), static_cast<int>(mode.dmDisplayFrequency), pixelAspect),
      m_deviceName(deviceName), m_record(mode)
{
}

void Win32VideoMode::Apply()
{
    ::ChangeDisplaySettingsExA(m_deviceName.c_str(), &m_record, nullptr, CDS_FULLSCREEN, nullptr);
}
