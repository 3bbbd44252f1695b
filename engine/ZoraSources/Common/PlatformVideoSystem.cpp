/*
 * Implements the shared part of the video system: it deletes the devices it owns, and for a device
 * index it looks up the current mode, switches to the nearest listed mode, or restores every
 * device's desktop mode.
 */
#include "PlatformVideoSystem.h"

#include "VideoDevice.h"

PlatformVideoSystem::~PlatformVideoSystem()
{
    for (VideoDevice* device : m_devices)
        delete device;
}

void PlatformVideoSystem::Shutdown()
{
}

void PlatformVideoSystem::Reserved()
{
}

VideoMode* PlatformVideoSystem::GetCurrentMode(int device) const
{
    // Null when the device has no modes; the index itself is not checked.
    return GetDevice(device)->GetCurrentMode();
}

void PlatformVideoSystem::SetDeviceMode(int device, int width, int height, int bitsPerPixel, int refreshRate)
{
    VideoDevice* target = GetDevice(device);
    target->SetMode(target->FindNearestMode(width, height, bitsPerPixel, refreshRate), false);
}

void PlatformVideoSystem::RestoreAllModes()
{
    for (VideoDevice* device : m_devices)
        device->RestoreMode();
}
