// Vell::SoundInstance: one sound file loaded by the sound system, whole or as a stream, shared
// by every channel that plays it. The sound system owns it; the destructor does not release the
// FMOD sound (Release does), so the owner decides when the sound goes.
#pragma once

#include <FMod.h>

#include <string>

namespace Vell {

class SoundInstance {
public:
    // Sounds loop-capable, 2D, in software, with FMOD's low-memory mode.
    static constexpr FMOD_MODE Mode = FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_LOWMEM;

    explicit SoundInstance(FMOD_SOUND* sound) : m_sound(sound) {}
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // A stream (decoded while it plays) or a sound decoded whole; null, with the FMOD error and
    // "Failed to create stream/sound" logged, when the file cannot be had.
    static SoundInstance* Create(FMOD_SYSTEM* system, const std::string& name, bool streamed);

    // A new channel playing the sound, paused; false (logged) on failure.
    bool Play(FMOD_SYSTEM* system, FMOD_CHANNEL** channel);
    // Releases the FMOD sound, which ends its channels.
    void Release();

    FMOD_SOUND* GetFModSound() const { return m_sound; }

private:
    FMOD_SOUND* m_sound;
};

} // namespace Vell
