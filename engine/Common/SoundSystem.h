// Vell::SoundSystem: the engine's sound singleton over FMOD Ex.
//
// FMOD allocates through the engine's memory manager and reads every sound file through the
// bundle system. Sounds are loaded by file name and shared; loading a new one keeps FMOD's
// memory near 85 per cent of the budget by unloading the least recently requested sounds that
// do not play. Sounds play in 16 channel slots that callers address by handles, each in one of
// 17 channel groups of a fixed tree (Vell::SoundGroupType; MASTER is the root).
//
// Handles: (generation and 0x0FFFFFFF) shifted left by 4, or'ed with the slot index, computed in
// unsigned arithmetic; never 0 (0 means no channel). An operation by handle does nothing unless
// the slot's current handle is that handle, so a stale handle never touches a reused slot.
//
// Failed FMOD calls are logged ("FMOD Error (%d) at file \"%s\", line %d: %s\n") and never fatal;
// the operation returns its neutral result (0, null, false) or goes on. Without a system (FMOD
// failed to start) every operation does nothing.
//
// Threads: every operation is for the main thread. FMOD's own threads call the memory hooks
// (which count FMOD's memory in an atomic; Update publishes it as the engine variable
// "FModMemoryUsage") and the file hooks (which lock the bundle system). The channel-end callback
// arrives inside Update, on the main thread.
#pragma once

#include "PropertyEnums.h"
#include "SoundChannel.h"
#include "SubSystemSingleton.h"

#include <FMod.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vell {

class ChannelGroup;
class SoundInstance;

class SoundSystem {
public:
    using Singleton = SubSystemSingleton<SoundSystem, SoundSystem>;

    // The singleton, created on first use (the program entry creates it at start-up).
    static SoundSystem* Instance();

    static constexpr int ChannelCount = 16;
    static constexpr int GroupCount = kSoundGroupTypeCount;
    // 32 MiB, the budget of the Windows platform.
    static constexpr unsigned int DefaultMemoryBudget = 0x2000000u;
    // "FModMemoryUsage" is written at most this often.
    static constexpr unsigned int PublishIntervalMs = 250;

    // Sets the budget, then Initialize.
    SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    // Shutdown.
    virtual ~SoundSystem();

    // The handle of a play of the generation in the slot: (generation and 0x0FFFFFFF) shifted
    // left by 4, or'ed with the slot, in unsigned arithmetic (the top bits reach the sign bit).
    static int MakeHandle(std::uint32_t generation, int slot);
    // The generation after this one, skipping every one whose low 28 bits are 0, so that no
    // handle is ever 0.
    static std::uint32_t NextGeneration(std::uint32_t generation);

    // Logs a failed result with its source file and line; true for FMOD_OK.
    static bool CheckResult(FMOD_RESULT result, const char* file, int line);

    // ---- Playing -----------------------------------------------------------------------------
    // A new channel of the file in the group, paused, priority 0, played once; 0 on failure.
    // Callers set volume, pan, loop count and priority and then resume it.
    int Play(const std::string& name, SoundGroupType group, bool streamed);
    // Play of a sound loaded whole.
    int PlaySound(SoundGroupType group, const std::string& name);
    // Play of a stream.
    int PlayStream(SoundGroupType group, const std::string& name);

    // ---- Channels by handle (nothing for 0 or a handle whose slot moved on) -------------------
    // At once for a time of 0, else ramped over the seconds.
    void SetChannelVolume(int handle, float volume, float seconds);
    void SetChannelPan(int handle, float pan, float seconds);
    void ResumeChannel(int handle, float fadeInSeconds);
    void StopChannel(int handle, float fadeOutSeconds);
    // -1 loops for ever.
    void SetChannelLoopCount(int handle, int count);
    // 0..127.
    void SetChannelPriority(int handle, int priority);

    // ---- Groups ------------------------------------------------------------------------------
    // The Windows application pauses MASTER without a fade when the game window loses
    // activation and resumes it without a fade when it gets it back.
    void PauseGroup(SoundGroupType group, float fadeSeconds);
    void ResumeGroup(SoundGroupType group, float fadeSeconds);

    // ---- Sounds ------------------------------------------------------------------------------
    // The shared instance of the name (loaded when new, which may unload older sounds); null
    // when the file cannot be had. The streamed flag of a known name is not looked at.
    SoundInstance* LoadSound(const std::string& name, bool streamed);
    // Releases the sound of the name; a name that was never loaded is a fatal assertion.
    void UnloadSound(const std::string& name);
    // The handle of a slot playing the named sound: the first with afterHandle 0, else the first
    // after the slot of afterHandle; 0 for none.
    int FindPlayingChannel(const std::string& name, int afterHandle);
    // Stops every channel at once and releases every sound.
    void StopAll();

    // ---- Life cycle and statistics -----------------------------------------------------------
    // Starts FMOD with the engine's memory and file hooks, 16 channels and the group tree. A
    // failed FMOD step (memory hooks, create, version query, init, file hooks) is logged and
    // leaves the system inert: false.
    bool Initialize();
    // Releases everything and FMOD; false (the system kept) when FMOD refuses.
    bool Shutdown();
    // Once per frame: FMOD's update (channel-end callbacks), the memory variable, then the fades
    // of the groups and the slots.
    void Update(float seconds);
    // FMOD's current allocation in bytes; 0 without a system.
    unsigned int GetMemoryUsage() const;
    unsigned int GetMemoryBudget() const { return m_memoryBudget; }
    void SetMemoryBudget(unsigned int bytes) { m_memoryBudget = bytes; }

    // ---- Inspection --------------------------------------------------------------------------
    FMOD_SYSTEM* GetFModSystem() const { return m_system; }
    const SoundChannel& GetChannel(int slot) const { return m_channels[slot]; }
    ChannelGroup* GetGroup(SoundGroupType group) const;
    // The loaded sound of the name, or null.
    SoundInstance* FindSound(const std::string& name) const;
    // Loaded names, least recently requested first.
    const std::vector<std::string>& GetLoadOrder() const { return m_loadOrder; }
    // The bytes FMOD holds through the memory hooks, counted on every thread.
    static std::int64_t GetHookedMemory();

private:
    // The slot of a live handle, or null.
    SoundChannel* FindChannel(int handle);
    static FMOD_RESULT OnChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*);
    void PublishMemoryUsage();

    FMOD_SYSTEM* m_system = nullptr;
    std::map<std::string, std::unique_ptr<SoundInstance>> m_sounds;
    std::vector<std::unique_ptr<ChannelGroup>> m_groups;
    SoundChannel m_channels[ChannelCount];
    std::vector<std::string> m_loadOrder;
    std::uint32_t m_generation = 0;
    unsigned int m_memoryBudget = DefaultMemoryBudget;
};

} // namespace Vell
