// Vell::ChannelGroup: one of the sound system's 17 FMOD channel groups, with its reverb unit
// (created in bypass and never enabled) and its pause and resume fades.
//
// A pause with a fade turns the group's volume down over the fade and then pauses it; a resume
// unpauses at once, ends a pause fade still running and, with a fade, turns the volume up from 0
// over it, without one restores full volume at once. The group's own volume is otherwise 1.0;
// volumes and pauses apply to every channel below it.
#pragma once

#include "SoundFade.h"

#include <FMod.h>

namespace Vell {

class SoundChannel;

class ChannelGroup {
public:
    // Failed steps are logged and the next one runs anyway.
    explicit ChannelGroup(FMOD_SYSTEM* system);
    // Removes and releases the reverb unit, then releases the FMOD group.
    ~ChannelGroup();
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;

    void AddGroup(ChannelGroup& child);
    // The slot's FMOD channel joins the group.
    void AddChannel(SoundChannel& slot);
    // False when FMOD cannot say.
    bool IsPaused();
    // At once for a fade of 0 or less, else after the fade-out.
    void Pause(float fadeSeconds);
    void Resume(float fadeSeconds);
    // Nothing while paused.
    void Update(float seconds);

    FMOD_CHANNELGROUP* GetFModGroup() const { return m_group; }
    FMOD_DSP* GetReverb() const { return m_reverb; }

private:
    FMOD_CHANNELGROUP* m_group = nullptr;
    FMOD_DSP* m_reverb = nullptr;
    SoundFade m_resumeFade;
    SoundFade m_pauseFade;
};

} // namespace Vell
