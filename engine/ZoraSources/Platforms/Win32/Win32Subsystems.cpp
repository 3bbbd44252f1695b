// The factories of the game render window and the video system.
#include "Win32GameRenderWindow.h"
#include "Win32VideoSystem.h"
#include "ZoraCommon.h"

GameRenderWindowSubsystem g_gameRenderWindowSubsystem;
VideoSubsystem g_videoSubsystem;

GameRenderWindow* GameRenderWindowSubsystem::Create()
{
    return new Win32GameRenderWindow();
}

PlatformVideoSystem* VideoSubsystem::Create()
{
    return new Win32VideoSystem();
}
