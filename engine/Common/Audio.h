// Vell::Audio: the actor that puts sound into scenes. It draws nothing; whenever its parent's
// timeline reaches a key of its animated Action, it plays its File through the sound system
// (Play) or stops the sound it started last (Stop).
//
// The actor holds the handle of the sound it started last; a handle whose channel has ended
// addresses nothing, so keeping it is harmless. The handle is no property: copies and assigned
// actors start without one. Unless Continual is set, a new play and the actor's destruction
// stop the previous sound (fading out over FadeTime); a Continual sound plays to its end.
#pragma once

#include "Actor.h"
#include "PropertyEnums.h"

#include <cstdint>
#include <string>

namespace Vell {

class Audio : public AnimableClass<Audio, Actor> {
public:
    using Action = AudioAction;

    // Bits of Flags.
    enum FlagBits : std::uint32_t {
        Continual = 0x1,
        Streamed = 0x2,
        Looped = 0x4,
    };

    Audio() = default;
    // Stops the sound unless it is Continual.
    ~Audio() override;
    static void RegisterProperties();

    // Writes Volume and Pan to the channel of the sound it plays, at once; nothing without one.
    // The argument is not used.
    virtual void ApplyChannelParameters(int unused);

    // The key callback of Action: carries out the Action now stored (target is the audio actor;
    // the other arguments are not used). Play starts File only while the actor and all its
    // ancestors are active; an inactive actor does nothing.
    static void Play(Object& target, Animator& animator, int keyIndex);
    // Stops the sound it started last, over FadeTime, and forgets its handle.
    void Stop();

    // ---- Properties --------------------------------------------------------------------------
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    float GetFadeTime() const { return m_fadeTime; }
    void SetFadeTime(float seconds) { m_fadeTime = seconds; }
    float GetVolume() const { return m_volume; }
    // A different value is stored and applied to the channel; an equal one changes nothing.
    void SetVolume(float volume);
    float GetPan() const { return m_pan; }
    void SetPan(float pan);
    Action GetAction() const { return m_action; }
    // Only stores: the key callback carries the action out.
    void SetAction(Action action) { m_action = action; }
    SoundGroupType GetGroup() const { return m_group; }
    void SetGroup(SoundGroupType group) { m_group = group; }
    float GetPriority() const { return m_priority; }
    void SetPriority(float priority) { m_priority = priority; }
    const std::string& GetFile() const { return m_file; }
    void SetFile(const std::string& file) { m_file = file; }

    int GetChannelHandle() const { return m_channelHandle; }

private:
    void PerformAction();

    std::uint32_t m_flags = 0;
    float m_fadeTime = 0.0f;
    float m_volume = 0.5f;
    float m_pan = 0.0f;
    Action m_action = Action::Play;
    SoundGroupType m_group = SoundGroupType::SFX_SUB_0;
    float m_priority = 0.5f;
    std::string m_file;
    int m_channelHandle = 0;
};

} // namespace Vell
