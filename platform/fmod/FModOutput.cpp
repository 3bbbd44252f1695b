// The output: an SDL2 audio device whose callback runs the mixer, 44100 Hz stereo float.
#include "FModState.h"

#include <SDL2/SDL.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace FModImpl {

struct Output {
    SDL_AudioDeviceID device = 0;
    bool subsystem = false;
    char driver[32] = {};
};

namespace {

void AudioCallback(void* user, Uint8* stream, int length)
{
    auto* system = static_cast<System*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = length / static_cast<int>(2 * sizeof(float));
    std::lock_guard<std::mutex> guard(system->lock);
    if (system->manualMix)
        std::memset(stream, 0, static_cast<std::size_t>(length));
    else
        MixLocked(system, out, frames);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// What the machine shows to play through.
enum class SoundDevice { None, Card, Server };

// A sound server (PulseAudio or PipeWire socket, PULSE_SERVER), else a sound card. Without
// either, SDL's default drivers would only fail, and ALSA would write its complaints to stderr on
// the way.
SoundDevice FindSoundDevice()
{
    if (std::getenv("PULSE_SERVER"))
        return SoundDevice::Server;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        if (Exists(std::string(runtime) + "/pulse/native") || Exists(std::string(runtime) + "/pipewire-0"))
            return SoundDevice::Server;
    }
    std::FILE* cards = std::fopen("/proc/asound/cards", "r");
    if (!cards)
        return SoundDevice::None;
    char line[128] = {};
    const bool any = std::fgets(line, sizeof line, cards) && !std::strstr(line, "no soundcards");
    std::fclose(cards);
    return any ? SoundDevice::Card : SoundDevice::None;
}

constexpr char kSessionBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// Whether a D-Bus session bus can be reached without starting one: its address is given, or the
// user's bus socket exists.
bool HasSessionBus()
{
    const char* address = std::getenv(kSessionBusVariable);
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && Exists(std::string(runtime) + "/bus");
}

// SDL connects to the session bus whenever a subsystem starts; where no bus can be reached, the
// D-Bus library would otherwise start one by running dbus-launch under an X display (a process
// forked and waited for, and a bus daemon left running). Sound needs no bus: while SDL starts,
// the address names no transport, so the connection fails at once and SDL goes on without one.
// The variable is unset again before anything else runs.
bool StartAudioSubsystem()
{
    const bool withoutBus = !HasSessionBus();
    if (withoutBus)
        ::setenv(kSessionBusVariable, "none:", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (withoutBus)
        ::unsetenv(kSessionBusVariable);
    return started;
}

bool OpenDevice(Output* output, System* system)
{
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that nobody reads, and the
    // program could no longer be interrupted or terminated.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!StartAudioSubsystem())
        return false;
    output->subsystem = true;
    SDL_AudioSpec wanted = {};
    wanted.freq = FModOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioCallback;
    wanted.userdata = system;
    SDL_AudioSpec obtained = {};
    output->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!output->device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        output->subsystem = false;
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::snprintf(output->driver, sizeof output->driver, "%s", driver ? driver : "");
    return true;
}

} // namespace

void OpenOutput(System* system)
{
    auto* output = New<Output>();
    if (!output)
        return;
    system->output = output;
    const bool chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
    bool opened = false;
    const SoundDevice device = chosen ? SoundDevice::Server : FindSoundDevice();
    if (device == SoundDevice::Server) {
        opened = OpenDevice(output, system);
    } else if (device == SoundDevice::Card) {
        // A card and no server: ALSA plays it. SDL's default order would try PulseAudio first,
        // whose client may start a sound server of its own for the process.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
        opened = OpenDevice(output, system);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!opened) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        opened = OpenDevice(output, system);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (opened)
        SDL_PauseAudioDevice(output->device, 0);
}

void CloseOutput(System* system)
{
    Output* output = system->output;
    if (!output)
        return;
    if (output->device)
        SDL_CloseAudioDevice(output->device);
    if (output->subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    system->output = nullptr;
    Delete(output);
}

const char* OutputDriver(System* system)
{
    return system->output ? system->output->driver : "";
}

} // namespace FModImpl
