/*
 * Implements a monitor's mode list. The device owns and deletes the modes and tracks the current
 * index. It scores modes against a requested size, depth and refresh rate to pick the nearest,
 * applies a chosen mode with a log line, and lists distinct sizes. Subclasses fill the list
 * through AddMode and may set the current index. SetMode is the only place here that calls a
 * mode's Apply.
 */
#include "VideoDevice.h"

#include "Diagnostics.h"
#include "Strings.h"
#include "VideoMode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

constexpr char kSourceFile[] = "ZoraSources/Common/VideoDevice";
// Passed to Panic with kSourceFile as the reported location of the out-of-range failure.
constexpr int kSetModeLine = 89;
constexpr int kDefaultRefreshRate = 60;

} // namespace

VideoDevice::~VideoDevice()
{
    for (VideoMode* mode : m_modes)
        delete mode;
}

void VideoDevice::RestoreMode()
{
}

VideoMode* VideoDevice::GetCurrentMode() const
{
    // m_currentMode starts at 0, so this test also covers an empty list, where index 0 is out of
    // range.
    if (m_currentMode < 0 || m_currentMode >= GetModeCount())
        return nullptr;
    return GetMode(m_currentMode);
}

int VideoDevice::FindNearestMode(int width, int height, int bitsPerPixel, int refreshRate) const
{
    if (refreshRate == 0)
        refreshRate = kDefaultRefreshRate;
    // bestScore starts at 0, so a mode wins only with a positive score; when none has one, index 0
    // is returned.
    int best = 0;
    int bestScore = 0;
    for (int i = 0; i < GetModeCount(); ++i) {
        const VideoMode* mode = GetMode(i);
        // The score is a 32-bit integer, which wraps for absurd requests; it is computed wide and
        // wrapped explicitly so that the wrap is defined behaviour.
        std::int64_t wide = (100000 - std::abs(static_cast<std::int64_t>(width) - mode->GetWidth())) * 10 -
                            std::abs(static_cast<std::int64_t>(height) - mode->GetHeight());
        // Example: a request of 800x600, 32 bits, refresh 0 (so 60) scores an 800x600x32 60 Hz
        // mode 1000000 x 1000 = 1000000000, and a 640x480x16 60 Hz mode (998400 - 120) x 1000 -
        // 500 = 998279500.
        wide *= 1000;
        if (mode->GetBitsPerPixel() != bitsPerPixel)
            wide -= 500;
        wide -= std::abs(static_cast<std::int64_t>(refreshRate) - mode->GetRefreshRate());
        const auto score = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

int VideoDevice::SetMode(int index, bool force)
{
    if (index < 0 || index >= GetModeCount())
        Vell::Panic(kSourceFile, kSetModeLine,
                    Vell::Sprintf("Video System: vidMode %d out of range [0,%d]!", index, GetModeCount() - 1));
    // The early return skips both the log line and Apply.
    if (!force && index == m_currentMode)
        return m_currentMode;
    VideoMode* mode = GetMode(index);
    Vell::LogMessage(Vell::Sprintf("Video System: Setting current display mode #%d: %s\n", index,
                                   mode->GetDescription().c_str()));
    m_currentMode = index;
    mode->Apply();
    return m_currentMode;
}

void VideoDevice::GetResolutionList(int minimumWidth, int minimumHeight, std::vector<std::string>& list) const
{
    std::vector<std::pair<int, int>> sizes;
    for (const VideoMode* mode : m_modes) {
        if (mode->GetWidth() >= minimumWidth && mode->GetHeight() >= minimumHeight)
            sizes.emplace_back(mode->GetWidth(), mode->GetHeight());
    }
    // Pairs sort by width, then height, and unique drops only adjacent equal pairs, so sorting
    // first is what makes the sizes distinct. For example, 800x600 at 60 Hz and at 75 Hz yield one
    // 800x600.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    // The list is appended to, not cleared first.
    for (const auto& [width, height] : sizes)
        list.push_back(Vell::Sprintf("%dx%d", width, height));
}

int VideoDevice::AddMode(VideoMode* mode)
{
    m_modes.push_back(mode);
    return GetModeCount() - 1;
}
