/*
 * Checks Win32VideoSystem against the real display. It covers enumerating monitors into
 * Win32VideoDevice objects with their modes, deriving each mode's pixel aspect from the screen's
 * physical size, switching a device to the nearest mode and restoring the desktop. TearDown
 * returns the display to the registry's mode, so a failing test does not leave the display
 * switched.
 */
#include "Win32VideoSystem.h"

#include "../../Common/LogCapture.h"
#include "Application.h"
#include "Win32VideoDevice.h"
#include "Win32VideoMode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DEVMODEA CurrentSettings()
{
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    ::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return mode;
}

class Win32VideoSystemTest : public testing::Test {
protected:
    void TearDown() override { ::ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr); }
};

TEST_F(Win32VideoSystemTest, EachMonitorBecomesADeviceWithItsModesAboveEightBits)
{
    Win32VideoSystem system;
    LogCapture capture;
    system.EnumerateDevices();
    EXPECT_EQ(capture.log, "Found video device \\\\.\\DISPLAY1\n");
    ASSERT_EQ(system.GetDeviceCount(), 1);
    auto* device = static_cast<Win32VideoDevice*>(system.GetDevice(0));
    EXPECT_EQ(device->GetName(), "\\\\.\\DISPLAY1");
    EXPECT_EQ(device->GetMonitor(), ::MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY));
    // Each of the 19 listed modes has at least 16 bits per pixel.
    ASSERT_EQ(device->GetModeCount(), 19);
    for (int i = 0; i < device->GetModeCount(); ++i)
        EXPECT_GE(device->GetMode(i)->GetBitsPerPixel(), 16);

    // The desktop mode is current; pixels are as wide as the 531 x 299 mm screen makes them.
    const VideoMode* current = system.GetCurrentMode(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetDescription(), "1920 x 1080");
    EXPECT_EQ(current->GetBitsPerPixel(), 32);
    EXPECT_EQ(current->GetRefreshRate(), 60);
    // For 1920 x 1080, 1.776 / 1.778 gives about 0.999, so the pixels are nearly square.
    EXPECT_FLOAT_EQ(current->GetPixelAspect(), (531.0f / 299.0f) / (1920.0f / 1080.0f));
    const VideoMode* narrow = device->GetMode(device->FindNearestMode(1024, 768, 32, 60));
    // For 1024 x 768, the same screen gives 1.776 / 1.333, about 1.332, so the pixels are wider
    // than tall.
    EXPECT_FLOAT_EQ(narrow->GetPixelAspect(), (531.0f / 299.0f) / (1024.0f / 768.0f));
}

TEST_F(Win32VideoSystemTest, AMonitorOfUnknownSizeHasSquarePixels)
{
    // With a null monitor and zero as the third argument, every mode gets a pixel aspect of
    // exactly 1.
    Win32VideoDevice device("\\\\.\\DISPLAY1", nullptr, 0.0f);
    ASSERT_GT(device.GetModeCount(), 0);
    for (int i = 0; i < device.GetModeCount(); ++i)
        EXPECT_EQ(device.GetMode(i)->GetPixelAspect(), 1.0f);
}

TEST_F(Win32VideoSystemTest, SwitchingAppliesTheNearestModeAndRestoringReturnsToTheDesktop)
{
    Win32VideoSystem system;
    system.EnumerateDevices();
    VideoDevice* device = system.GetDevice(0);
    const int desktop = device->GetCurrentModeIndex();
    // The display change counter shows whether SetDeviceMode actually switched the display.
    const DWORD changes = ::KernelGetDisplayChangeCount();

    system.SetDeviceMode(0, 1000, 700, 32, 60);
    EXPECT_EQ(::KernelGetDisplayChangeCount(), changes + 1);
    EXPECT_EQ(CurrentSettings().dmPelsWidth, 1024u);
    EXPECT_EQ(CurrentSettings().dmPelsHeight, 768u);
    EXPECT_EQ(CurrentSettings().dmBitsPerPel, 32u);
    // The description pads the height to four characters, which is why two spaces come before 768.
    EXPECT_EQ(system.GetCurrentMode(0)->GetDescription(), "1024 x  768");
    system.SetDeviceMode(0, 1024, 768, 32, 60);
    EXPECT_EQ(::KernelGetDisplayChangeCount(), changes + 1) << "the current mode is not applied again";

    // RestoreAllModes puts the desktop mode back, and the device's current index returns to it.
    system.RestoreAllModes();
    EXPECT_EQ(CurrentSettings().dmPelsWidth, 1920u);
    EXPECT_EQ(device->GetCurrentModeIndex(), desktop);
    EXPECT_EQ(static_cast<Win32VideoMode*>(device->GetMode(desktop))->GetRecord().dmPelsHeight, 1080u);
}

} // namespace
