// Vell::SoundChannel: one of the sound system's 16 channel slots. A slot is free, or holds the
// sound it plays (not owned), its handle and its FMOD channel, with volume and pan ramps, a stop
// fade-out and a resume fade-in that Update advances.
//
// Volume and pan ramps close the remaining distance by the growing progress p each update, so
// they arrive at the target when p reaches 1. Fades multiply the written volume: a resume fade-in
// by p, a stop fade-out by 1 - p; a finished stop fade stops the channel and frees the slot. A
// paused channel does not advance.
#pragma once

#include "SoundFade.h"

#include <FMod.h>

namespace Vell {

class SoundInstance;

class SoundChannel {
public:
    // The free state with these three set.
    void Init(SoundInstance* sound, int handle, FMOD_CHANNEL* channel);
    // Frees the slot.
    void Reset();

    bool IsFree() const { return m_handle == 0; }
    // False for a free slot; a channel that no longer plays (or cannot say) frees the slot.
    bool IsPlaying();
    bool IsPaused();
    // Unpauses at once; a fade of 0 sets no fade-in, and the channel keeps the volume written last.
    void Resume(float fadeSeconds);
    // At once for a time of 0 or less, else ramped over the time.
    void SetVolume(float volume, float seconds);
    void SetPan(float pan, float seconds);
    // -1 for ever, 0 once.
    void SetLoopCount(int count);
    // 0..127 (only the low 7 bits count). A stream ranks above every sound loaded whole.
    void SetPriority(int priority);
    // At once (the slot is freed) for a fade of 0 or less, else after the fade-out.
    void Stop(float fadeSeconds);
    void Update(float seconds);

    SoundInstance* GetSound() const { return m_sound; }
    int GetHandle() const { return m_handle; }
    FMOD_CHANNEL* GetFModChannel() const { return m_channel; }
    float GetVolume() const { return m_volume; }
    float GetPan() const { return m_pan; }

private:
    // At once (written with write) for a time of 0 or less, else a ramp towards the value.
    void SetRamped(float value, float seconds, float& current, float& target, SoundFade& ramp,
                   FMOD_RESULT (*write)(FMOD_CHANNEL*, float));

    SoundInstance* m_sound = nullptr;
    int m_handle = 0;
    FMOD_CHANNEL* m_channel = nullptr;
    float m_volume = 1.0f;
    float m_targetVolume = 0.0f;
    float m_pan = 0.0f;
    float m_targetPan = 0.0f;
    SoundFade m_volumeRamp;
    SoundFade m_panRamp;
    SoundFade m_stopFade;
    SoundFade m_resumeFade;
};

} // namespace Vell
