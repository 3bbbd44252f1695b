// Win32VideoSystem: one video device per monitor of the desktop.
#pragma once

#include "PlatformVideoSystem.h"

class Win32VideoSystem : public PlatformVideoSystem {
public:
    // Appends a Win32VideoDevice for every monitor, with the aspect of its physical size, and
    // logs "Found video device %s\n" for each.
    void EnumerateDevices() override;
};
