// PlatformVideoSystem: the monitors (video devices) in the order the system enumerates them.
// Device indexes are adapter indexes and are not validated: the engine only ever asks for the
// game window's adapter, 0.
#pragma once

#include <vector>

class VideoDevice;
class VideoMode;

class PlatformVideoSystem {
public:
    PlatformVideoSystem() = default;
    PlatformVideoSystem(const PlatformVideoSystem&) = delete;
    PlatformVideoSystem& operator=(const PlatformVideoSystem&) = delete;

    // The order of the virtual operations is the engine's.
    // Deletes every device.
    virtual ~PlatformVideoSystem();
    // Once, right after the factory made the system.
    virtual void EnumerateDevices() = 0;
    // Just before the engine application deletes the system; does nothing (the desktop mode is
    // not restored at shut-down).
    virtual void Shutdown();
    // Never called by the engine.
    virtual void Reserved();

    int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
    VideoDevice* GetDevice(int index) const { return m_devices[static_cast<std::size_t>(index)]; }
    // That device's current mode.
    VideoMode* GetCurrentMode(int device) const;
    // Switches the device to its mode nearest the request (not applied again when already current).
    void SetDeviceMode(int device, int width, int height, int bitsPerPixel, int refreshRate);
    // Every device back to its desktop mode, in order.
    void RestoreAllModes();

protected:
    // Takes ownership.
    void AddDevice(VideoDevice* device) { m_devices.push_back(device); }

private:
    std::vector<VideoDevice*> m_devices;
};
