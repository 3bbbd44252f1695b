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

// Whether the machine shows a sound server or a sound card. Without one, SDL's default drivers
// would only fail, and ALSA would write its complaints to stderr on the way.
bool HasSoundDevice()
{
    if (std::getenv("PULSE_SERVER"))
        return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        if (Exists(std::string(runtime) + "/pulse/native") || Exists(std::string(runtime) + "/pipewire-0"))
            return true;
    }
    std::FILE* cards = std::fopen("/proc/asound/cards", "r");
    if (!cards)
        return false;
    char line[128] = {};
    const bool any = std::fgets(line, sizeof line, cards) && !std::strstr(line, "no soundcards");
    std::fclose(cards);
    return any;
}

bool OpenDevice(Output* output, System* system)
{
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that nobody reads, and the
    // program could no longer be interrupted or terminated.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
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
    if (chosen || HasSoundDevice())
        opened = OpenDevice(output, system);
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
