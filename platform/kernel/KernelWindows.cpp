// Windows, window classes, message queues, the monitor and its display modes, device contexts.
//
// Everything lives in one table (WindowState) on the C heap: programs replace operator new with
// the engine's memory manager, and windows may be used by exit handlers after every static object
// of this library would have been destroyed, so the table is never freed. Window procedures are
// always called with the table unlocked: they call back into these functions.
#include "Win32Kernel.h"
#include "KernelSystemAllocator.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using KernelDetail::SystemAllocator;
using KernelDetail::SystemMap;
using KernelDetail::SystemString;

//-----------------------------------------------------------------------------
// Fixed metrics and the display
//-----------------------------------------------------------------------------
constexpr LONG kCaption = 23;
// Frame widths, the caption and menu heights, and the task bar height feed FrameInsets,
// GetSystemMetrics and GetMonitorInfoA.
constexpr LONG kFixedFrame = 3;
constexpr LONG kSizeFrame = 8;
constexpr LONG kBorder = 1;
constexpr LONG kClientEdge = 2;
constexpr LONG kMenu = 20;
constexpr LONG kTaskBar = 40;
// With CW_USEDEFAULT as the width, CreateWindowExA uses these two values for the frame size.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// As a C string this is \\.\DISPLAY1. IsMonitorName and CreateDCA compare it case-insensitively.
constexpr char kMonitorName[] = "\\\\.\\DISPLAY1";
constexpr int kMonitorWidthMm = 531;
constexpr int kMonitorHeightMm = 299;
constexpr int kPixelsPerInch = 96;

// ChangeDisplaySettingsExA compares a mode against the list field by field, through SameMode.
struct DisplayMode {
    DWORD width;
    DWORD height;
    DWORD bits;
    DWORD frequency;
};

// A mode's index in this array is its mode number in EnumDisplaySettingsA. There are 21 entries,
// so numbers 0 to 20 are valid and 21 returns FALSE. ChangeDisplaySettingsExA rejects any explicit
// mode not in this list.
constexpr DisplayMode kModes[] = {
    {640, 480, 8, 60},    {800, 600, 8, 60},

    {640, 480, 16, 60},   {640, 480, 16, 75},   {800, 600, 16, 60},   {800, 600, 16, 75},   {1024, 768, 16, 60},
    {1024, 768, 16, 75},  {1280, 1024, 16, 60}, {1280, 1024, 16, 75}, {1920, 1080, 16, 60},

    {640, 480, 32, 60},   {640, 480, 32, 75},   {800, 600, 32, 60},   {800, 600, 32, 75},   {1024, 768, 32, 60},
    {1024, 768, 32, 75},  {1280, 720, 32, 60},  {1280, 1024, 32, 60}, {1280, 1024, 32, 75}, {1920, 1080, 32, 60},
};
// Equal to the last list entry. Both current and registry start here, so restoring the registry
// mode gives a listed mode.
constexpr DisplayMode kDesktopMode = {1920, 1080, 32, 60};

bool SameMode(const DisplayMode& a, const DisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.bits == b.bits && a.frequency == b.frequency;
}

// Opaque handles that are never dereferenced: the addresses of these tags.
char g_moduleTag;
char g_iconTag;
char g_monitorTag;
constexpr int kFirstCursorId = 32512;
constexpr int kLastCursorId = 32651;
// One tag per id in the inclusive range, 140 in all, so every cursor id maps to its own handle. Id
// 32512, for example, maps to g_cursorTags[0].
char g_cursorTags[kLastCursorId - kFirstCursorId + 1];

HMODULE ModuleHandle()
{
    return &g_moduleTag;
}
HMONITOR MonitorHandle()
{
    return &g_monitorTag;
}

//-----------------------------------------------------------------------------
// The table
//-----------------------------------------------------------------------------
struct WindowClass {
    // A copy of the caller's struct. RegisterClassExA repoints its string members at the owned
    // strings below, so the caller's strings need not outlive registration.
    WNDCLASSEXA data{};
    SystemString name;
    SystemString menuName;
    ATOM atom = 0;
    // Live windows of this class: CreateWindowExA increments it and DestroyWindow decrements it.
    // UnregisterClassA refuses while it is above zero.
    int windows = 0;
};

struct Window {
    // The upper-cased class name, so it matches the classes map key.
    SystemString className; // the key of its class
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT frame{}; // in the parent's client coordinates (screen coordinates for a top-level window)
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    SystemString title;
    // The id of the thread that created the window. PostMessageA queues the window's messages on
    // this thread's queue, and DestroyWindow purges that queue.
    DWORD thread = 0;
    LONG_PTR userData = 0;
    // Set at the start of DestroyWindow. From then on IsWindow reports FALSE and a second
    // DestroyWindow fails. The entry stays in the map until WM_NCDESTROY has been sent.
    bool destroying = false;
};

// One per thread id. Posted messages are read in order. The quit request is a flag outside the
// deque, so WM_QUIT comes out only after every matching posted message. GetMessageA waits on ready
// with the table lock.
struct Queue {
    std::deque<MSG, SystemAllocator<MSG>> posted;
    bool quit = false;
    int quitCode = 0;
    std::condition_variable ready;
};

struct WindowState {
    std::mutex lock;
    SystemMap<SystemString, WindowClass> classes; // keyed by the upper-cased name
    SystemMap<HWND, Window> windows;
    SystemMap<DWORD, Queue> queues;
    // Maps each live device context to its window. DeleteDC, and DestroyWindow for the window's
    // entries, remove them.
    SystemMap<HDC, HWND> deviceContexts; // null window: the display
    // Window and device-context handles come from this one counter in steps of 4, so no HWND ever
    // equals an HDC.
    std::uintptr_t nextHandle = 0x00010010;
    // Atoms are handed out in sequence and never reused, even after UnregisterClassA.
    ATOM nextAtom = 0xC000;
    HWND active = nullptr;
    HWND focus = nullptr;
    // current is the applied display mode. ChangeDisplaySettingsExA with a null mode copies
    // registry back into it.
    DisplayMode current = kDesktopMode;
    DisplayMode registry = kDesktopMode;
    // Counts applied display changes; CDS_TEST calls are not counted. KernelGetDisplayChangeCount
    // reads it.
    DWORD displayChanges = 0;
};

