// The sound stand-in's state: one process-wide struct (FModState) with the memory hooks, their
// statistics and the one system, which owns its channels, groups, DSP units and sounds.
//
// Locking: the system's mutex guards every field of the system and of the objects it owns; the
// mixer holds it for a whole block (stream decoding included). Channel callbacks are called
// without it. The memory statistics are atomics: the hooks run on any thread.
#pragma once

#include "FMod.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

struct sf_private_tag;

namespace FModImpl {

//-----------------------------------------------------------------------------
// Memory through the program's hooks
//-----------------------------------------------------------------------------
void* Allocate(std::size_t size);
void* Reallocate(void* block, std::size_t size);
void Free(void* block);

template <class T, class... Args>
T* New(Args&&... args)
{
    void* block = Allocate(sizeof(T));
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void Delete(T* object)
{
    if (object) {
        object->~T();
        Free(object);
    }
}

//-----------------------------------------------------------------------------
// Files and decoding
//-----------------------------------------------------------------------------
struct FileHooks {
    FMOD_FILE_OPENCALLBACK open = nullptr;
    FMOD_FILE_CLOSECALLBACK close = nullptr;
    FMOD_FILE_READCALLBACK read = nullptr;
    FMOD_FILE_SEEKCALLBACK seek = nullptr;
};

// A file opened through the hooks and decoded by libsndfile.
struct Decoder {
    FileHooks hooks;
    void* handle = nullptr;
    std::int64_t size = 0;
    std::int64_t position = 0;
    sf_private_tag* file = nullptr;
    int fileChannels = 0;
    int channels = 0; // kept: 1 or 2
    int rate = 0;
    std::int64_t frames = -1; // as the decoder reports it; -1 unknown
    std::vector<short> scratch; // all of the file's channels, for dropping the extra ones
};

FMOD_RESULT OpenDecoder(Decoder* decoder, const FileHooks& hooks, const char* name);
void CloseDecoder(Decoder* decoder);
// Reads up to frames frames (channels values each) into out; the count read, 0 at the end.
std::int64_t DecodeFrames(Decoder* decoder, short* out, std::int64_t frames);
bool RewindDecoder(Decoder* decoder);

//-----------------------------------------------------------------------------
// Objects
//-----------------------------------------------------------------------------
struct System;
struct Group;

struct Sound {
    System* system = nullptr;
    FMOD_MODE mode = 0;
    int channels = 1;
    int rate = FModOutputRate;
    std::int64_t frames = 0; // -1 for a stream of unknown length until its end is found
    int priority = 128;
    // Sample: every frame, decoded at creation.
    short* samples = nullptr;
    // Stream: the decoder and a window of decoded frames [windowStart, windowStart + windowCount).
    Decoder* decoder = nullptr;
    short* window = nullptr;
    std::int64_t windowCapacity = 0;
    std::int64_t windowStart = 0;
    std::int64_t windowCount = 0;
    std::int64_t decodedUpTo = 0; // the decoder's read position, in frames
    int streamChannel = -1;       // the channel that plays the stream, or -1

    bool IsStream() const { return decoder != nullptr; }
};

struct Dsp {
    System* system = nullptr;
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    Group* group = nullptr;
    bool bypass = false;
    bool active = false;
};

struct Group {
    System* system = nullptr;
    Group* parent = nullptr;
    float volume = 1.0f;
    bool paused = false;
};

struct Channel {
    std::uint32_t generation = 0; // of the current or last play
    bool playing = false;
    Sound* sound = nullptr;
    Group* group = nullptr;
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    bool paused = false;
    float volume = 1.0f;
    float pan = 0.0f;
    int loopCount = 0;
    int priority = 128;
    std::uint64_t startOrder = 0;
    // Play position: frame and 32-bit fraction, advanced by step (source frames per output
    // frame in 32.32 fixed point).
    std::int64_t position = 0;
    std::uint32_t fraction = 0;
    std::uint64_t step = 1ull << 32;
};

struct EndEvent {
    FMOD_CHANNEL* handle;
    FMOD_CHANNEL_CALLBACK callback;
};

struct Output;

struct System {
    std::mutex lock;
    bool initialized = false;
    FileHooks hooks;
    int blockAlign = 0;
    Channel* channels = nullptr;
    int channelCount = 0;
    std::uint32_t nextGeneration = 1;
    std::uint64_t nextStartOrder = 1;
    Group master;
    std::vector<Group*> groups;
    std::vector<Dsp*> dsps;
    std::vector<Sound*> sounds;
    std::vector<EndEvent> endEvents;
    // The events FMOD_System_Update is delivering (its caller's thread only); the two lists swap,
    // so a steady play allocates nothing.
    std::vector<EndEvent> delivering;
    bool inUpdate = false;
    bool manualMix = false;
    std::atomic<long long> mixedFrames{0};
    Output* output = nullptr;
    float* mixBuffer = nullptr; // stereo, kMixBlock frames
};

inline constexpr int kMixBlock = 1024;

struct FModState {
    FMOD_MEMORY_ALLOCCALLBACK allocate = nullptr;
    FMOD_MEMORY_REALLOCCALLBACK reallocate = nullptr;
    FMOD_MEMORY_FREECALLBACK free = nullptr;
    std::atomic<long long> current{0};
    std::atomic<long long> peak{0};
    std::atomic<System*> system{nullptr};
    // What FMOD_System_GetVersion answers instead of the version (FModSimulateVersionFailure).
    std::atomic<FMOD_RESULT> versionFailure{FMOD_OK};
};

FModState& State();

//-----------------------------------------------------------------------------
// Channel handles: generation above the index, so a handle of an earlier play never matches
//-----------------------------------------------------------------------------
inline constexpr int kIndexBits = 12;
inline constexpr int kMaxChannels = (1 << kIndexBits) - 1;

inline FMOD_CHANNEL* MakeHandle(std::uint32_t generation, int index)
{
    return reinterpret_cast<FMOD_CHANNEL*>((static_cast<std::uintptr_t>(generation) << kIndexBits) |
                                           static_cast<std::uintptr_t>(index));
}
inline int HandleIndex(FMOD_CHANNEL* handle)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle) & ((1u << kIndexBits) - 1));
}
inline std::uint32_t HandleGeneration(FMOD_CHANNEL* handle)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle) >> kIndexBits);
}

//-----------------------------------------------------------------------------
// Mixer and output (the system's lock held unless said otherwise)
//-----------------------------------------------------------------------------
// Rewinds a stream to its first frame and empties its window.
void RestartStream(Sound* sound);
// Ends the channel's play and queues its END callback.
void EndChannel(System* system, int index);
// Mixes frames into out (interleaved stereo, clipped), advancing every playing channel.
void MixLocked(System* system, float* out, int frames);
// Opens the device and starts it; the lock is not held.
void OpenOutput(System* system);
// Stops the device and waits for its thread; the lock is not held.
void CloseOutput(System* system);
const char* OutputDriver(System* system);

} // namespace FModImpl
