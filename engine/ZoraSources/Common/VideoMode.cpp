/*
 * Stores a mode's properties as given, without validation. The base description omits depth and
 * refresh rate, so modes that differ only in those read alike.
 */
#include "VideoMode.h"

#include "Strings.h"

VideoMode::VideoMode(int width, int height, int bitsPerPixel, int refreshRate, float pixelAspect)
    : m_width(width), m_height(height), m_bitsPerPixel(bitsPerPixel), m_refreshRate(refreshRate),
      m_pixelAspect(pixelAspect)
{
}

VideoMode::~VideoMode() = default;

std::string VideoMode::GetDescription() const
{
    return Vell::Sprintf("%4d x %4d", m_width, m_height);
}

void VideoMode::Apply()
{
}
