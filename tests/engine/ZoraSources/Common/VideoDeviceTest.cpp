/*
 * Tests VideoDevice's resolution list, nearest-mode search and mode setting through TestDevice,
 * which opens up AddMode and FindNearestMode. CountingMode counts each Apply in g_applied, so a
 * test can see when setting a mode really applies it. AddStandardModes builds the same twelve
 * modes for each test.
 */
#include "VideoDevice.h"

#include "Application.h"
#include "LogCapture.h"
#include "VideoMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all CountingMode objects; a test resets it before counting.
int g_applied = 0;

class CountingMode : public VideoMode {
public:
    using VideoMode::VideoMode;
    void Apply() override { ++g_applied; }
};

class TestDevice : public VideoDevice {
public:
    void Add(int width, int height, int bits, int refresh) { AddMode(new CountingMode(width, height, bits, refresh, 1.0f)); }
    int Find(int width, int height, int bits, int refresh) const
    {
        const int index = FindNearestMode(width, height, bits, refresh);
        return index;
    }
};

// 640x480, 800x600 and 1024x768, each at 16 and 32 bits and 60 and 75 Hz, largest first.
void AddStandardModes(TestDevice& device)
{
    // Indices run size, then bits, then refresh: 0 is 1024x768x16@60, 3 is 1024x768x32@75, 5 is
    // 800x600x16@75 and 11 is 640x480x32@75.
    for (int size : {2, 1, 0}) {
        const int widths[] = {640, 800, 1024};
        const int heights[] = {480, 600, 768};
        for (int bits : {16, 32}) {
            for (int refresh : {60, 75})
                device.Add(widths[size], heights[size], bits, refresh);
        }
    }
}

// Formats a mode as "WxHxBits@Refresh", e.g. index 5 gives "800x600x16@75".
std::string Describe(const VideoDevice& device, int index)
{
    const VideoMode* mode = device.GetMode(index);
    return std::to_string(mode->GetWidth()) + "x" + std::to_string(mode->GetHeight()) + "x" +
           std::to_string(mode->GetBitsPerPixel()) + "@" + std::to_string(mode->GetRefreshRate());
}

TEST(VideoDevice, ResolutionListHoldsDistinctSizesFromTheMinimumInAscendingOrder)
{
    TestDevice device;
    AddStandardModes(device);
    // The pre-filled entry checks that the list is appended to rather than replaced; 640x480 is
    // below the minimum and the repeated sizes appear once.
    std::vector<std::string> list = {"kept"};
    device.GetResolutionList(800, 600, list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "800x600", "1024x768"}));
}

TEST(VideoDevice, NearestModeWeighsWidthThenHeightThenBitsThenRefresh)
{
    TestDevice device;
    AddStandardModes(device);
    struct Case {
        int width, height, bits, refresh;
        const char* expected;
    };
    const Case cases[] = {
        {1000, 700, 32, 60, "1024x768x32@60"},
        {800, 600, 16, 0, "800x600x16@60"},   // refresh 0 asks for 60 Hz
        {800, 600, 24, 75, "800x600x16@75"},  // no mode has 24 bits: the first of the equals
        {700, 10000, 32, 60, "640x480x32@60"}, // width outweighs any height
        {2000, 2000, 32, 72, "1024x768x32@75"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(device, device.Find(c.width, c.height, c.bits, c.refresh)), c.expected) << c.expected;

    TestDevice empty;
    // An empty device answers index 0 and has no current mode.
    EXPECT_EQ(empty.Find(800, 600, 32, 60), 0);
    EXPECT_EQ(empty.GetCurrentMode(), nullptr);
}

TEST(VideoDevice, SettingAModeAppliesItOnceAndLogsIt)
{
    TestDevice device;
    AddStandardModes(device);
    g_applied = 0;
    LogCapture capture;
    // Setting the current mode without forcing applies nothing; the forced call and mode 5 make
    // the two applications and the two log lines.
    EXPECT_EQ(device.SetMode(0, false), 0);
    EXPECT_EQ(g_applied, 0) << "mode 0 is already current";
    EXPECT_EQ(device.SetMode(0, true), 0);
    EXPECT_EQ(device.SetMode(5, false), 5);
    EXPECT_EQ(g_applied, 2);
    EXPECT_EQ(device.GetCurrentModeIndex(), 5);
    EXPECT_EQ(capture.log, "Video System: Setting current display mode #0: 1024 x  768\n"
                           "Video System: Setting current display mode #5:  800 x  600\n");
    // Twelve modes give the valid range [0,11]; an index outside it panics and exits with code 1.
    EXPECT_EXIT(device.SetMode(12, false), testing::ExitedWithCode(1),
                "Panic error in file \"ZoraSources/Common/VideoDevice\".*\n.*Video System: vidMode 12 out of range "
                "\\[0,11\\]!");
    EXPECT_EXIT(device.SetMode(-1, true), testing::ExitedWithCode(1), "vidMode -1 out of range \\[0,11\\]!");
}

} // namespace
