// A host program for the entry tests: what HostMain does is chosen by its first argument.
#include "Application.h"
#include "BundleSystem.h"
#include "HostMain.h"
#include "MemoryHeap.h"
#include "MemoryManager.h"
#include "SoundSystem.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

int HostMain(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "return5")
        return 5;
    if (mode == "throw-std")
        throw std::runtime_error("x");
    if (mode == "throw-int")
        throw 42;
    if (mode == "heap") {
        // What the global operator new hands out inside HostMain belongs to "Common", and the
        // engine application already exists although the entry never asks for it by name.
        int* value = new int(7);
        std::printf("[%s][%s]", Vell::MemoryHeap::GetOwner(value)->name,
                    Vell::Application::Singleton::Peek() ? "application" : "no application");
        delete value;
        return 0;
    }
    if (mode == "leak") {
        // A tracked block left allocated shows in the final report at exit.
        static char* volatile kept;
        kept = new char[40]{'l', 'e', 'a', 'k', 'e', 'd'};
        return kept ? 0 : 1;
    }
    if (mode == "sound" && argc > 2) {
        // The entry made the sound system; a sound left playing goes with it at exit.
        Vell::SoundSystem* sounds = Vell::SoundSystem::Singleton::Peek();
        Vell::BundleSystem::Instance()->Mount(argv[2]);
        const int handle = sounds ? sounds->PlaySound(Vell::SoundGroupType::SFX, "beep.wav") : 0;
        if (handle)
            sounds->ResumeChannel(handle, 0.0f);
        std::printf("[%s][%s]", sounds ? "sound" : "no sound", handle ? "playing" : "silent");
        return 0;
    }
    if (mode == "args") {
        for (int i = 0; i < argc; ++i)
            std::printf("[%s]", argv[i]);
        return 0;
    }
    std::fprintf(stderr, "unknown mode\n");
    return 99;
}
