// VideoMode: one display mode of a monitor.
#pragma once

#include <string>

class VideoMode {
public:
    VideoMode(int width, int height, int bitsPerPixel, int refreshRate, float pixelAspect);
    VideoMode(const VideoMode&) = delete;
    VideoMode& operator=(const VideoMode&) = delete;

    // The order of the virtual operations is the engine's.
    virtual ~VideoMode();
    // "%4d x %4d" with width and height.
    virtual std::string GetDescription() const;
    // Switches the monitor to this mode; the base does nothing.
    virtual void Apply();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    // In Hz.
    int GetRefreshRate() const { return m_refreshRate; }
    // The width over the height of one pixel on the monitor.
    float GetPixelAspect() const { return m_pixelAspect; }

private:
    int m_width;
    int m_height;
    int m_bitsPerPixel;
    int m_refreshRate;
    float m_pixelAspect;
};
