// Win32VideoDevice: one monitor, named by its display device, with the modes the system lists
// for it (8-bit modes left out).
#pragma once

#include "VideoDevice.h"

#include <Win32Kernel.h>

#include <string>

class Win32VideoDevice : public VideoDevice {
public:
    // physicalAspect: the monitor's width over its height in millimetres, or 0 when unknown
    // (every mode's pixels then count as square).
    Win32VideoDevice(const std::string& name, HMONITOR monitor, float physicalAspect);

    // Back to the registry settings, then the current mode becomes the listed mode nearest them.
    void RestoreMode() override;

    const std::string& GetName() const { return m_name; }
    HMONITOR GetMonitor() const { return m_monitor; }

private:
    void EnumerateModes(float physicalAspect);

    std::string m_name;
    HMONITOR m_monitor;
};
