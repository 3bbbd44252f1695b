// WinMM.h - the WinMM joystick stand-in: the joystick calls of the Windows multimedia library
// that the engine's input system polls, served from SDL2's joystick support.
//
// Supplies:
//  [X] joyGetNumDevs, joyGetPos, joyGetPosEx, joyGetDevCapsA: the joysticks SDL2 finds, numbered
//      in SDL's device order; with none, every joystick number reports JOYERR_UNPLUGGED
//  [X] joySetCapture / joyReleaseCapture: button changes of a captured joystick 0 or 1 are posted
//      to the capturing window as MM_JOY1BUTTONDOWN/UP or MM_JOY2BUTTONDOWN/UP (through the kernel
//      stand-in's message queues) when the joystick is next polled
//  [X] Test joysticks: SDL2's virtual joysticks, attached and moved by the stand-in extensions below
//  [ ] Position messages (MM_JOY1MOVE and friends), threshold calls, the point-of-view hat, force
//      feedback, the timer and sound parts of WinMM (the timer lives in the kernel stand-in)
//
// Runs headless: SDL2 is started for its joystick subsystem only (no display, no sound device);
// where SDL2 cannot start it, there are simply no joysticks. Main thread only, like the engine's
// input system. Declarations are this project's own, written from what the engine calls; names
// and values follow the documented WinMM ones.
#pragma once

#include <Win32Kernel.h>

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT JOYERR_NOERROR = 0;
inline constexpr MMRESULT JOYERR_PARMS = 165;
inline constexpr MMRESULT JOYERR_NOCANDO = 166;
inline constexpr MMRESULT JOYERR_UNPLUGGED = 167;

inline constexpr UINT JOYSTICKID1 = 0;
inline constexpr UINT JOYSTICKID2 = 1;

inline constexpr UINT MM_JOY1BUTTONDOWN = 0x3B5;
inline constexpr UINT MM_JOY2BUTTONDOWN = 0x3B6;
inline constexpr UINT MM_JOY1BUTTONUP = 0x3B7;
inline constexpr UINT MM_JOY2BUTTONUP = 0x3B8;
// wParam of the button messages: the state of buttons 1 to 4, and which of them changed.
inline constexpr WPARAM JOY_BUTTON1 = 0x0001;
inline constexpr WPARAM JOY_BUTTON2 = 0x0002;
inline constexpr WPARAM JOY_BUTTON3 = 0x0004;
inline constexpr WPARAM JOY_BUTTON4 = 0x0008;
inline constexpr WPARAM JOY_BUTTON1CHG = 0x0100;

// Axis positions run from 0 to 65535 (SDL's -32768..32767 shifted); the capabilities say so.
struct JOYINFO {
    UINT wXpos;
    UINT wYpos;
    UINT wZpos;
    // Every button, bit n for button n + 1 (Windows documents buttons 1 to 4 here; the engine
    // reads bits 4 to 7 as well, so the stand-in fills them).
    UINT wButtons;
};

inline constexpr DWORD JOY_RETURNX = 0x00000001;
inline constexpr DWORD JOY_RETURNY = 0x00000002;
inline constexpr DWORD JOY_RETURNZ = 0x00000004;
inline constexpr DWORD JOY_RETURNR = 0x00000008;
inline constexpr DWORD JOY_RETURNU = 0x00000010;
inline constexpr DWORD JOY_RETURNV = 0x00000020;
inline constexpr DWORD JOY_RETURNBUTTONS = 0x00000080;
inline constexpr DWORD JOY_RETURNALL = 0x000000FF;

// Only the fields dwFlags asks for are filled; dwSize must be sizeof(JOYINFOEX).
struct JOYINFOEX {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwXpos;
    DWORD dwYpos;
    DWORD dwZpos;
    DWORD dwRpos;
    DWORD dwUpos;
    DWORD dwVpos;
    DWORD dwButtons; // buttons 1 to 32
    DWORD dwButtonNumber;
    DWORD dwPOV;
    DWORD dwReserved1;
    DWORD dwReserved2;
};

inline constexpr UINT JOYCAPS_HASZ = 0x0001;
inline constexpr UINT JOYCAPS_HASR = 0x0002;
inline constexpr UINT JOYCAPS_HASU = 0x0004;
inline constexpr UINT JOYCAPS_HASV = 0x0008;

struct JOYCAPSA {
    WORD wMid;
    WORD wPid;
    char szPname[32]; // SDL's name of the joystick, cut to fit
    UINT wXmin, wXmax;
    UINT wYmin, wYmax;
    UINT wZmin, wZmax;
    UINT wNumButtons;
    UINT wPeriodMin, wPeriodMax;
    UINT wRmin, wRmax;
    UINT wUmin, wUmax;
    UINT wVmin, wVmax;
    UINT wCaps; // JOYCAPS_HASZ and friends, from SDL's axis count (axes 2 to 5 are Z, R, U, V)
    UINT wMaxAxes;
    UINT wNumAxes;
    UINT wMaxButtons;
    char szRegKey[32];
    char szOEMVxD[260];
};

// 16, as a Windows driver reports: the numbers a caller may try, not the joysticks present.
UINT joyGetNumDevs();
// JOYERR_PARMS for a number of 16 or more; JOYERR_UNPLUGGED when no joystick has that number.
MMRESULT joyGetPos(UINT joystickId, JOYINFO* info);
MMRESULT joyGetPosEx(UINT joystickId, JOYINFOEX* info);
MMRESULT joyGetDevCapsA(UINT joystickId, JOYCAPSA* caps, UINT size);
// Captures the joystick for the window: JOYERR_NOCANDO when another window holds it,
// JOYERR_UNPLUGGED when it is absent. The period and the change flag are accepted as given.
MMRESULT joySetCapture(HWND window, UINT joystickId, UINT period, BOOL changed);
MMRESULT joyReleaseCapture(UINT joystickId);

// Stand-in extensions for tests: a virtual joystick (SDL2's) with the given numbers of axes (up
// to 6) and buttons (up to 32), all centred and released. Returns its joystick number, or -1
// when SDL2 refuses. Axis values are SDL's, -32768 to 32767.
int WinmmAttachTestJoystick(int axes, int buttons);
void WinmmSetTestJoystickAxis(int joystickId, int axis, int value);
void WinmmSetTestJoystickButton(int joystickId, int button, bool pressed);
void WinmmDetachTestJoystick(int joystickId);
