// Win32VideoMode: a display mode as the system listed it, applied with ChangeDisplaySettingsExA.
#pragma once

#include "VideoMode.h"

#include <Win32Kernel.h>

#include <string>

class Win32VideoMode : public VideoMode {
public:
    Win32VideoMode(const std::string& deviceName, const DEVMODEA& mode, float pixelAspect);

    // Switches the monitor to the stored record, as a temporary full-screen change.
    void Apply() override;

    const std::string& GetDeviceName() const { return m_deviceName; }
    const DEVMODEA& GetRecord() const { return m_record; }

private:
    std::string m_deviceName;
    DEVMODEA m_record;
};