WindowState& State()
{
    // The pointer is a function-local static, so initialisation happens once, even across threads.
    // The object is built by placement new on malloc'd memory and never destroyed.
    static WindowState* state = new (std::malloc(sizeof(WindowState))) WindowState;
    return *state;
}

using Lock = std::unique_lock<std::mutex>;

// Folds only ASCII a to z. A null pointer gives an empty key, which matches no class, because
// RegisterClassExA refuses empty names.
SystemString UpperCase(const char* text)
{
    SystemString key;
    for (; text && *text; ++text)
        key += (*text >= 'a' && *text <= 'z') ? static_cast<char>(*text - 'a' + 'A') : *text;
    return key;
}

bool SameNameNoCase(const char* a, const char* b)
{
    return UpperCase(a) == UpperCase(b);
}

// The caller holds the lock.
Window* FindWindowLocked(HWND handle)
{
    WindowState& state = State();
    auto found = state.windows.find(handle);
    return found == state.windows.end() ? nullptr : &found->second;
}

// The caller holds the lock. Null, with the last error set, when there is no such window.
Window* ExistingWindowLocked(HWND handle)
{
    Window* window = FindWindowLocked(handle);
    if (!window)
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// operator[] creates the queue the first time a thread id is used, so posting to a thread that has
// never read messages still stores them.
Queue& QueueLocked(DWORD thread)
{
    return State().queues[thread];
}

struct Insets {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// The first matching style picks the frame width: a thick frame before a dialog frame, and a
// dialog frame before a border. For a thick frame with a full caption and a menu, the insets are
// left 8, top 8+23+20=51, right 8 and bottom 8.
Insets FrameInsets(DWORD style, DWORD exStyle, bool menu)
{
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizeFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = kFixedFrame;
    else if (style & WS_BORDER)
        frame = kBorder;
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += kClientEdge;
    LONG top = frame;
    // WS_CAPTION combines two style bits, so both must be set. A plain WS_BORDER adds no caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        top += kCaption;
    if (menu)
        top += kMenu;
    return {frame, top, frame, frame};
}

Insets WindowInsets(const Window& window)
{
    // A child's menu argument is its control id, not a menu.
    const bool menu = window.menu && !(window.style & WS_CHILD);
    // The result depends on the window's style, extended style and, for a top-level window,
    // whether it has a menu.
    return FrameInsets(window.style, window.exStyle, menu);
}

// The client rectangle in the parent's client coordinates.
RECT ClientInParent(const Window& window)
{
    const Insets insets = WindowInsets(window);
    RECT client{window.frame.left + insets.left, window.frame.top + insets.top, window.frame.right - insets.right,
                window.frame.bottom - insets.bottom};
    // Clamps so that a frame smaller than its insets gives an empty client area, not a negative
    // one. For a frame 10 pixels tall with top inset 31, top is y+31 and bottom is y+2; bottom is
    // raised to top, so the height is 0.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

// The screen position of (0, 0) of the window's parent's client area.
POINT ParentOrigin(const Window& window)
{
    // The caller holds the lock. Adds each ancestor's client offset, ending at a top-level window
    // whose frame is already in screen coordinates. For a child of a top-level window with frame
    // left 100 and a thick frame, the x origin is 100+8=108.
    POINT origin{0, 0};
    for (HWND parent = window.parent; parent;) {
        const Window* p = FindWindowLocked(parent);
        // If an ancestor is missing, the walk stops and the sum so far is kept.
        if (!p)
            break;
        const RECT client = ClientInParent(*p);
        origin.x += client.left;
        origin.y += client.top;
        parent = p->parent;
    }
    return origin;
}

// The caller holds the lock. Climbs parents to the top. An unknown handle is returned unchanged.
HWND TopLevelLocked(HWND handle)
{
    for (;;) {
        const Window* window = FindWindowLocked(handle);
        if (!window || !window->parent)
            return handle;
        handle = window->parent;
    }
}

// The caller holds the lock. Follows the parent chain from handle, so a window counts as its own
// descendant. A null handle gives false.
bool IsSelfOrDescendantLocked(HWND handle, HWND ancestor)
{
    while (handle) {
        if (handle == ancestor)
            return true;
        const Window* window = FindWindowLocked(handle);
        handle = window ? window->parent : nullptr;
    }
    return false;
}

// There is one monitor, at the screen origin, sized by the current mode, so a mode change moves
// its bounds.
RECT MonitorRect(const WindowState& state)
{
    return RECT{0, 0, static_cast<LONG>(state.current.width), static_cast<LONG>(state.current.height)};
}

// Edges are half-open, so rectangles that only touch do not intersect.
bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Time stamps of posted messages and of WM_QUIT come from the same millisecond clock as
// timeGetTime.
DWORD MessageTime()
{
    return ::timeGetTime();
}

//-----------------------------------------------------------------------------
// Sending
//-----------------------------------------------------------------------------
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is copied under the lock. The lock is released at the end of the block, before
    // the call. An unknown handle gives 0 without any call.
    WNDPROC procedure = nullptr;
    {
        Lock lock(State().lock);
        if (const Window* window = FindWindowLocked(handle))
            procedure = window->procedure;
    }
    return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

// The client size and position as WM_SIZE and WM_MOVE report them.
struct Placement {
    LONG x;
    LONG y;
    LONG width;
    LONG height;
};

// Reports the client area in the parent's client coordinates, which is what WM_SIZE and WM_MOVE
// carry. It is false for an unknown window.
bool PlacementOf(HWND handle, Placement& placement)
{
    Lock lock(State().lock);
    const Window* window = FindWindowLocked(handle);
    if (!window)
        return false;
    const RECT client = ClientInParent(*window);
    placement = {client.left, client.top, client.right - client.left, client.bottom - client.top};
    return true;
}

// Compares with before, so only a real change is announced. With always set, as after creation or
// with SWP_FRAMECHANGED, both messages are sent regardless.
void SendSizeAndMove(HWND handle, const Placement& before, bool always)
{
    Placement after{};
    if (!PlacementOf(handle, after))
        return;
    if (always || after.width != before.width || after.height != before.height)
        Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.width, after.height));
    if (always || after.x != before.x || after.y != before.y)
        Send(handle, WM_MOVE, 0, MAKELPARAM(after.x, after.y));
}

// Puts target in one of the state's window slots (focus, active). False, with nothing to
// announce, when it already held target; else old is the window it held before.
bool ReplaceWindow(HWND WindowState::*slot, HWND target, HWND& old)
{
    // Reading and swapping under one lock means two concurrent calls cannot both announce the same
    // change.
    Lock lock(State().lock);
    old = State().*slot;
    if (old == target)
        return false;
    State().*slot = target;
    return true;
}

// The slot is updated first, then the messages are sent unlocked. The old window's WM_KILLFOCUS
// names the new window, and the new window's WM_SETFOCUS names the old one.
void ChangeFocus(HWND target)
{
    HWND old = nullptr;
    if (!ReplaceWindow(&WindowState::focus, target, old))
        return;
    if (old)
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(target), 0);
    if (target)
        Send(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// Makes the top-level window (or nothing) the active one and gives it the focus.
void Activate(HWND target)
{
    // WM_ACTIVATE goes to the old window, then to the new one. After that, the focus moves to the
    // new window, or is cleared for null.
    HWND old = nullptr;
    if (!ReplaceWindow(&WindowState::active, target, old))
        return;
    if (old)
        Send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(target));
    if (target)
        Send(target, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    ChangeFocus(target);
}

bool ValidWindow(HWND handle)
{
    // Sets ERROR_INVALID_WINDOW_HANDLE for unknown handles. A window being destroyed still counts
    // here.
    Lock lock(State().lock);
    return ExistingWindowLocked(handle) != nullptr;
}

//-----------------------------------------------------------------------------
// Queues
//-----------------------------------------------------------------------------
bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax)
{
    // A filter of -1 takes only thread messages, that is, messages with a null hwnd. A null filter
    // takes everything. Any other filter takes the window and its descendants, which requires the
    // lock through IsSelfOrDescendantLocked.
    if (window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        if (message.hwnd)
            return false;
    } else if (window && !IsSelfOrDescendantLocked(message.hwnd, window)) {
        return false;
    }
    // Both bounds zero means no range filter. Otherwise the range is inclusive: WM_KEYFIRST to
    // WM_KEYLAST takes both ends.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message.message >= filterMin && message.message <= filterMax;
}

// The caller holds the lock.
bool TakeMessageLocked(Queue& queue, MSG* out, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    // Scans oldest first and takes only the first match, so messages that do not match keep their
    // order.
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax))
            continue;
        *out = *it;
        if (remove)
            queue.posted.erase(it);
        return true;
    }
    // WM_QUIT is produced only when nothing posted matched and the filter names no specific
    // window.
    const bool windowFilter = window && window != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
    if (queue.quit && !windowFilter) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, MessageTime(), POINT{0, 0}};
        // Without removal, the quit request stays pending for the next call.
        if (remove)
            queue.quit = false;
        return true;
    }
    return false;
}

