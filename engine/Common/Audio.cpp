/*
 * Registers the audio actor's animable properties and turns its Action into sound-system calls. A
 * key on the Action track runs Play, which performs the current action: Play starts a channel from
 * the file and Stop ends the one held. The channel handle is the only link to the sound system;
 * while it is 0, volume, pan and stopping do nothing.
 */
#include "Audio.h"

#include "SoundSystem.h"

#include <algorithm>
#include <string>

VELL_REGISTER_CLASS(Vell::Audio)

namespace Vell {

void Audio::RegisterProperties()
{
    // Only Action has a key callback, so reaching one of its keys plays or stops the sound; the
    // other properties are only set.
    AddAnimableProperty("Action", &Audio::GetAction, &Audio::SetAction, &Audio::Play);
    AddAnimableProperty("File", &Audio::GetFile, &Audio::SetFile);
    AddAnimableProperty("Flags", &Audio::GetFlags, &Audio::SetFlags);
    AddAnimableProperty("Group", &Audio::GetGroup, &Audio::SetGroup);
    AddAnimableProperty("Priority", &Audio::GetPriority, &Audio::SetPriority);
    AddAnimableProperty("FadeTime", &Audio::GetFadeTime, &Audio::SetFadeTime);
    AddAnimableProperty("Volume", &Audio::GetVolume, &Audio::SetVolume);
    AddAnimableProperty("Pan", &Audio::GetPan, &Audio::SetPan);
    SetMetadata(std::string("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                            "Metadata::EnumProperty { Name 'Action' Values '") +
                kAudioActionNames +
                "' Group 1 } "
                "Metadata::PathProperty { Name 'File' "
                "Wildcard 'Audio files (*.ogg, *.mp3, *.wav)|*.ogg;*.mp3;*.wav' Group 2 } "
                "Metadata::BitMaskProperty { Name 'Flags' BitNames 'Continual,Streamed,Looped' Group 3 } "
                "Metadata::EnumProperty { Name 'Group' Values '" +
                kSoundGroupTypeNames +
                "' Group 4 } "
                "Metadata::FloatProperty { Name 'Priority' Step 0.1 Group 6 } "
                "Metadata::FloatProperty { Name 'FadeTime' Step 0.1 Group 7 } "
                "Metadata::FloatProperty { Name 'Volume' Step 0.1 Group 8 } "
                "Metadata::FloatProperty { Name 'Pan' Step 0.1 Group 9 } ] }");
}

Audio::~Audio()
{
    // A continual sound keeps playing after its actor is gone.
    if (!(m_flags & Continual))
        Stop();
}

void Audio::SetVolume(float volume)
{
    // An unchanged value makes no channel calls.
    if (volume == m_volume)
        return;
    m_volume = volume;
    ApplyChannelParameters(0);
}

void Audio::SetPan(float pan)
{
    if (pan == m_pan)
        return;
    m_pan = pan;
    ApplyChannelParameters(0);
}

void Audio::ApplyChannelParameters(int)
{
    if (m_channelHandle == 0)
        return;
    SoundSystem* sounds = SoundSystem::Instance();
    // Volume and pan take effect at once, with no ramp.
    sounds->SetChannelVolume(m_channelHandle, m_volume, 0.0f);
    sounds->SetChannelPan(m_channelHandle, m_pan, 0.0f);
}

void Audio::Stop()
{
    if (m_channelHandle == 0)
        return;
    // An actor that outlives the sound system at exit has nothing left to stop.
    if (SoundSystem* sounds = SoundSystem::Singleton::Peek())
        sounds->StopChannel(m_channelHandle, m_fadeTime);
    // The handle is dropped even when the sound system is already gone, so a later Stop does
    // nothing.
    m_channelHandle = 0;
}

void Audio::Play(Object& target, Animator&, int)
{
    static_cast<Audio&>(target).PerformAction();
}

void Audio::PerformAction()
{
    if (m_action == Action::Play) {
        if (!IsActiveInHierarchy())
            return;
        // A continual sound's earlier channel keeps running, and the handle then names only the
        // new channel.
        if (!(m_flags & Continual))
            Stop();
        // With an empty file or a HiddenWhileEditing actor nothing plays, though a non-continual
        // earlier sound has already been stopped.
        if (m_file.empty() || HasAttribute(HiddenWhileEditing))
            return;
        SoundSystem* sounds = SoundSystem::Instance();
        const std::string path = ResolvePath(m_file);
        m_channelHandle = (m_flags & Streamed) ? sounds->PlayStream(m_group, path) : sounds->PlaySound(m_group, path);
        if (m_flags & Looped)
            sounds->SetChannelLoopCount(m_channelHandle, -1);
        // NaN counts as 0.
        const float importance = m_priority > 0.0f ? std::min(m_priority, 1.0f) : 0.0f;
        // Priority is clamped to 0..1 and scaled to 0..127, truncating: 0.5 gives 63, 2 gives 127
        // and -1 gives 0.
        sounds->SetChannelPriority(m_channelHandle, static_cast<int>(importance * 127.0f));
        ApplyChannelParameters(0);
        // The channel is resumed only after its loop count, priority, volume and pan are set.
        sounds->ResumeChannel(m_channelHandle, 0.0f);
    } else if (m_action == Action::Stop) {
        Stop();
    }
}

} // namespace Vell
