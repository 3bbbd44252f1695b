/*
 * Tests the input side of the kernel layer: cursor position and confinement, raw-input
 * registration, cursors built from bitmaps, and mouse-leave tracking. The Win32 calls are checked
 * together with Kernel* functions that read back the state those calls recorded: registrations,
 * cursor records and tracking counts. MakeWindow supplies a real window wherever a call needs one,
 * and registers its class only once. The first test changes the global cursor position and
 * confinement, and lifts the confinement before it ends.
 */
#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Passes every message to DefWindowProcA; the tests need only a window that exists.
LRESULT QuietProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow()
{
    // The static lambda registers the class once per process, and later MakeWindow calls reuse it.
    // A failed registration is stored as 0 and reported by every call.
    static const ATOM registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &QuietProcedure;
        windowClass.lpszClassName = "KernelInputTest";
        return ::RegisterClassExA(&windowClass);
    }();
    EXPECT_NE(registered, 0);
    // The class name must match the one registered above. The window has no parent, menu or
    // instance.
    return ::CreateWindowExA(0, "KernelInputTest", "", WS_POPUP, 100, 100, 320, 240, nullptr, nullptr, nullptr,
                             nullptr);
}

// Test that the cursor stays inside its confinement, which stays on the screen, and is free again
// once it is lifted.
TEST(KernelInput, CursorStaysInsideItsConfinement)
{
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    // A position far off the screen is clamped: x to screenWidth - 1 and y to 0.
    ASSERT_TRUE(::SetCursorPos(5000, -20));
    POINT cursor{};
    ASSERT_TRUE(::GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, screenWidth - 1);
    EXPECT_EQ(cursor.y, 0);

    const RECT area{100, 100, 200, 150};
    // Setting a confinement moves the cursor inside it at once. x drops from screenWidth - 1 to
    // 199, because the right edge 200 is exclusive, and y rises from 0 to the top edge 100.
    ASSERT_TRUE(::ClipCursor(&area));
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 199) << "moved into the new confinement";
    EXPECT_EQ(cursor.y, 100);
    ::SetCursorPos(0, 400);
    ::GetCursorPos(&cursor);
    // Later moves are clamped to the rectangle, so (0, 400) becomes (100, 149).
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 149);
    RECT clip{};
    ::GetClipCursor(&clip);
    EXPECT_EQ(clip.right, 200);

    // A rectangle reaching off the screen is trimmed to it: left -50 becomes 0, and right becomes
    // screenWidth, as checked below.
    const RECT offScreen{-50, -50, 3000, 20};
    ::ClipCursor(&offScreen);
    ::GetClipCursor(&clip);
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.right, screenWidth);
    ::ClipCursor(nullptr);
    ::SetCursorPos(300, 400);
    ::GetCursorPos(&cursor);
    // Once the confinement is lifted, y = 400 is kept, past the old bottom edge of 149.
    EXPECT_EQ(cursor.y, 400);
}

// Test that raw-input registrations are recorded per usage, replaced, removed, and refused for a
// window that does not exist.
TEST(KernelInput, RawInputRegistrationsAreRecorded)
{
    HWND window = MakeWindow();
    // Registers usage page 1, usage 2 for window. KernelFindRawInputDevice reads the stored entry
    // back by the same pair.
    RAWINPUTDEVICE mouse{1, 2, 0, window};
    ASSERT_TRUE(::RegisterRawInputDevices(&mouse, 1, sizeof(mouse)));
    RAWINPUTDEVICE found{};
    ASSERT_TRUE(KernelFindRawInputDevice(1, 2, &found));
    EXPECT_EQ(found.hwndTarget, window);

    // A handle that no CreateWindowExA call returned.
    RAWINPUTDEVICE gone{1, 6, 0, reinterpret_cast<HWND>(0x1234)};
    EXPECT_FALSE(::RegisterRawInputDevices(&gone, 1, sizeof(gone)));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // A cbSize one byte short of the structure is refused.
    EXPECT_FALSE(::RegisterRawInputDevices(&mouse, 1, sizeof(mouse) - 1));

    // Forces only the next registration to fail, so the call after that succeeds again.
    KernelFailNextRawInputRegistration();
    EXPECT_FALSE(::RegisterRawInputDevices(&mouse, 1, sizeof(mouse)));
    EXPECT_TRUE(::RegisterRawInputDevices(&mouse, 1, sizeof(mouse)));

    // RIDEV_REMOVE deletes the entry for that usage. The lookup that follows then fails, and it
    // accepts a null output.
    RAWINPUTDEVICE remove{1, 2, RIDEV_REMOVE, nullptr};
    ASSERT_TRUE(::RegisterRawInputDevices(&remove, 1, sizeof(remove)));
    EXPECT_FALSE(KernelFindRawInputDevice(1, 2, nullptr));
    ::DestroyWindow(window);
}