// Always succeeds, creating the target queue if needed, and wakes any GetMessageA blocked on that
// queue.
bool PostLocked(DWORD thread, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Queue& queue = QueueLocked(thread);
    queue.posted.push_back(MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}});
    queue.ready.notify_all();
    return true;
}

void CopyText(char* destination, std::size_t capacity, const char* text)
{
    // capacity must be at least 1. Longer text is cut: "abcdef" with capacity 4 stores "abc" and a
    // terminator.
    std::size_t length = std::min(std::strlen(text), capacity - 1);
    std::memcpy(destination, text, length);
    destination[length] = 0;
}

bool IsMonitorName(LPCSTR name)
{
    // A null name stands for the one monitor.
    return !name || SameNameNoCase(name, kMonitorName);
}

void FillMode(const DisplayMode& mode, DEVMODEA* out)
{
    CopyText(out->dmDeviceName, sizeof out->dmDeviceName, kMonitorName + 4);
    out->dmSpecVersion = 0x0401;
    out->dmDriverVersion = 0;
    out->dmDriverExtra = 0;
    out->dmFields = DM_POSITION | DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    out->dmPosition = POINTL{0, 0};
    out->dmBitsPerPel = mode.bits;
    out->dmPelsWidth = mode.width;
    out->dmPelsHeight = mode.height;
    out->dmDisplayFlags = 0;
    out->dmDisplayFrequency = mode.frequency;
}

struct SystemMessage {
    DWORD number;
    const char* text;
};

// Texts for the window errors this file sets. FormatMessageA checks them before asking
// FormatMessageW.
constexpr SystemMessage kWindowMessages[] = {
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
};

} // namespace

//-----------------------------------------------------------------------------
// Module and resources
//-----------------------------------------------------------------------------
HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // Only a null name resolves, to the program's own module. Every other name fails.
    if (!moduleName)
        return ModuleHandle();
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

