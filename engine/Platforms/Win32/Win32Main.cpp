// The process entry: creates the heap "Common" and the engine's services in their fixed order,
// installs the fatal-error box, sets the timer resolution and runs the host's HostMain.
//
// Exit handlers (atexit) run in the reverse order of the services' creation, so the order below
// is also the shut-down order.
#include "Application.h"
#include "BundleSystem.h"
#include "Diagnostics.h"
#include "FileSystem.h"
#include "HostMain.h"
#include "LuaDebug.h"
#include "MemoryManager.h"
#include "ProfileSystem.h"
#include "SoundSystem.h"
#include "TextureManager.h"
#include "Thread.h"
#include "VarManager.h"

#include <Win32Kernel.h>

#include <exception>
#include <string>

namespace {

[[noreturn]] void ExitWithBox(const char* text)
{
    ::MessageBoxA(nullptr, text, "Unhandled exception", MB_OK | MB_ICONERROR);
    ::ExitProcess(1);
}

} // namespace

int main(int argc, char** argv)
{
    // Every later allocation that names no heap, the global operators' included, comes from
    // "Common": it becomes current because "SafeHeap" still is. Its blocks are aligned for any
    // type (16 bytes on 64-bit), like those of operator new.
    Vell::MemoryManager::CreateHeap(3, 300u * 1024 * 1024, "Common", 16, 11, 20);
    Vell::FileSystem::Instance();
    Vell::BundleSystem::Instance();
    Vell::ProfileSystem::Instance();
    Vell::VarManager::Instance();
    Vell::TextureManager::Instance();
    Vell::SoundSystem::Instance();

    Vell::SetFatalErrorHook(&Vell::Win32::ShowFatalErrorBox, 0);

    // The main-thread object is never destroyed, so this period lasts as long as the process.
    Vell::Thread::GetCurrent()->SetTimerPeriod(8);

    int result = 0;
    try {
        result = HostMain(argc, argv);
    } catch (const std::exception& error) {
        ExitWithBox(error.what());
    } catch (...) {
        std::string text = "Unknown exception has occurred.";
        if (lua_State* lua = Vell::LuaDebug::GetMainState())
            text += "\nLua main state callstack:\n" + Vell::LuaDebug::GetCallStack(lua);
        ExitWithBox(text.c_str());
    }
    Vell::Application::Instance()->SetExiting(true);
    return result;
}
