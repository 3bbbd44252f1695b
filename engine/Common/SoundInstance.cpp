/*
 * Wraps the creation, playing and release of one FMOD sound, and passes each FMOD result to
 * SoundSystem::CheckResult with this file's name.
 */
#include "SoundInstance.h"

#include "Diagnostics.h"
#include "SoundSystem.h"
#include "Strings.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/SoundInstance";
}

SoundInstance* SoundInstance::Create(FMOD_SYSTEM* system, const std::string& name, bool streamed)
{
    FMOD_SOUND* sound = nullptr;
    // Streams come from FMOD_System_CreateStream and whole sounds from FMOD_System_CreateSound,
    // both with Mode. A failure is logged twice: first the FMOD error, then the file name.
    const FMOD_RESULT result = streamed ? FMOD_System_CreateStream(system, name.c_str(), Mode, nullptr, &sound)
                                        : FMOD_System_CreateSound(system, name.c_str(), Mode, nullptr, &sound);
    if (!SoundSystem::CheckResult(result, kSourceFile, __LINE__)) {
        char text[512];
        FormatBuffer(sizeof text, text, streamed ? "Failed to create stream \"%s\"\n" : "Failed to create sound \"%s\"\n",
                     name.c_str());
        LogError(text);
        return nullptr;
    }
    return new SoundInstance(sound);
}

bool SoundInstance::Play(FMOD_SYSTEM* system, FMOD_CHANNEL** channel)
{
    // The argument 1 starts the channel paused, and FMOD_CHANNEL_FREE lets FMOD choose the
    // channel.
    return SoundSystem::CheckResult(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, m_sound, 1, channel),
                                    kSourceFile, __LINE__);
}

void SoundInstance::Release()
{
    SoundSystem::CheckResult(FMOD_Sound_Release(m_sound), kSourceFile, __LINE__);
}

} // namespace Vell
