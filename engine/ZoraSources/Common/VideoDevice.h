// VideoDevice: the display modes of one monitor, in the order the system lists them (not
// sorted), and which of them is current.
#pragma once

#include <string>
#include <vector>

class VideoMode;

class VideoDevice {
public:
    VideoDevice() = default;
    VideoDevice(const VideoDevice&) = delete;
    VideoDevice& operator=(const VideoDevice&) = delete;

    // The order of the virtual operations is the engine's.
    // Deletes the modes.
    virtual ~VideoDevice();
    // Returns the monitor to its desktop mode; the base does nothing.
    virtual void RestoreMode();

    int GetModeCount() const { return static_cast<int>(m_modes.size()); }
    VideoMode* GetMode(int index) const { return m_modes[static_cast<std::size_t>(index)]; }
    int GetCurrentModeIndex() const { return m_currentMode; }
    // null when the device has no modes.
    VideoMode* GetCurrentMode() const;

    // The index of the mode closest to the request, weighing 10000 per pixel of width, 1000 per
    // pixel of height, 500 for other bits and 1 per Hz (refresh 0 counts as 60). The first of
    // equally close modes wins; an empty list gives 0.
    int FindNearestMode(int width, int height, int bitsPerPixel, int refreshRate) const;
    // Makes the mode current and applies it; an index outside the list is a panic. Without force,
    // the current mode is not applied again. Returns the current index.
    int SetMode(int index, bool force);
    // The distinct sizes of at least the minimum, ascending by width, then height, as "%dx%d"
    // texts appended to the list.
    void GetResolutionList(int minimumWidth, int minimumHeight, std::vector<std::string>& list) const;

protected:
    // Takes ownership; returns the mode's index.
    int AddMode(VideoMode* mode);
    void SetCurrentModeIndex(int index) { m_currentMode = index; }

private:
    std::vector<VideoMode*> m_modes;
    int m_currentMode = 0;
};
