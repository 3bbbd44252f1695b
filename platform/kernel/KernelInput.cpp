// User input on the window table: the cursor point and its confinement, raw-input registrations,
// mouse-leave tracking requests, and bitmaps and cursors kept as records.
//
// All of it is one table (InputState) on the C heap, never freed, like the window table.
#include "KernelSystemAllocator.h"
#include "Win32Kernel.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using KernelDetail::SystemAllocator;
using KernelDetail::SystemMap;

// Vectors that draw their storage from SystemAllocator, used for every growing buffer in the table
// below.
template <typename T>
using SystemVector = std::vector<T, SystemAllocator<T>>;

// A stored bitmap: its size and depth, and pixel bytes sized by WordPaddedSize, zero-filled
// wherever the caller gave no pixels.
struct Bitmap {
    int width = 0;
    int height = 0;
    UINT bitsPerPixel = 0;
    SystemVector<unsigned char> pixels;
};

// A cursor or icon: the record that KernelGetCursorRecord hands out, plus pixel bytes.
// CreateCursor stores the AND mask followed by the XOR mask here.
struct Cursor {
    KernelCursorRecord record{};
    SystemVector<unsigned char> pixels; // a copy of the colour bitmap's
};

// Every field is read and written only under lock. The Locked helpers assume the caller already
// holds it.
struct InputState {
    std::mutex lock;
    POINT cursor{};
    // False until the first read, clip or explicit placement. PlaceCursorOnceLocked then centres
    // the cursor a single time.
    bool cursorPlaced = false;
    // While clipped is false, clip is not consulted and the primary monitor's rectangle serves
    // instead.
    bool clipped = false;
    RECT clip{};
    SystemVector<RAWINPUTDEVICE> rawInput;
    // Set by KernelFailNextRawInputRegistration and consumed by one RegisterRawInputDevices call.
    bool failNextRawInput = false;
    // The number of TrackMouseEvent requests made for each window.
    SystemMap<HWND, int> mouseTracks;
    SystemMap<HBITMAP, Bitmap> bitmaps;
    SystemMap<HCURSOR, Cursor> cursors;
    // The next handle to give out. Bitmaps and cursors draw from this one counter, so no handle
    // names both a bitmap and a cursor.
    std::uintptr_t nextHandle = 0x00020010;
};

InputState& State()
{
    // Built in place on malloc'd memory. The function-local static is initialised once even when
    // first calls race, and no destructor runs at exit, so calls made during shutdown still find
    // the table.
    static InputState* state = new (std::malloc(sizeof(InputState))) InputState;
    return *state;
}

using Lock = std::unique_lock<std::mutex>;

