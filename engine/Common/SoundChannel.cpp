/*
 * Handles one FMOD channel slot. Init binds a sound instance, a handle and an FMOD channel; Reset
 * returns the slot to its default, free state. Volume and pan changes go to FMOD at once or, given
 * a duration, set a target and start a SoundFade that Update advances. Update also runs the resume
 * and stop fades and stops the channel when the stop fade finishes. IsPlaying frees the slot as
 * soon as FMOD reports the channel ended or the query fails. Every FMOD result passes through
 * SoundSystem::CheckResult with this file's name and line.
 */
#include "SoundChannel.h"

#include "SoundSystem.h"

#include <algorithm>

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/SoundChannel";
}

void SoundChannel::Init(SoundInstance* sound, int handle, FMOD_CHANNEL* channel)
{
    *this = SoundChannel();
    m_sound = sound;
    m_handle = handle;
    m_channel = channel;
}

void SoundChannel::Reset()
{
    *this = SoundChannel();
}

bool SoundChannel::IsPlaying()
{
    if (IsFree())
        return false;
    FMOD_BOOL playing = 0;
    // A failed query is treated like a finished channel and frees the slot.
    if (!SoundSystem::CheckResult(FMOD_Channel_IsPlaying(m_channel, &playing), kSourceFile, __LINE__) || !playing) {
        Reset();
        return false;
    }
    return true;
}

bool SoundChannel::IsPaused()
{
    FMOD_BOOL paused = 0;
    SoundSystem::CheckResult(FMOD_Channel_GetPaused(m_channel, &paused), kSourceFile, __LINE__);
    return paused != 0;
}

void SoundChannel::Resume(float fadeSeconds)
{
    SoundSystem::CheckResult(FMOD_Channel_SetPaused(m_channel, 0), kSourceFile, __LINE__);
    // The resume fade is folded into the volume factor by Update's AdvanceFades.
    m_resumeFade.Start(fadeSeconds);
}

void SoundChannel::SetVolume(float volume, float seconds)
{
    SetRamped(volume, seconds, m_volume, m_targetVolume, m_volumeRamp, &FMOD_Channel_SetVolume);
}

void SoundChannel::SetPan(float pan, float seconds)
{
    SetRamped(pan, seconds, m_pan, m_targetPan, m_panRamp, &FMOD_Channel_SetPan);
}

void SoundChannel::SetRamped(float value, float seconds, float& current, float& target, SoundFade& ramp,
                             FMOD_RESULT (*write)(FMOD_CHANNEL*, float))
{
    // With a duration, nothing is written now; Update moves the current value toward the target as
    // the ramp advances.
    if (seconds > 0.0f) {
        target = value;
        ramp.Start(seconds);
        return;
    }
    SoundSystem::CheckResult(write(m_channel, value), kSourceFile, __LINE__);
    current = value;
}

void SoundChannel::SetLoopCount(int count)
{
    SoundSystem::CheckResult(FMOD_Channel_SetLoopCount(m_channel, count), kSourceFile, __LINE__);
}

void SoundChannel::SetPriority(int priority)
{
    FMOD_MODE mode = 0;
    if (!SoundSystem::CheckResult(FMOD_Channel_GetMode(m_channel, &mode), kSourceFile, __LINE__))
        return;
    // A lower FMOD priority is more important: streams take 0..127, whole sounds 128..255.
    const int fmodPriority = (mode & FMOD_CREATESTREAM) ? (priority & 127) : (priority & 127) + 128;
    // E.g. priority 200 keeps 72: a stream gets 72, a whole sound 200; higher bits are dropped.
    SoundSystem::CheckResult(FMOD_Channel_SetPriority(m_channel, fmodPriority), kSourceFile, __LINE__);
}

void SoundChannel::Stop(float fadeSeconds)
{
    if (fadeSeconds > 0.0f) {
        // A faded stop only starts the fade; Update stops the channel and resets the slot once
        // AdvanceFades reports it done.
        m_stopFade.Start(fadeSeconds);
        return;
    }
    SoundSystem::CheckResult(FMOD_Channel_Stop(m_channel), kSourceFile, __LINE__);
    Reset();
}

void SoundChannel::Update(float seconds)
{
    // Paused or finished channels keep their ramps and fades where they are.
    if (!IsPlaying() || IsPaused())
        return;
    float p = 0.0f;
    if (m_panRamp.Advance(seconds, p) == SoundFade::Step::Progress) {
        // Each advance moves the pan toward its target by the fraction the ramp reports, and sends
        // it at once.
        m_pan += (m_targetPan - m_pan) * p;
        SoundSystem::CheckResult(FMOD_Channel_SetPan(m_channel, m_pan), kSourceFile, __LINE__);
    }
    bool changed = false;
    if (m_volumeRamp.Advance(seconds, p) == SoundFade::Step::Progress) {
        m_volume += (m_targetVolume - m_volume) * p;
        changed = true;
    }
    float factor = 1.0f;
    // The fade factor scales only what is sent, so m_volume keeps the unfaded volume.
    if (AdvanceFades(m_resumeFade, m_stopFade, seconds, factor, changed)) {
        SoundSystem::CheckResult(FMOD_Channel_Stop(m_channel), kSourceFile, __LINE__);
        Reset();
        return;
    }
    // FMOD's volume is written only when a ramp or fade changed it this step.
    if (changed)
        SoundSystem::CheckResult(FMOD_Channel_SetVolume(m_channel, m_volume * factor), kSourceFile, __LINE__);
}

} // namespace Vell
