/*
 * Wraps one FMOD channel group with a reverb DSP attached in bypass and two SoundFade objects.
 * Pause and Resume set the pause flag at once or start and cancel fades. Update, called with
 * elapsed seconds, advances both fades through AdvanceFades, applies the volume factor it yields,
 * and pauses the group when it returns true. Every FMOD result goes through
 * SoundSystem::CheckResult with this file's tag and line.
 */
#include "ChannelGroup.h"

#include "SoundChannel.h"
#include "SoundSystem.h"

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/ChannelGroup";
}

ChannelGroup::ChannelGroup(FMOD_SYSTEM* system)
{
    SoundSystem::CheckResult(FMOD_System_CreateChannelGroup(system, nullptr, &m_group), kSourceFile, __LINE__);
    SoundSystem::CheckResult(FMOD_System_CreateDSPByType(system, FMOD_DSP_TYPE_REVERB, &m_reverb), kSourceFile,
                             __LINE__);
    // The reverb is added and made active but kept in bypass, so sound passes through it
    // unprocessed.
    SoundSystem::CheckResult(FMOD_ChannelGroup_AddDSP(m_group, m_reverb), kSourceFile, __LINE__);
    SoundSystem::CheckResult(FMOD_DSP_SetBypass(m_reverb, 1), kSourceFile, __LINE__);
    SoundSystem::CheckResult(FMOD_DSP_SetActive(m_reverb, 1), kSourceFile, __LINE__);
}

ChannelGroup::~ChannelGroup()
{
    // Each FMOD object is released only if its pointer is set. The reverb is detached from the
    // group before it is released.
    if (m_reverb) {
        SoundSystem::CheckResult(FMOD_DSP_Remove(m_reverb), kSourceFile, __LINE__);
        SoundSystem::CheckResult(FMOD_DSP_Release(m_reverb), kSourceFile, __LINE__);
    }
    if (m_group)
        SoundSystem::CheckResult(FMOD_ChannelGroup_Release(m_group), kSourceFile, __LINE__);
}

void ChannelGroup::AddGroup(ChannelGroup& child)
{
    SoundSystem::CheckResult(FMOD_ChannelGroup_AddGroup(m_group, child.m_group), kSourceFile, __LINE__);
}

void ChannelGroup::AddChannel(SoundChannel& slot)
{
    SoundSystem::CheckResult(FMOD_Channel_SetChannelGroup(slot.GetFModChannel(), m_group), kSourceFile, __LINE__);
}

bool ChannelGroup::IsPaused()
{
    FMOD_BOOL paused = 0;
    // A failed query counts as not paused, so Update then goes on to advance the fades.
    if (!SoundSystem::CheckResult(FMOD_ChannelGroup_GetPaused(m_group, &paused), kSourceFile, __LINE__))
        return false;
    return paused != 0;
}

void ChannelGroup::Pause(float fadeSeconds)
{
    if (fadeSeconds > 0.0f) {
        // A positive fade only starts the fade-out. The pause itself is set in Update once
        // AdvanceFades reports the fade done.
        m_pauseFade.Start(fadeSeconds);
        return;
    }
    SoundSystem::CheckResult(FMOD_ChannelGroup_SetPaused(m_group, 1), kSourceFile, __LINE__);
}

void ChannelGroup::Resume(float fadeSeconds)
{
    SoundSystem::CheckResult(FMOD_ChannelGroup_SetPaused(m_group, 0), kSourceFile, __LINE__);
    // A faded pause left the volume at 0 (and one still running would pause the group again):
    // without a fade-in to bring it back, the group would stay silent.
    m_pauseFade.Cancel();
    // When Start leaves the fade not running, the check below restores full volume at once instead
    // of waiting for Update.
    m_resumeFade.Start(fadeSeconds);
    if (!m_resumeFade.IsRunning())
        SoundSystem::CheckResult(FMOD_ChannelGroup_SetVolume(m_group, 1.0f), kSourceFile, __LINE__);
}

void ChannelGroup::Update(float seconds)
{
    // While the group is paused the fades do not advance and the volume is left as it is.
    if (!m_group || IsPaused())
        return;
    bool changed = false;
    float factor = 1.0f;
    if (AdvanceFades(m_resumeFade, m_pauseFade, seconds, factor, changed)) {
        SoundSystem::CheckResult(FMOD_ChannelGroup_SetPaused(m_group, 1), kSourceFile, __LINE__);
        return;
    }
    if (changed)
        SoundSystem::CheckResult(FMOD_ChannelGroup_SetVolume(m_group, factor), kSourceFile, __LINE__);
}

} // namespace Vell