RECT MonitorRect()
{
    // Zero-filled first, so if GetMonitorInfoA fails the rectangle comes back as all zeros.
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoA(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

// The caller holds the lock. The area the cursor may be in: the confinement, else the monitor.
RECT CursorAreaLocked()
{
    InputState& state = State();
    return state.clipped ? state.clip : MonitorRect();
}

// The caller holds the lock. Right and bottom are outside the area, as on Windows.
void ClampCursorLocked()
{
    InputState& state = State();
    const RECT area = CursorAreaLocked();
    // The upper bound is raised to the lower one when the area is empty, so std::clamp never gets
    // lo > hi. A clip of {10, 10, 10, 10} pins the cursor at (10, 10).
    state.cursor.x = std::clamp<LONG>(state.cursor.x, area.left, std::max(area.left, area.right - 1));
    state.cursor.y = std::clamp<LONG>(state.cursor.y, area.top, std::max(area.top, area.bottom - 1));
}

// The caller holds the lock.
void PlaceCursorOnceLocked()
{
    InputState& state = State();
    if (state.cursorPlaced)
        return;
    const RECT monitor = MonitorRect();
    // The centre of the primary monitor, e.g. (960, 540) for {0, 0, 1920, 1080}.
    state.cursor = POINT{(monitor.left + monitor.right) / 2, (monitor.top + monitor.bottom) / 2};
    state.cursorPlaced = true;
}

void* NewHandleLocked()
{
    InputState& state = State();
    void* handle = reinterpret_cast<void*>(state.nextHandle);
    // Handles advance by 4, so each one differs from every earlier one.
    state.nextHandle += 4;
    return handle;
}

// Bytes of an image of 1-bit to 32-bit pixels whose rows are padded to whole 16-bit words.
std::size_t WordPaddedSize(int width, int height, UINT bitsPerPixel)
{
    // Each row is rounded up to whole 16-bit words. Width 3 at 24 bits is 72 bits; (72 + 15) / 16
    // = 5 words, or 10 bytes per row, so two rows make 20 bytes.
    return ((static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16) * 2 * static_cast<std::size_t>(height);
}

// Stores a new entry under a new handle.
template <typename Entry>
void* StoreLocked(SystemMap<void*, Entry>& table, Entry&& entry)
{
    // The caller holds the lock, which also guards the handle counter.
    void* handle = NewHandleLocked();
    table.emplace(handle, std::move(entry));
    return handle;
}

bool ValidBitDepth(UINT bits)
{
    // Only these depths are allowed; CreateBitmap rejects any other, such as 4.
    return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

//-----------------------------------------------------------------------------
// The cursor point and its confinement
//-----------------------------------------------------------------------------
BOOL GetCursorPos(POINT* point)
{
    if (!point) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState& state = State();
    Lock lock(state.lock);
    // The first read centres the cursor if nothing has placed it yet.
    PlaceCursorOnceLocked();
    *point = state.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    InputState& state = State();
    Lock lock(state.lock);
    // Marked as placed so a later GetCursorPos does not recentre it. The point is then clamped:
    // with no clip on a 1920x1080 monitor, (5000, -3) becomes (1919, 0).
    state.cursorPlaced = true;
    state.cursor = POINT{x, y};
    ClampCursorLocked();
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    InputState& state = State();
    Lock lock(state.lock);
    // Placed first so the clamp below works on a real position rather than the zero default.
    PlaceCursorOnceLocked();
    // A null rect lifts the confinement and leaves the cursor where it is.
    state.clipped = rect != nullptr;
    if (rect) {
        // Windows keeps the confinement on the screen.
        const RECT monitor = MonitorRect();
        // Intersection with the monitor: {-100, 50, 500, 2000} on {0, 0, 1920, 1080} gives {0, 50,
        // 500, 1080}. The result may be empty, and ClampCursorLocked copes with that.
        state.clip = RECT{std::max(rect->left, monitor.left), std::max(rect->top, monitor.top),
                          std::min(rect->right, monitor.right), std::min(rect->bottom, monitor.bottom)};
        ClampCursorLocked();
    }
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (!rect) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With no confinement, this reports the whole primary monitor.
    Lock lock(State().lock);
    *rect = CursorAreaLocked();
    return TRUE;
}

//-----------------------------------------------------------------------------
// Raw input and mouse tracking
//-----------------------------------------------------------------------------
BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size)
{
    if (!devices || count == 0 || size != sizeof(RAWINPUTDEVICE)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every target window is checked before the lock is taken and before the failure flag is read,
    // so a rejected call leaves the flag armed. Removals are not checked for a window.
    for (UINT i = 0; i < count; ++i)
        if (!(devices[i].dwFlags & RIDEV_REMOVE) && devices[i].hwndTarget && !::IsWindow(devices[i].hwndTarget)) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    InputState& state = State();
    Lock lock(state.lock);
    // Consumes the armed failure, so only this one call fails.
    if (state.failNextRawInput) {
        state.failNextRawInput = false;
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Each entry replaces any earlier registration with the same usage page and usage, and a
    // removal only drops it. Within one call, a later duplicate wins.
    for (UINT i = 0; i < count; ++i) {
        const RAWINPUTDEVICE& device = devices[i];
        auto same = [&](const RAWINPUTDEVICE& d) {
            return d.usUsagePage == device.usUsagePage && d.usUsage == device.usUsage;
        };
        state.rawInput.erase(std::remove_if(state.rawInput.begin(), state.rawInput.end(), same), state.rawInput.end());
        if (!(device.dwFlags & RIDEV_REMOVE))
            state.rawInput.push_back(device);
    }
    return TRUE;
}

bool KernelFindRawInputDevice(WORD usagePage, WORD usage, RAWINPUTDEVICE* device)
{
    InputState& state = State();
    Lock lock(state.lock);
    for (const RAWINPUTDEVICE& d : state.rawInput)
        if (d.usUsagePage == usagePage && d.usUsage == usage) {
            // device may be null to test only whether a registration exists.
            if (device)
                *device = d;
            return true;
        }
    return false;
}

void KernelFailNextRawInputRegistration()
{
    InputState& state = State();
    Lock lock(state.lock);
    // Arming twice before a registration still makes only one call fail.
    state.failNextRawInput = true;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request)
{
    if (!request || request->cbSize != sizeof(TRACKMOUSEEVENT)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!::IsWindow(request->hwndTrack)) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InputState& state = State();
    Lock lock(state.lock);
    // Only counts requests: dwFlags is not read, and nothing in this file lowers a count.
    ++state.mouseTracks[request->hwndTrack];
    return TRUE;
}

int KernelGetMouseTrackCount(HWND window)
{
    InputState& state = State();
    Lock lock(state.lock);
    // Uses find rather than operator[], so querying an untracked window adds no entry and gives 0.
    auto found = state.mouseTracks.find(window);
    return found == state.mouseTracks.end() ? 0 : found->second;
}

//-----------------------------------------------------------------------------
// Bitmaps and cursors
//-----------------------------------------------------------------------------
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* pixels)
{
    if (width <= 0 || height <= 0 || planes != 1 || !ValidBitDepth(bitsPerPixel)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
    // Zero-filled to the padded size; when pixels is given, exactly that many bytes are copied
    // from it.
    bitmap.pixels.assign(WordPaddedSize(width, height, bitsPerPixel), 0);
    if (pixels)
        std::memcpy(bitmap.pixels.data(), pixels, bitmap.pixels.size());
    // The buffer is built before the lock is taken, so only the insertion is serialised.
    InputState& state = State();
    Lock lock(state.lock);
    return StoreLocked(state.bitmaps, std::move(bitmap));
}

BOOL DeleteObject(HGDIOBJ object)
{
    InputState& state = State();
    Lock lock(state.lock);
    // Only bitmaps are looked up, so a cursor handle or an unknown handle gives FALSE. Cursors
    // made from a bitmap keep their own copy of its pixels.
    return state.bitmaps.erase(object) ? TRUE : FALSE;
}

HICON CreateIconIndirect(ICONINFO* info)
{
    InputState& state = State();
    Lock lock(state.lock);
    // Checked under the same lock as the copy below, so neither bitmap can be deleted between the
    // check and its use. The mask must be a stored bitmap; the colour bitmap is optional but must
    // be stored if given.
    if (!info || !state.bitmaps.count(info->hbmMask) || (info->hbmColor && !state.bitmaps.count(info->hbmColor))) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Size and pixels come from the colour bitmap, or from the mask when there is none.
    const Bitmap& colour = state.bitmaps.at(info->hbmColor ? info->hbmColor : info->hbmMask);
    Cursor cursor;
    cursor.record = KernelCursorRecord{info->fIcon != FALSE, colour.width, colour.height,
                                       static_cast<int>(info->xHotspot), static_cast<int>(info->yHotspot)};
    cursor.pixels = colour.pixels;
    return StoreLocked(state.cursors, std::move(cursor));
}

HCURSOR CreateCursor(HINSTANCE, int hotspotX, int hotspotY, int width, int height, const void* andMask,
                     const void* xorMask)
{
    if (width <= 0 || height <= 0 || !andMask || !xorMask) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Rows of 1-bit pixels padded to words: a 32x32 cursor gives (32 + 15) / 16 = 2 words, 4 bytes
    // per row, 128 bytes per mask.
    const std::size_t maskBytes = WordPaddedSize(width, height, 1);
    Cursor cursor;
    // The first field is the slot that CreateIconIndirect fills from fIcon.
    cursor.record = KernelCursorRecord{false, width, height, hotspotX, hotspotY};
    const auto* andBytes = static_cast<const unsigned char*>(andMask);
    const auto* xorBytes = static_cast<const unsigned char*>(xorMask);
    // Both masks are copied, AND first then XOR, so the caller's buffers need not outlive the
    // call.
    cursor.pixels.assign(andBytes, andBytes + maskBytes);
    cursor.pixels.insert(cursor.pixels.end(), xorBytes, xorBytes + maskBytes);
    InputState& state = State();
    Lock lock(state.lock);
    return StoreLocked(state.cursors, std::move(cursor));
}

BOOL DestroyCursor(HCURSOR cursor)
{
    InputState& state = State();
    Lock lock(state.lock);
    return state.cursors.erase(cursor) ? TRUE : FALSE;
}

BOOL DestroyIcon(HICON icon)
{
    // Icons and cursors share one table, so either destroy call removes either kind.
    return ::DestroyCursor(icon);
}

bool KernelGetCursorRecord(HCURSOR cursor, KernelCursorRecord* record)
{
    InputState& state = State();
    Lock lock(state.lock);
    auto found = state.cursors.find(cursor);
    if (found == state.cursors.end())
        return false;
    // record may be null to test only whether the handle is live.
    if (record)
        *record = found->second.record;
    return true;
}
