// The WinMM joystick calls over SDL2's joystick subsystem.
//
// SDL is started on the first call, for joysticks only. Each poll lets SDL read its devices
// (SDL_JoystickUpdate), so no SDL event loop is needed. All state is one plain struct of fixed
// arrays: nothing here allocates through the program's operator new.
#include "WinMM.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Ids 0 to 15 are accepted. joyGetNumDevs reports this count whether or not anything is plugged
// in, and every entry point refuses ids at or above it with JOYERR_PARMS.
constexpr UINT kJoystickNumbers = 16;
constexpr int kMaxAxes = 6;
constexpr int kMaxButtons = 32;
// Reported positions run from 0 to this value: an SDL axis reading in -32768..32767 is shifted up
// by 32768, so SDL's centre of 0 reads 32768.
constexpr UINT kAxisMax = 65535;

// A null window means no capture; joyReleaseCapture puts the entry back to these defaults.
struct Capture {
    HWND window = nullptr;
    UINT buttons = 0; // buttons 1 to 4 as last reported to the window
};

struct JoystickState {
    bool started = false;
    bool available = false;
    SDL_Joystick* open[kJoystickNumbers] = {};
    Capture captures[kJoystickNumbers];
};

JoystickState& State()
{
    // The state is created on the first call and lives until the process ends; the SDL joysticks
    // it opens are never closed on exit.
    static JoystickState state;
    return state;
}