namespace {
bool IsIntResource(LPCSTR name)
{
    // Integer resource ids fit in the low 16 bits of the pointer, so any value above 0xFFFF is
    // taken to be a string.
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
int ResourceId(LPCSTR name)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
}
constexpr DWORD kResourceNotFound = 1814; // ERROR_RESOURCE_NAME_NOT_FOUND
} // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // Any integer id loads for this module, and IDI_APPLICATION loads for a null instance. All
    // icons share one handle.
    if (IsIntResource(name) && (instance == ModuleHandle() || (!instance && name == IDI_APPLICATION)))
        return &g_iconTag;
    ::SetLastError(kResourceNotFound);
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // Only system cursors load: a null instance with an id inside the tag range.
    if (!instance && IsIntResource(name) && ResourceId(name) >= kFirstCursorId && ResourceId(name) <= kLastCursorId)
        return &g_cursorTags[ResourceId(name) - kFirstCursorId];
    ::SetLastError(kResourceNotFound);
    return nullptr;
}

//-----------------------------------------------------------------------------
// Classes
//-----------------------------------------------------------------------------
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // cbSize must equal the struct size exactly. A procedure and a non-empty class name are
    // required.
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc ||
        !windowClass->lpszClassName || !*windowClass->lpszClassName) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowState& state = State();
    Lock lock(state.lock);
    // Names are compared case-insensitively, so "MyClass" and "MYCLASS" collide.
    SystemString key = UpperCase(windowClass->lpszClassName);
    if (state.classes.count(key)) {
        ::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // std::map nodes do not move, so the c_str pointers stored in entry.data stay valid for as
    // long as the entry exists.
    WindowClass& entry = state.classes[key];
    entry.data = *windowClass;
    entry.name = windowClass->lpszClassName;
    entry.data.lpszClassName = entry.name.c_str();
    // An integer menu id is kept as it is. A string menu name is copied into menuName.
    if (windowClass->lpszMenuName && IsIntResource(windowClass->lpszMenuName)) {
        entry.data.lpszMenuName = windowClass->lpszMenuName;
    } else if (windowClass->lpszMenuName) {
        entry.menuName = windowClass->lpszMenuName;
        entry.data.lpszMenuName = entry.menuName.c_str();
    }
    // Returns the next atom in sequence; the first registration gets the starting value of
    // nextAtom.
    entry.atom = state.nextAtom++;
    return entry.atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    WindowState& state = State();
    Lock lock(state.lock);
    // The class is found by its upper-cased name. The instance argument is ignored.
    auto found = state.classes.find(UpperCase(className));
    if (found == state.classes.end()) {
        ::SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // While any window of the class still exists, the class stays registered.
    if (found->second.windows > 0) {
        ::SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    state.classes.erase(found);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* windowClass)
{
    WindowState& state = State();
    Lock lock(state.lock);
    auto found = state.classes.find(UpperCase(className));
    // Copies the class data, including the name pointer into the table's own string.
    if (found == state.classes.end() || !windowClass) {
        ::SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = found->second.data;
    return TRUE;
}

ULONG_PTR GetClassLongPtrA(HWND window, int index)
{
    WindowState& state = State();
    Lock lock(state.lock);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    // The class is looked up by the window's stored key.
    const WNDCLASSEXA& data = state.classes[w->className].data;
    switch (index) {
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(data.hCursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(data.hIcon);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(data.lpfnWndProc);
    default:
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value)
{
    WindowState& state = State();
    Lock lock(state.lock);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    WNDCLASSEXA& data = state.classes[w->className].data;
    ULONG_PTR old = 0;
    switch (index) {
    case GCLP_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(data.hCursor);
        data.hCursor = reinterpret_cast<HCURSOR>(value);
        return old;
    case GCLP_HICON:
        old = reinterpret_cast<ULONG_PTR>(data.hIcon);
        data.hIcon = reinterpret_cast<HICON>(value);
        return old;
    case GCLP_WNDPROC:
        // A null procedure is refused and falls through to ERROR_INVALID_PARAMETER. The class's
        // procedure then stays as it was.
        if (!value)
            break;
        old = reinterpret_cast<ULONG_PTR>(data.lpfnWndProc);
        data.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
        return old;
    default:
        break;
    }
    ::SetLastError(ERROR_INVALID_PARAMETER);
    // An unknown index, and a null procedure, land here.
    return 0;
}

//-----------------------------------------------------------------------------
// Windows
//-----------------------------------------------------------------------------
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    WindowState& state = State();
    HWND handle = nullptr;
    {
        Lock lock(state.lock);
        auto found = state.classes.find(UpperCase(className));
        if (found == state.classes.end()) {
            ::SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // A parent must already exist, and a WS_CHILD window must have one.
        if (parent && !FindWindowLocked(parent)) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && !parent) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // CW_USEDEFAULT as x places the window at (0, 0) and ignores y.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        // CW_USEDEFAULT as the width sets both width and height to 640 by 480, whatever height was
        // passed.
        if (width == CW_USEDEFAULT) {
            width = kDefaultWidth;
            height = kDefaultHeight;
        }
        handle = reinterpret_cast<HWND>(state.nextHandle);
        state.nextHandle += 4;
        // The entry is added before any message is sent, so the procedure can already use the
        // handle from WM_NCCREATE on.
        Window& window = state.windows[handle];
        window.className = found->first;
        window.procedure = found->second.data.lpfnWndProc;
        window.style = style & ~WS_VISIBLE; // shown below, through ShowWindow
        window.exStyle = exStyle;
        // A negative size becomes 0.
        window.frame = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        window.parent = parent;
        window.menu = menu;
        window.instance = instance;
        window.title = windowName ? windowName : "";
        window.thread = ::GetCurrentThreadId();
        ++found->second.windows;
    }

    // Carries the adjusted position and size, and the style as passed, including WS_VISIBLE.
    CREATESTRUCTA create{parameter, instance, menu,          parent,     height,         width,
                         y,         x,        static_cast<LONG>(style), windowName, className, exStyle};
    // WM_NCCREATE returning 0, or WM_CREATE returning -1, destroys the window and fails.
    // DefWindowProcA returns TRUE for WM_NCCREATE, so a procedure that passes it on lets creation
    // go ahead.
    if (Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        ::DestroyWindow(handle);
        return nullptr;
    }
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        ::DestroyWindow(handle);
        return nullptr;
    }
    // With -1 in every field and always set, WM_SIZE and WM_MOVE are both sent.
    Placement none{-1, -1, -1, -1};
    SendSizeAndMove(handle, none, true);
    if (style & WS_VISIBLE)
        ::ShowWindow(handle, SW_SHOW);
    // A procedure may destroy the window during creation; the result is then null.
    return ::IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    WindowState& state = State();
    // Children are collected under the lock and destroyed after it is released, each through a
    // recursive DestroyWindow.
    std::vector<HWND> children;
    bool loseActivation = false;
    bool loseFocus = false;
    {
        Lock lock(state.lock);
        Window* w = FindWindowLocked(window);
        if (!w || w->destroying) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->destroying = true;
        // Losing activation also clears the focus, because Activate(nullptr) ends with
        // ChangeFocus(nullptr).
        loseActivation = state.active == window;
        loseFocus = state.focus && IsSelfOrDescendantLocked(state.focus, window);
        for (const auto& [handle, other] : state.windows) {
            if (other.parent == window)
                children.push_back(handle);
        }
    }
    if (loseActivation)
        Activate(nullptr);
    else if (loseFocus)
        ChangeFocus(nullptr);
    // WM_DESTROY is sent before the children are destroyed and WM_NCDESTROY after them, so a
    // parent sees its WM_NCDESTROY last.
    Send(window, WM_DESTROY, 0, 0);
    for (HWND child : children)
        ::DestroyWindow(child);
    Send(window, WM_NCDESTROY, 0, 0);

    // The lock is taken again for the final cleanup. If the entry has already gone, the call still
    // reports success.
    Lock lock(state.lock);
    Window* w = FindWindowLocked(window);
    if (!w)
        return TRUE;
    auto cls = state.classes.find(w->className);
    if (cls != state.classes.end())
        --cls->second.windows;
    // Posted messages for this window are removed so that no later dispatch reaches the dead
    // handle. The window's device contexts are removed too.
    Queue& queue = QueueLocked(w->thread);
    queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(),
                                      [window](const MSG& message) { return message.hwnd == window; }),
                       queue.posted.end());
    for (auto it = state.deviceContexts.begin(); it != state.deviceContexts.end();) {
        if (it->second == window)
            it = state.deviceContexts.erase(it);
        else
            ++it;
    }
    state.windows.erase(window);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    Lock lock(State().lock);
    const Window* w = FindWindowLocked(window);
    // A window being destroyed already counts as gone.
    return w && !w->destroying;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    Lock lock(State().lock);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    if (processId)
        *processId = static_cast<DWORD>(::getpid());
    return w->thread;
}

HWND GetParent(HWND window)
{
    Lock lock(State().lock);
    const Window* w = FindWindowLocked(window);
    return w ? w->parent : nullptr;
}

BOOL ShowWindow(HWND window, int command)
{
    bool wasVisible = false;
    bool topLevel = false;
    bool wasActive = false;
    {
        WindowState& state = State();
        Lock lock(state.lock);
        Window* w = ExistingWindowLocked(window);
        if (!w)
            return FALSE;
        // Every command except SW_HIDE makes the window visible.
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = !(w->style & WS_CHILD);
        wasActive = state.active == window;
        if (command == SW_HIDE)
            w->style &= ~WS_VISIBLE;
        else
            w->style |= WS_VISIBLE;
    }
    if (command == SW_HIDE) {
        // WM_SHOWWINDOW is sent only when visibility really changes.
        if (wasVisible)
            Send(window, WM_SHOWWINDOW, FALSE, 0);
        if (wasActive)
            Activate(nullptr);
        else {
            // If the focus sits anywhere in the hidden window's subtree, it is cleared.
            Lock lock(State().lock);
            const bool focusInside = State().focus && IsSelfOrDescendantLocked(State().focus, window);
            lock.unlock();
            if (focusInside)
                ChangeFocus(nullptr);
        }
    } else {
        if (!wasVisible)
            Send(window, WM_SHOWWINDOW, TRUE, 0);
        // Child windows are never activated, and SW_SHOWNA shows without activating.
        if (topLevel && command != SW_SHOWNA)
            Activate(window);
    }
    // The result is the previous visibility, not success.
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    Lock lock(State().lock);
    // A window is visible only if it and every ancestor have WS_VISIBLE. A missing ancestor, or a
    // null handle, gives FALSE.
    for (HWND h = window; h;) {
        const Window* w = FindWindowLocked(h);
        if (!w || !(w->style & WS_VISIBLE))
            return FALSE;
        h = w->parent;
    }
    return window ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // The client placement is taken before the change, so SendSizeAndMove can report only what
    // differs.
    Placement before{};
    if (!PlacementOf(window, before)) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool activate = false;
    {
        Lock lock(State().lock);
        Window* w = FindWindowLocked(window);
        if (!w)
            return FALSE;
        RECT frame = w->frame;
        if (!(flags & SWP_NOMOVE)) {
            // A move keeps the size: frame {10,10,110,60} moved to x=20, y=30 becomes
            // {20,30,120,80}.
            frame.right += x - frame.left;
            frame.bottom += y - frame.top;
            frame.left = x;
            frame.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            // A resize keeps the top-left corner. Negative sizes become 0.
            frame.right = frame.left + std::max(width, 0);
            frame.bottom = frame.top + std::max(height, 0);
        }
        w->frame = frame;
        // Z-order is kept only as the topmost flag; other insertAfter values change nothing.
        if (!(flags & SWP_NOZORDER)) {
            if (insertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST)
                w->exStyle &= ~WS_EX_TOPMOST;
        }
        const bool visible = (w->style & WS_VISIBLE) || (flags & SWP_SHOWWINDOW);
        // Decided under the lock from the style at that moment. Showing, hiding and activating
        // happen after unlocking, since they send messages.
        activate = visible && !(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && !(w->style & WS_CHILD);
    }
    // SWP_FRAMECHANGED forces both WM_SIZE and WM_MOVE, even when nothing changed.
    SendSizeAndMove(window, before, (flags & SWP_FRAMECHANGED) != 0);
    if (flags & SWP_SHOWWINDOW)
        ::ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ::ShowWindow(window, SW_HIDE);
    if (activate)
        Activate(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    // The repaint flag is ignored. The move never changes z-order or activation.
    return ::SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    Lock lock(State().lock);
    const Window* w = FindWindowLocked(window);
    // A window being destroyed still answers here.
    if (!w || !rect) {
        ::SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The frame is stored relative to the parent's client area, so the parent's screen origin is
    // added to it.
    const POINT origin = ParentOrigin(*w);
    *rect = RECT{w->frame.left + origin.x, w->frame.top + origin.y, w->frame.right + origin.x,
                 w->frame.bottom + origin.y};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    Lock lock(State().lock);
    const Window* w = FindWindowLocked(window);
    if (!w || !rect) {
        ::SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only the size is kept: the client rectangle always starts at (0, 0).
    const RECT client = ClientInParent(*w);
    *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

namespace {
bool ClientOriginOnScreen(HWND window, POINT& origin)
{
    Lock lock(State().lock);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return false;
    // Example: a top-level frame at (100, 100) with a thick frame and a caption gives a client
    // origin of (108, 131).
    const POINT parent = ParentOrigin(*w);
    const RECT client = ClientInParent(*w);
    origin = POINT{parent.x + client.left, parent.y + client.top};
    return true;
}
} // namespace

BOOL ClientToScreen(HWND window, POINT* point)
{
    POINT origin{};
    if (!point || !ClientOriginOnScreen(window, origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    POINT origin{};
    if (!point || !ClientOriginOnScreen(window, origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The inverse of ClientInParent's insets: client {0,0,640,480} with a thick frame and a
    // caption becomes {-8,-31,648,488}.
    const Insets insets = FrameInsets(style, exStyle, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

LONG GetWindowLongA(HWND window, int index)
{
    Lock lock(State().lock);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG>(w->style);
    if (index == GWL_EXSTYLE)
        return static_cast<LONG>(w->exStyle);
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    Lock lock(State().lock);
    Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    // Only the style and extended style are stored; any other index fails.
    DWORD* field = index == GWL_STYLE ? &w->style : index == GWL_EXSTYLE ? &w->exStyle : nullptr;
    if (!field) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG old = static_cast<LONG>(*field);
    *field = static_cast<DWORD>(value);
    ::SetLastError(ERROR_SUCCESS);
    return old;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    // Style indexes go to the 32-bit functions before the lock is taken, since those take it
    // themselves.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return ::GetWindowLongA(window, index);
    Lock lock(State().lock);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    if (index == GWLP_WNDPROC)
        return reinterpret_cast<LONG_PTR>(w->procedure);
    if (index == GWLP_USERDATA)
        return w->userData;
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return ::SetWindowLongA(window, index, static_cast<LONG>(value));
    Lock lock(State().lock);
    Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    // A null procedure is refused with ERROR_INVALID_PARAMETER, and the current procedure is kept.
    if (index == GWLP_WNDPROC && value) {
        old = reinterpret_cast<LONG_PTR>(w->procedure);
        w->procedure = reinterpret_cast<WNDPROC>(value);
    } else if (index == GWLP_USERDATA) {
        old = w->userData;
        w->userData = value;
    } else {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ::SetLastError(ERROR_SUCCESS);
    return old;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    Lock lock(State().lock);
    Window* w = ExistingWindowLocked(window);
    if (!w)
        return FALSE;
    w->title = text ? text : "";
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size)
{
    Lock lock(State().lock);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return 0;
    if (!buffer || size <= 0)
        return 0;
    // Cuts the title to size-1 characters and returns the length actually copied.
    CopyText(buffer, static_cast<std::size_t>(size), w->title.c_str());
    return static_cast<int>(std::strlen(buffer));
}

BOOL SetForegroundWindow(HWND window)
{
    if (!ValidWindow(window))
        return FALSE;
    HWND topLevel = nullptr;
    {
        Lock lock(State().lock);
        // The foreground window is always the top-level ancestor of the given window.
        topLevel = TopLevelLocked(window);
    }
    Activate(topLevel);
    return TRUE;
}

HWND GetForegroundWindow()
{
    // Foreground and active windows share one slot.
    return ::GetActiveWindow();
}

HWND SetActiveWindow(HWND window)
{
    // The old value is read first. A missing or child window gives null and leaves activation as
    // it was.
    HWND old = ::GetActiveWindow();
    if (window) {
        Lock lock(State().lock);
        const Window* w = FindWindowLocked(window);
        if (!w || (w->style & WS_CHILD)) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    Activate(window);
    return old;
}

HWND GetActiveWindow()
{
    Lock lock(State().lock);
    return State().active;
}

HWND SetFocus(HWND window)
{
    HWND old = ::GetFocus();
    if (!window) {
        ChangeFocus(nullptr);
        return old;
    }
    HWND topLevel = nullptr;
    {
        Lock lock(State().lock);
        if (!ExistingWindowLocked(window))
            return nullptr;
        topLevel = TopLevelLocked(window);
    }
    // Activating the top-level window first hands it the focus, so a focus change to a child sends
    // two pairs of focus messages.
    if (::GetActiveWindow() != topLevel)
        Activate(topLevel);
    ChangeFocus(window);
    return old;
}

HWND GetFocus()
{
    Lock lock(State().lock);
    return State().focus;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    // Nothing is painted. Only the handle is checked; a null handle means everything.
    return !window || ::IsWindow(window) ? TRUE : FALSE;
}

//-----------------------------------------------------------------------------
// Messages
//-----------------------------------------------------------------------------
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            Send(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window posts a thread message to the calling thread's own queue.
    Lock lock(State().lock);
    if (!window)
        return PostLocked(::GetCurrentThreadId(), nullptr, message, wParam, lParam);
    const Window* w = ExistingWindowLocked(window);
    if (!w)
        return FALSE;
    // The message goes to the queue of the window's creating thread, not the caller's.
    return PostLocked(w->thread, window, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    Lock lock(State().lock);
    return PostLocked(threadId, nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    Lock lock(State().lock);
    Queue& queue = QueueLocked(::GetCurrentThreadId());
    // Only one quit request is kept: a later call overwrites the exit code.
    queue.quit = true;
    queue.quitCode = exitCode;
    queue.ready.notify_all();
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message)
        return FALSE;
    Lock lock(State().lock);
    Queue& queue = QueueLocked(::GetCurrentThreadId());
    // Never blocks. Without PM_REMOVE the message stays queued.
    return TakeMessageLocked(queue, message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE
                                                                                                         : FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    const HWND threadOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
    if (!message) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Lock lock(State().lock);
    Queue& queue = QueueLocked(::GetCurrentThreadId());
    // The window filter is checked again on every wake-up, since the window may have been
    // destroyed while waiting. The wait releases the lock.
    for (;;) {
        if (window && window != threadOnly && !FindWindowLocked(window)) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        if (TakeMessageLocked(queue, message, window, filterMin, filterMax, true))
            return message->message == WM_QUIT ? FALSE : TRUE;
        queue.ready.wait(lock);
    }
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    // Shift state is ignored: key 'A' (0x41) always yields 'a'. Digits, space, backspace, tab and
    // escape pass through unchanged, and VK_RETURN gives '\r'. Any other key gives no character.
    const WPARAM key = message->wParam;
    WPARAM character = 0;
    if (key >= 'A' && key <= 'Z')
        character = key - 'A' + 'a';
    else if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_BACK || key == VK_TAB || key == VK_ESCAPE)
        character = key;
    else if (key == VK_RETURN)
        character = '\r';
    if (!character)
        return FALSE;
    const UINT kind = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character goes to the same window, or back to the calling thread, and keeps the key
    // message's lParam.
    if (message->hwnd)
        ::PostMessageA(message->hwnd, kind, character, message->lParam);
    else
        ::PostThreadMessageA(::GetCurrentThreadId(), kind, character, message->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    // Thread messages, which have a null hwnd, are never dispatched.
    if (!message || !message->hwnd)
        return 0;
    return Send(message->hwnd, message->message, message->wParam, message->lParam);
}

//-----------------------------------------------------------------------------
// The monitor and its display modes
//-----------------------------------------------------------------------------
HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    RECT frame{};
    // An unknown window gives null with MONITOR_DEFAULTTONULL, and the monitor with any other
    // flag.
    if (!::GetWindowRect(window, &frame))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle();
    Lock lock(State().lock);
    // Only MONITOR_DEFAULTTONULL looks at position. Any other flag always returns the one monitor.
    if (flags == MONITOR_DEFAULTTONULL && !Intersects(frame, MonitorRect(State())))
        return nullptr;
    return MonitorHandle();
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    Lock lock(State().lock);
    const RECT monitor = MonitorRect(State());
    const bool inside =
        point.x >= monitor.left && point.x < monitor.right && point.y >= monitor.top && point.y < monitor.bottom;
    if (flags == MONITOR_DEFAULTTONULL && !inside)
        return nullptr;
    return MonitorHandle();
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    // Both struct sizes are accepted. The device name is filled only for the larger one.
    if (monitor != MonitorHandle() || !info ||
        (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock(State().lock);
    info->rcMonitor = MonitorRect(State());
    info->rcWork = info->rcMonitor;
    // The work area drops 40 pixels at the bottom for the task bar: with a height of 1080 the work
    // bottom is 1040, clamped so it never rises above the top.
    info->rcWork.bottom = std::max(info->rcWork.top, info->rcWork.bottom - kTaskBar);
    info->dwFlags = MONITORINFOF_PRIMARY;
    if (info->cbSize == sizeof(MONITORINFOEXA))
        CopyText(static_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME, kMonitorName);
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT*, MONITORENUMPROC procedure, LPARAM data)
{
    if (!procedure) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT monitor{};
    {
        Lock lock(State().lock);
        monitor = MonitorRect(State());
    }
    // The procedure is called exactly once, with the lock released and a null device context.
    procedure(MonitorHandle(), nullptr, &monitor, data);
    return TRUE;
}

BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA* mode)
{
    if (!mode || !IsMonitorName(deviceName)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DisplayMode found{};
    {
        Lock lock(State().lock);
        // The special values are checked before indexing. An index at or beyond the list end
        // returns FALSE without setting a last error.
        if (modeNumber == ENUM_CURRENT_SETTINGS)
            found = State().current;
        else if (modeNumber == ENUM_REGISTRY_SETTINGS)
            found = State().registry;
        else if (modeNumber < std::size(kModes))
            found = kModes[modeNumber];
        else
            return FALSE;
    }
    FillMode(found, mode);
    return TRUE;
}

LONG ChangeDisplaySettingsExA(LPCSTR deviceName, DEVMODEA* mode, HWND, DWORD flags, LPVOID)
{
    if (!IsMonitorName(deviceName))
        return DISP_CHANGE_BADPARAM;
    WindowState& state = State();
    Lock lock(state.lock);
    // A null mode restores the registry mode. Otherwise, fields without a flag keep their current
    // values: from 1920x1080x32x60, a request flagging only width and height for 1024x768 targets
    // {1024,768,32,60}, which is listed.
    DisplayMode target = state.registry;
    if (mode) {
        target = state.current;
        if (mode->dmFields & DM_PELSWIDTH)
            target.width = mode->dmPelsWidth;
        if (mode->dmFields & DM_PELSHEIGHT)
            target.height = mode->dmPelsHeight;
        if (mode->dmFields & DM_BITSPERPEL)
            target.bits = mode->dmBitsPerPel;
        if (mode->dmFields & DM_DISPLAYFREQUENCY)
            target.frequency = mode->dmDisplayFrequency;
        const bool listed = std::any_of(std::begin(kModes), std::end(kModes),
                                        [&target](const DisplayMode& m) { return SameMode(m, target); });
        if (!listed)
            return DISP_CHANGE_BADMODE;
    }
    // CDS_TEST only validates: neither current nor the counter changes.
    if (flags & CDS_TEST)
        return DISP_CHANGE_SUCCESSFUL;
    state.current = target;
    // The registry mode is updated only for an explicit mode with CDS_UPDATEREGISTRY.
    if (mode && (flags & CDS_UPDATEREGISTRY))
        state.registry = target;
    // Counted even when the target equals the current mode.
    ++state.displayChanges;
    return DISP_CHANGE_SUCCESSFUL;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags)
{
    return ::ChangeDisplaySettingsExA(nullptr, mode, nullptr, flags, nullptr);
}

DWORD KernelGetDisplayChangeCount()
{
    Lock lock(State().lock);
    return State().displayChanges;
}

//-----------------------------------------------------------------------------
// Device contexts and metrics
//-----------------------------------------------------------------------------
namespace {
HDC NewDeviceContextLocked(HWND window)
{
    WindowState& state = State();
    // Takes its value from the same counter as window handles.
    HDC dc = reinterpret_cast<HDC>(state.nextHandle);
    state.nextHandle += 4;
    state.deviceContexts[dc] = window;
    return dc;
}
} // namespace

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA*)
{
    // The display is accepted through a "DISPLAY" driver or the monitor name, in either argument,
    // case-insensitively. Anything else fails.
    const bool display = (driver && (SameNameNoCase(driver, "DISPLAY") || SameNameNoCase(driver, kMonitorName))) ||
                         (device && SameNameNoCase(device, kMonitorName));
    if (!display) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Lock lock(State().lock);
    return NewDeviceContextLocked(nullptr);
}

BOOL DeleteDC(HDC dc)
{
    Lock lock(State().lock);
    // Succeeds only for a handle still in the table, so deleting twice fails.
    return State().deviceContexts.erase(dc) ? TRUE : FALSE;
}

HDC GetDC(HWND window)
{
    Lock lock(State().lock);
    // A null window gives a display context. Each call creates a new handle, which must be
    // released.
    if (window && !FindWindowLocked(window))
        return nullptr;
    return NewDeviceContextLocked(window);
}

int ReleaseDC(HWND, HDC dc)
{
    // The window argument is ignored; the result is 1 or 0.
    return ::DeleteDC(dc);
}

int GetDeviceCaps(HDC dc, int index)
{
    Lock lock(State().lock);
    const WindowState& state = State();
    // An unknown device context gives 0 for every index.
    if (!state.deviceContexts.count(dc))
        return 0;
    switch (index) {
    case HORZSIZE:
        return kMonitorWidthMm;
    case VERTSIZE:
        return kMonitorHeightMm;
    case HORZRES:
        return static_cast<int>(state.current.width);
    case VERTRES:
        return static_cast<int>(state.current.height);
    case BITSPIXEL:
        return static_cast<int>(state.current.bits);
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kPixelsPerInch;
    case VREFRESH:
        return static_cast<int>(state.current.frequency);
    default:
        return 0;
    }
}

int GetSystemMetrics(int index)
{
    Lock lock(State().lock);
    switch (index) {
    case SM_CXSCREEN:
        return static_cast<int>(State().current.width);
    case SM_CYSCREEN:
        return static_cast<int>(State().current.height);
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return kSizeFrame;
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}

//-----------------------------------------------------------------------------
// System messages, 8-bit
//-----------------------------------------------------------------------------
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments)
{
    // Only system messages are supported. Inserts and a message source are left to FormatMessageW.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string text;
    const SystemMessage* own = nullptr;
    for (const SystemMessage& message : kWindowMessages) {
        if (message.number == messageId)
            own = &message;
    }
    if (own) {
        text = own->text;
        // Any bits in the width mask end the text with a space instead of CRLF.
        text += (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) ? " " : "\r\n";
    } else {
        WCHAR wide[1024];
        // FORMAT_MESSAGE_ALLOCATE_BUFFER is cleared so the wide text lands in the local array, at
        // most 1024 characters. Characters outside ASCII become '?'.
        const DWORD length = ::FormatMessageW(flags & ~FORMAT_MESSAGE_ALLOCATE_BUFFER, source, messageId, languageId,
                                              wide, static_cast<DWORD>(std::size(wide)), arguments);
        if (length == 0)
            return 0;
        // The system's messages are ASCII.
        for (DWORD i = 0; i < length; ++i)
            text += wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
    }
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // size acts as a minimum allocation. buffer receives a pointer to the block, to be freed
        // with LocalFree.
        const std::size_t capacity = std::max<std::size_t>(size, text.size() + 1);
        auto* block = static_cast<char*>(::LocalAlloc(LMEM_FIXED, capacity));
        if (!block)
            return 0;
        std::memcpy(block, text.c_str(), text.size() + 1);
        *reinterpret_cast<char**>(buffer) = block;
        return static_cast<DWORD>(text.size());
    }
    // size must include the terminator: a 22-character text needs 23 bytes.
    if (text.size() + 1 > size) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
