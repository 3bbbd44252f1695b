// A host program for the entry tests: what HostMain does is chosen by its first argument.
#include "Application.h"
#include "BundleSystem.h"
#include "EntryHostLibrary.h"
#include "HostMain.h"
#include "MemoryHeap.h"
#include "MemoryManager.h"
#include "SoundSystem.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A static object of the host's own that allocates in its constructor, before leak tracking
// starts (its priority puts it before the class registrations, whose first type-name lookup
// starts tracking): ENTRY_HOST_STATIC_BLOCKS blocks of 32 bytes, kept to the end.
struct StaticBlocks {
    std::vector<char*> blocks;

    StaticBlocks()
    {
        const char* count = std::getenv("ENTRY_HOST_STATIC_BLOCKS");
        blocks.reserve(count ? std::strtoul(count, nullptr, 10) : 0);
        for (std::size_t i = 0; i < blocks.capacity(); ++i)
            blocks.push_back(new char[32]);
    }
};

__attribute__((init_priority(200))) StaticBlocks g_staticBlocks;

} // namespace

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
    if (mode == "library") {
        std::printf("[%d library blocks][%d static blocks]", EntryHostLibrary::GetBlockCount(),
                    static_cast<int>(g_staticBlocks.blocks.size()));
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