bool Start()
{
    JoystickState& state = State();
    if (!state.started) {
        // Marked as started before the init runs, so a failing SDL_InitSubSystem is tried only
        // once and every later call returns the stored result.
        state.started = true;
        // Joysticks are read whether or not a window of this process has the input focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // SDL would otherwise turn SIGINT and SIGTERM into quit events that nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        state.available = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    return state.available;
}

// The open SDL joystick of the number, opening it on first use; null when absent.
SDL_Joystick* Find(UINT id)
{
    JoystickState& state = State();
    if (id >= kJoystickNumbers || !Start())
        return nullptr;
    SDL_JoystickUpdate();
    // This is a reference into the table, so the close and reopen below update the stored pointer.
    SDL_Joystick*& joystick = state.open[id];
    // A device unplugged since it was opened is closed and forgotten, so a device now at that
    // index can be opened in its place.
    if (joystick && !SDL_JoystickGetAttached(joystick)) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    // The WinMM id doubles as SDL's device index. For example, with two devices attached, id 2
    // stays null and callers return JOYERR_UNPLUGGED.
    if (!joystick && static_cast<int>(id) < SDL_NumJoysticks())
        joystick = SDL_JoystickOpen(static_cast<int>(id));
    return joystick;
}

DWORD AxisPosition(SDL_Joystick* joystick, int axis)
{
    // An axis the device lacks reads 0, not the centre value.
    if (axis >= SDL_JoystickNumAxes(joystick))
        return 0;
    // For example, -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
    return static_cast<DWORD>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

DWORD Buttons(SDL_Joystick* joystick)
{
    // Bit i stands for button i+1, and buttons past the 32nd are dropped. A negative count from
    // SDL leaves the loop empty and the result 0.
    const int count = std::min(SDL_JoystickNumButtons(joystick), kMaxButtons);
    DWORD bits = 0;
    for (int i = 0; i < count; ++i)
        if (SDL_JoystickGetButton(joystick, i))
            bits |= DWORD{1} << i;
    return bits;
}

// Tells a capturing window about changes of buttons 1 to 4 since it was last told.
void PostButtonChanges(UINT id, DWORD buttons)
{
    Capture& capture = State().captures[id];
    // Only joysticks 1 and 2 have button messages, so a window capturing any other id is never
    // posted to.
    if (!capture.window || id > JOYSTICKID2)
        return;
    const UINT now = buttons & 0x0F;
    // Worked example: last reported 0b0011, now 0b0101; changed is 0b0110, pressed is 0b0100 and
    // released is 0b0010.
    const UINT changed = now ^ capture.buttons;
    if (!changed)
        return;
    const UINT pressed = changed & now;
    const UINT released = changed & ~now;
    // Multiplying by JOY_BUTTON1CHG moves each button's change bit up to its JOY_BUTTONnCHG
    // position, above the current state bits in the low nibble.
    if (pressed)
        ::PostMessageA(capture.window, id == JOYSTICKID1 ? MM_JOY1BUTTONDOWN : MM_JOY2BUTTONDOWN,
                       now | (pressed * JOY_BUTTON1CHG), 0);
    if (released)
        ::PostMessageA(capture.window, id == JOYSTICKID1 ? MM_JOY1BUTTONUP : MM_JOY2BUTTONUP,
                       now | (released * JOY_BUTTON1CHG), 0);
    // The stored state is updated only after both posts, so a poll that both presses and releases
    // buttons reports each kind once.
    capture.buttons = now;
}

} // namespace

UINT joyGetNumDevs()
{
    return kJoystickNumbers;
}

MMRESULT joyGetPos(UINT joystickId, JOYINFO* info)
{
    if (joystickId >= kJoystickNumbers || !info)
        return JOYERR_PARMS;
    SDL_Joystick* joystick = Find(joystickId);
    if (!joystick)
        return JOYERR_UNPLUGGED;
    const DWORD buttons = Buttons(joystick);
    info->wXpos = AxisPosition(joystick, 0);
    info->wYpos = AxisPosition(joystick, 1);
    info->wZpos = AxisPosition(joystick, 2);
    info->wButtons = buttons;
    // Button messages come only from these polls: a capturing window hears about changes only when
    // the program calls joyGetPos or joyGetPosEx.
    PostButtonChanges(joystickId, buttons);
    return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT joystickId, JOYINFOEX* info)
{
    if (joystickId >= kJoystickNumbers || !info || info->dwSize != sizeof(JOYINFOEX))
        return JOYERR_PARMS;
    SDL_Joystick* joystick = Find(joystickId);
    if (!joystick)
        return JOYERR_UNPLUGGED;
    // Only the fields whose JOY_RETURN flags the caller set are written; all other fields keep the
    // caller's values.
    const DWORD flags = info->dwFlags;
    const DWORD buttons = Buttons(joystick);
    // SDL's axes 0 to 5 stand for X, Y, Z, R, U and V.
    DWORD JOYINFOEX::*const positions[kMaxAxes] = {&JOYINFOEX::dwXpos, &JOYINFOEX::dwYpos, &JOYINFOEX::dwZpos,
                                                   &JOYINFOEX::dwRpos, &JOYINFOEX::dwUpos, &JOYINFOEX::dwVpos};
    const DWORD masks[kMaxAxes] = {JOY_RETURNX, JOY_RETURNY, JOY_RETURNZ, JOY_RETURNR, JOY_RETURNU, JOY_RETURNV};
    for (int axis = 0; axis < kMaxAxes; ++axis)
        if (flags & masks[axis])
            info->*positions[axis] = AxisPosition(joystick, axis);
    if (flags & JOY_RETURNBUTTONS) {
        info->dwButtons = buttons;
        // This is the number of buttons held down at this poll.
        info->dwButtonNumber = static_cast<DWORD>(__builtin_popcount(buttons));
    }
    // Changes are posted even when JOY_RETURNBUTTONS is not set.
    PostButtonChanges(joystickId, buttons);
    return JOYERR_NOERROR;
}

MMRESULT joyGetDevCapsA(UINT joystickId, JOYCAPSA* caps, UINT size)
{
    if (joystickId >= kJoystickNumbers || !caps || size != sizeof(JOYCAPSA))
        return JOYERR_PARMS;
    SDL_Joystick* joystick = Find(joystickId);
    if (!joystick)
        return JOYERR_UNPLUGGED;
    std::memset(caps, 0, sizeof(*caps));
    caps->wMid = SDL_JoystickGetVendor(joystick);
    caps->wPid = SDL_JoystickGetProduct(joystick);
    const char* name = SDL_JoystickName(joystick);
    std::snprintf(caps->szPname, sizeof(caps->szPname), "%s", name ? name : "");
    // SDL returns a negative count on error, which the max below turns into 0 axes.
    const int axes = std::min(SDL_JoystickNumAxes(joystick), kMaxAxes);
    caps->wXmax = caps->wYmax = caps->wZmax = caps->wRmax = caps->wUmax = caps->wVmax = kAxisMax;
    caps->wNumAxes = static_cast<UINT>(std::max(axes, 0));
    caps->wMaxAxes = kMaxAxes;
    caps->wNumButtons = static_cast<UINT>(std::min(SDL_JoystickNumButtons(joystick), kMaxButtons));
    caps->wMaxButtons = kMaxButtons;
    caps->wPeriodMin = 10;
    caps->wPeriodMax = 1000;
    // X and Y have no capability flags. For example, 4 axes set HASZ and HASR; the loop index
    // always stays below 6.
    const UINT kinds[] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
    for (int axis = 2; axis < axes; ++axis)
        caps->wCaps |= kinds[axis];
    return JOYERR_NOERROR;
}

MMRESULT joySetCapture(HWND window, UINT joystickId, UINT, BOOL)
{
    if (joystickId >= kJoystickNumbers || !::IsWindow(window))
        return JOYERR_PARMS;
    Capture& capture = State().captures[joystickId];
    // A capture held by another live window is refused, the same window may capture again, and one
    // left by a destroyed window is taken over.
    if (capture.window && capture.window != window && ::IsWindow(capture.window))
        return JOYERR_NOCANDO;
    SDL_Joystick* joystick = Find(joystickId);
    if (!joystick)
        return JOYERR_UNPLUGGED;
    capture.window = window;
    // Starting from the buttons already held means they produce no down message when capture
    // begins.
    capture.buttons = Buttons(joystick) & 0x0F;
    return JOYERR_NOERROR;
}

MMRESULT joyReleaseCapture(UINT joystickId)
{
    if (joystickId >= kJoystickNumbers)
        return JOYERR_PARMS;
    // The SDL joystick stays open; only the capture is forgotten.
    State().captures[joystickId] = Capture{};
    return JOYERR_NOERROR;
}

int WinmmAttachTestJoystick(int axes, int buttons)
{
    if (!Start())
        return -1;
    // Axis and button counts are clamped to what the WinMM side can report, and no hats are
    // created.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, std::clamp(axes, 0, kMaxAxes),
                                                std::clamp(buttons, 0, kMaxButtons), 0);
    if (index < 0 || index >= static_cast<int>(kJoystickNumbers))
        return -1;
    SDL_Joystick* joystick = Find(static_cast<UINT>(index));
    if (!joystick)
        return -1;
    // SDL starts virtual axes at 0, which is the centre here already.
    return index;
}

void WinmmSetTestJoystickAxis(int joystickId, int axis, int value)
{
    // A negative id converts to a large UINT, which Find rejects.
    if (SDL_Joystick* joystick = Find(static_cast<UINT>(joystickId)))
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
}

void WinmmSetTestJoystickButton(int joystickId, int button, bool pressed)
{
    if (SDL_Joystick* joystick = Find(static_cast<UINT>(joystickId)))
        SDL_JoystickSetVirtualButton(joystick, button, pressed ? SDL_PRESSED : SDL_RELEASED);
}

void WinmmDetachTestJoystick(int joystickId)
{
    if (joystickId < 0 || joystickId >= static_cast<int>(kJoystickNumbers) || !Start())
        return;
    JoystickState& state = State();
    // The handle is closed before the device is detached, so the table never keeps a pointer to a
    // device that no longer exists.
    if (state.open[joystickId]) {
        SDL_JoystickClose(state.open[joystickId]);
        state.open[joystickId] = nullptr;
    }
    SDL_JoystickDetachVirtual(joystickId);
}