// Test the records of bitmaps and cursors: the size and active point a cursor keeps after its
// bitmap is gone, and the refusals.
TEST(KernelInput, CursorsFromBitmapsKeepTheirShape)
{
    // 8 by 4 pixels at 32 bits, or 4 bytes, each.
    unsigned char pixels[8 * 4 * 4];
    std::memset(pixels, 0x7F, sizeof(pixels));
    HBITMAP bitmap = ::CreateBitmap(8, 4, 1, 32, pixels);
    ASSERT_NE(bitmap, nullptr);
    // fIcon FALSE makes a cursor with its active point at (3, 1). The same bitmap serves as both
    // mask and color.
    ICONINFO info{FALSE, 3, 1, bitmap, bitmap};
    HICON cursor = ::CreateIconIndirect(&info);
    ASSERT_NE(cursor, nullptr);
    // The cursor keeps its own record, so the bitmap can be deleted once, a second delete fails,
    // and the record still holds 8 by 4 and the active point.
    EXPECT_TRUE(::DeleteObject(bitmap));
    EXPECT_FALSE(::DeleteObject(bitmap));
    KernelCursorRecord record{};
    ASSERT_TRUE(KernelGetCursorRecord(cursor, &record));
    EXPECT_FALSE(record.isIcon);
    EXPECT_EQ(record.width, 8);
    EXPECT_EQ(record.height, 4);
    EXPECT_EQ(record.hotspotX, 3);
    EXPECT_EQ(record.hotspotY, 1);
    EXPECT_TRUE(::DestroyCursor(cursor));
    // After DestroyCursor the record can no longer be found.
    EXPECT_FALSE(KernelGetCursorRecord(cursor, nullptr));

    // Zero width, two planes and 12 bits per pixel are each refused.
    EXPECT_EQ(::CreateBitmap(0, 4, 1, 32, nullptr), nullptr);
    EXPECT_EQ(::CreateBitmap(4, 4, 2, 32, nullptr), nullptr);
    EXPECT_EQ(::CreateBitmap(4, 4, 1, 12, nullptr), nullptr);
    // An icon cannot be built from a bitmap that has already been deleted.
    ICONINFO stale{FALSE, 0, 0, bitmap, nullptr};
    EXPECT_EQ(::CreateIconIndirect(&stale), nullptr);

    const unsigned char andMask[32] = {};
    const unsigned char xorMask[32] = {};
    // A 16 by 16 cursor at 1 bit per pixel needs 32 bytes per mask.
    HCURSOR mono = ::CreateCursor(nullptr, 1, 2, 16, 16, andMask, xorMask);
    ASSERT_TRUE(KernelGetCursorRecord(mono, &record));
    EXPECT_EQ(record.width, 16);
    EXPECT_EQ(record.hotspotY, 2);
}

// Test that mouse-leave requests are counted per window and refused for a window that is gone.
TEST(KernelInput, MouseTrackingIsRecorded)
{
    HWND window = MakeWindow();
    // Each TME_LEAVE request on the window adds one to its count.
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
    EXPECT_TRUE(::TrackMouseEvent(&request));
    EXPECT_TRUE(::TrackMouseEvent(&request));
    EXPECT_EQ(KernelGetMouseTrackCount(window), 2);
    ::DestroyWindow(window);
    // After DestroyWindow, tracking is refused.
    EXPECT_FALSE(::TrackMouseEvent(&request));
}

} // namespace
