// The stand-in's interface functions: memory, the system, sounds, channels, groups, DSP units.
#include "FModState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace FModImpl;

namespace FModImpl {

FModState& State()
{
    // The function-local static is built on first use and then shared by every thread and every
    // system.
    static FModState state;
    return state;
}

namespace {

// Each block carries its size in front of it, so that the statistics can take it off again.
constexpr std::size_t kHeader = 16;

// Adds delta to the running total. The compare-exchange loop raises peak until it is at least the
// new total, retrying when another thread changed peak first. Example: current 100 and delta 50
// give 150, and a peak of 120 becomes 150.
void CountAllocated(long long delta)
{
    FModState& state = State();
    const long long now = state.current.fetch_add(delta) + delta;
    long long peak = state.peak.load();
    while (now > peak && !state.peak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

void* Allocate(std::size_t size)
{
    FModState& state = State();
    // The total must fit the hooks' unsigned int size. A larger request returns null instead of
    // wrapping.
    if (size > 0x7FFFFFF0u - kHeader)
        return nullptr;
    // A request for 100 bytes allocates 116. The size 100 is stored at the start, and the caller
    // gets the address 16 bytes in.
    const auto total = static_cast<unsigned int>(size + kHeader);
    // The program's allocate hook is used if set, else malloc. FMOD_Memory_Initialize refuses to
    // switch while blocks are out, so Free hands each block back to the matching side.
    void* raw = state.allocate ? state.allocate(total, 0) : std::malloc(total);
    if (!raw)
        return nullptr;
    *static_cast<std::size_t*>(raw) = size;
    CountAllocated(static_cast<long long>(size));
    return static_cast<char*>(raw) + kHeader;
}

void* Reallocate(void* block, std::size_t size)
{
    // A null block acts like Allocate, as with realloc.
    if (!block)
        return Allocate(size);
    FModState& state = State();
    if (size > 0x7FFFFFF0u - kHeader)
        return nullptr;
    void* raw = static_cast<char*>(block) - kHeader;
    // The old size is read from the header before the move, so the statistics change by the
    // difference: 100 to 300 adds 200.
    const std::size_t old = *static_cast<std::size_t*>(raw);
    const auto total = static_cast<unsigned int>(size + kHeader);
    void* moved = state.reallocate ? state.reallocate(raw, total, 0) : std::realloc(raw, total);
    // On failure the old block stays valid and the statistics are unchanged.
    if (!moved)
        return nullptr;
    *static_cast<std::size_t*>(moved) = size;
    CountAllocated(static_cast<long long>(size) - static_cast<long long>(old));
    return static_cast<char*>(moved) + kHeader;
}

void Free(void* block)
{
    if (!block)
        return;
    FModState& state = State();
    void* raw = static_cast<char*>(block) - kHeader;
    // The statistics go down by the size stored in the header before the raw block is handed back.
    CountAllocated(-static_cast<long long>(*static_cast<std::size_t*>(raw)));
    if (state.free)
        state.free(raw, 0);
    else
        std::free(raw);
}

} // namespace FModImpl

namespace {

// Frames of a stream decoded ahead: about a third of a second at 44.1 kHz.
constexpr std::int64_t kStreamWindow = 16384;
// First guess of a sample's length when the decoder does not know it.
constexpr std::int64_t kUnknownLengthGuess = 65536;

System* ToSystem(FMOD_SYSTEM* handle)
{
    System* system = reinterpret_cast<System*>(handle);
    // Only the live system's own pointer is accepted. Any other pointer, or one from a released
    // system, gives null.
    return system && system == State().system.load() ? system : nullptr;
}

bool Contains(const std::vector<Sound*>& list, const Sound* sound)
{
    return std::find(list.begin(), list.end(), sound) != list.end();
}

// The system of a sound, group or DSP unit the program handed in; null for one it does not know.
template <class T>
System* OwnerOf(T* object, std::vector<T*> System::*list)
{
    // Only the one system in State is searched. An object absent from its list, whether released
    // or never created, gives null.
    System* system = State().system.load();
    if (!system || !object)
        return nullptr;
    const std::vector<T*>& objects = system->*list;
    return std::find(objects.begin(), objects.end(), object) != objects.end() ? system : nullptr;
}

Group* ToGroup(System* system, FMOD_CHANNELGROUP* handle)
{
    auto* group = reinterpret_cast<Group*>(handle);
    // The master group sits inside System, not in groups, so it is matched separately.
    if (group == &system->master)
        return group;
    return std::find(system->groups.begin(), system->groups.end(), group) != system->groups.end() ? group : nullptr;
}

// The channel a handle names while its play lasts; null otherwise.
Channel* PlayingChannel(System* system, FMOD_CHANNEL* handle)
{
    const int index = HandleIndex(handle);
    // An index at or past channelCount is rejected. So is generation 0, because PlaySound never
    // hands it out.
    if (index >= system->channelCount || HandleGeneration(handle) == 0)
        return nullptr;
    Channel& channel = system->channels[index];
    // When a channel is reused by a later play, it gets a new generation, so a handle from the
    // earlier play stops matching.
    return channel.playing && channel.generation == HandleGeneration(handle) ? &channel : nullptr;
}

// The object a handle names in the system; null for one it does not know (a channel only while
// its play lasts).
Channel* Resolve(System* system, FMOD_CHANNEL* handle)
{
    // These overloads let With choose the lookup from the handle's type.
    return PlayingChannel(system, handle);
}
Group* Resolve(System* system, FMOD_CHANNELGROUP* handle)
{
    return ToGroup(system, handle);
}
Dsp* Resolve(System* system, FMOD_DSP* handle)
{
    auto* dsp = reinterpret_cast<Dsp*>(handle);
    return std::find(system->dsps.begin(), system->dsps.end(), dsp) != system->dsps.end() ? dsp : nullptr;
}

// Runs an operation on the object of the handle, under the system's lock.
template <class Handle, class Operation>
FMOD_RESULT With(Handle* handle, Operation operation)
{
    System* system = State().system.load();
    if (!system || !handle)
        return FMOD_ERR_INVALID_HANDLE;
    // The lock is taken before resolving, so the object cannot be released between the lookup and
    // the operation.
    std::lock_guard<std::mutex> guard(system->lock);
    auto* object = Resolve(system, handle);
    if (!object)
        return FMOD_ERR_INVALID_HANDLE;
    return operation(*system, *object);
}

// Writes value into the member of the resolved object under the lock. Object is deduced from the
// member pointer, so a handle of the wrong kind does not compile.
template <class Handle, class Object, class Field, class Value>
FMOD_RESULT Store(Handle* handle, Field Object::*field, Value value)
{
    return With(handle, [&](System&, Object& object) {
        object.*field = value;
        return FMOD_OK;
    });
}

// out is checked before the handle, so a null out gives INVALID_PARAM even for a bad handle. The
// field is converted to Out, so a bool paused becomes FMOD_BOOL 1.
template <class Handle, class Object, class Field, class Out>
FMOD_RESULT Fetch(Handle* handle, Field Object::*field, Out* out)
{
    if (!out)
        return FMOD_ERR_INVALID_PARAM;
    return With(handle, [&](System&, Object& object) {
        *out = static_cast<Out>(object.*field);
        return FMOD_OK;
    });
}

void FreeSoundData(Sound* sound)
{
    // Free accepts null, so samples and streams both pass through here whichever buffers they
    // have.
    Free(sound->samples);
    Free(sound->window);
    if (sound->decoder) {
        CloseDecoder(sound->decoder);
        Delete(sound->decoder);
    }
    sound->samples = nullptr;
    sound->window = nullptr;
    // The pointers are reset, so a second call frees nothing again.
    sound->decoder = nullptr;
}

// Decodes the whole file into the sound's samples.
FMOD_RESULT DecodeWhole(Sound* sound, Decoder* decoder)
{
    // Starts from the decoder's frame count. If that count is unknown (-1) or zero, it starts from
    // 65536 frames.
    std::int64_t capacity = decoder->frames > 0 ? decoder->frames : kUnknownLengthGuess;
    const int ch = decoder->channels;
    sound->samples = static_cast<short*>(Allocate(static_cast<std::size_t>(capacity * ch) * sizeof(short)));
    if (!sound->samples)
        return FMOD_ERR_MEMORY;
    std::int64_t frames = 0;
    for (;;) {
        // When the buffer is full it grows by half, or by at least 4096 frames. 65536 grows to
        // 98304, and 1000 grows to 5096.
        if (frames == capacity) {
            // One frame more than announced tells whether the decoder's count was short.
            const std::int64_t larger = capacity + std::max<std::int64_t>(capacity / 2, 4096);
            void* grown = Reallocate(sound->samples, static_cast<std::size_t>(larger * ch) * sizeof(short));
            if (!grown)
                return FMOD_ERR_MEMORY;
            sound->samples = static_cast<short*>(grown);
            capacity = larger;
        }
        const std::int64_t read = DecodeFrames(decoder, sound->samples + frames * ch, capacity - frames);
        // A zero count ends the decode. Any unused capacity past frames stays allocated with the
        // sound.
        if (read <= 0)
            break;
        frames += read;
    }
    sound->frames = frames;
    return FMOD_OK;
}

// The hooks are copied under the lock, then the file is opened and decoded without it, so the
// mixer is not held up. The sound joins the system's list only when it is complete.
FMOD_RESULT CreateSound(FMOD_SYSTEM* handle, const char* name, FMOD_MODE mode, FMOD_SOUND** result)
{
    if (!result)
        return FMOD_ERR_INVALID_PARAM;
    *result = nullptr;
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    FileHooks hooks;
    {
        std::lock_guard<std::mutex> guard(system->lock);
        // FMOD_System_Init must have run first.
        if (!system->initialized)
            return FMOD_ERR_UNINITIALIZED;
        hooks = system->hooks;
    }
    auto* sound = New<Sound>();
    auto* decoder = New<Decoder>();
    // Delete accepts null, so whichever allocation succeeded is undone.
    if (!sound || !decoder) {
        Delete(sound);
        Delete(decoder);
        return FMOD_ERR_MEMORY;
    }
    FMOD_RESULT status = OpenDecoder(decoder, hooks, name);
    if (status != FMOD_OK) {
        // On failure OpenDecoder has left nothing open, so deleting is enough.
        Delete(decoder);
        Delete(sound);
        return status;
    }
    sound->system = system;
    sound->mode = mode;
    // The channel count (1 or 2) and the rate come from the decoder.
    sound->channels = decoder->channels;
    sound->rate = decoder->rate;
    if (mode & FMOD_CREATESTREAM) {
        sound->decoder = decoder;
        // A stream's length may stay -1 until the mixer reaches its end.
        sound->frames = decoder->frames;
        sound->windowCapacity = kStreamWindow;
        // The window holds 16384 frames. For stereo that is 32768 shorts, or 64 KiB.
        sound->window = static_cast<short*>(
            Allocate(static_cast<std::size_t>(kStreamWindow * sound->channels) * sizeof(short)));
        if (!sound->window)
            status = FMOD_ERR_MEMORY;
    } else {
        status = DecodeWhole(sound, decoder);
        // A sample needs the file only while it is created. The decoder is closed whether or not
        // decoding succeeded.
        CloseDecoder(decoder);
        Delete(decoder);
    }
    if (status != FMOD_OK) {
        // For a stream, FreeSoundData also closes and deletes the decoder. For a sample, it frees
        // whatever part of samples was allocated.
        FreeSoundData(sound);
        Delete(sound);
        return status;
    }
    std::lock_guard<std::mutex> guard(system->lock);
    system->sounds.push_back(sound);
    *result = reinterpret_cast<FMOD_SOUND*>(sound);
    return FMOD_OK;
}

// The channel a new play takes: the first free one, else the least important playing one
// unless it is more important than the new sound; -1 for none.
int ChooseChannel(System* system, const Sound* sound)
{
    // Tracks the playing channel with the highest priority number, breaking ties by the earliest
    // startOrder. With priorities 128, 200 and 200 at start orders 5, 3 and 9, the victim is the
    // 200 started at order 3.
    int victim = -1;
    for (int i = 0; i < system->channelCount; ++i) {
        const Channel& channel = system->channels[i];
        if (!channel.playing)
            return i;
        if (victim < 0 || channel.priority > system->channels[victim].priority ||
            (channel.priority == system->channels[victim].priority &&
             channel.startOrder < system->channels[victim].startOrder))
            victim = i;
    }
    // A lower number means more important. A victim at 100 is kept against a sound at 128, giving
    // -1. An equal priority can be taken.
    if (victim >= 0 && system->channels[victim].priority < sound->priority)
        return -1;
    return victim;
}

} // namespace

//-----------------------------------------------------------------------------
// Memory
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_Memory_Initialize(void* poolMemory, int poolLength, FMOD_MEMORY_ALLOCCALLBACK allocate,
                                   FMOD_MEMORY_REALLOCCALLBACK reallocate, FMOD_MEMORY_FREECALLBACK free,
                                   FMOD_MEMORY_TYPE)
{
    FModState& state = State();
    // Allocators can only change before a system exists.
    if (state.system.load())
        return FMOD_ERR_INITIALIZED;
    // Pool memory is not supported at all.
    if (poolMemory || poolLength != 0)
        return FMOD_ERR_UNSUPPORTED;
    // allocate and free must both be set or both be null. reallocate is accepted only together
    // with allocate.
    if ((allocate == nullptr) != (free == nullptr) || (reallocate && !allocate))
        return FMOD_ERR_INVALID_PARAM;
    if (state.current.load() != 0)
        return FMOD_ERR_INITIALIZED; // blocks of the old allocator are still out
    state.allocate = allocate;
    state.reallocate = reallocate;
    state.free = free;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Memory_GetStats(int* currentAllocated, int* maxAllocated)
{
    const auto clampToInt = [](long long value) {
        // A total above INT_MAX is reported as INT_MAX.
        return static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
    };
    if (currentAllocated)
        *currentAllocated = clampToInt(State().current.load());
    if (maxAllocated)
        *maxAllocated = clampToInt(State().peak.load());
    return FMOD_OK;
}

//-----------------------------------------------------------------------------
// System
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** result)
{
    if (!result)
        return FMOD_ERR_INVALID_PARAM;
    *result = nullptr;
    // There is one system per process. A second create fails until the first is released.
    if (State().system.load())
        return FMOD_ERR_INITIALIZED;
    auto* system = New<System>();
    if (!system)
        return FMOD_ERR_MEMORY;
    // The master keeps a null parent, so every group chain walked by GroupGain and AddGroup ends
    // there.
    system->master.system = system;
    State().system.store(system);
    *result = reinterpret_cast<FMOD_SYSTEM*>(system);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* handle, unsigned int* version)
{
    if (!ToSystem(handle))
        return FMOD_ERR_INVALID_HANDLE;
    if (!version)
        return FMOD_ERR_INVALID_PARAM;
    // A failure set through FModSimulateVersionFailure is returned in place of the version, but
    // only after the handle and pointer checks.
    if (const FMOD_RESULT failure = State().versionFailure.load(); failure != FMOD_OK)
        return failure;
    *version = FMOD_VERSION;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* handle, int channels, FMOD_INITFLAGS, void*)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    {
        std::lock_guard<std::mutex> guard(system->lock);
        if (system->initialized)
            return FMOD_ERR_INITIALIZED;
        // The index must fit the 12 index bits of a handle, so at most 4095 channels.
        if (channels < 1 || channels > kMaxChannels)
            return FMOD_ERR_INVALID_PARAM;
        // Allocate returns raw memory. The Channels are placement-constructed below.
        system->channels = static_cast<Channel*>(Allocate(sizeof(Channel) * static_cast<std::size_t>(channels)));
        system->mixBuffer = static_cast<float*>(Allocate(sizeof(float) * 2 * kMixBlock));
        // Free accepts null, so whichever buffer succeeded is released. The system stays
        // uninitialized, so Init can be called again.
        if (!system->channels || !system->mixBuffer) {
            Free(system->channels);
            Free(system->mixBuffer);
            system->channels = nullptr;
            system->mixBuffer = nullptr;
            return FMOD_ERR_MEMORY;
        }
        for (int i = 0; i < channels; ++i)
            new (&system->channels[i]) Channel();
        system->channelCount = channels;
        // Both event lists reserve four entries per channel, so ending channels in the mixer does
        // not normally allocate.
        system->endEvents.reserve(static_cast<std::size_t>(channels) * 4);
        system->delivering.reserve(static_cast<std::size_t>(channels) * 4);
        system->initialized = true;
    }
    // The output opens after the lock is released, because its callback takes the same lock. Init
    // returns OK even when no device opened; mixing is then left to FModMix.
    OpenOutput(system);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetFileSystem(FMOD_SYSTEM* handle, FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close,
                                      FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek, int blockAlign)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (blockAlign < 0)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> guard(system->lock);
    // Each sound copies the hooks when it is created, so a change affects only later sounds.
    system->hooks = FileHooks{open, close, read, seek};
    system->blockAlign = blockAlign;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* handle)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    {
        std::lock_guard<std::mutex> guard(system->lock);
        if (!system->initialized)
            return FMOD_ERR_UNINITIALIZED;
        // A callback that updates again delivers nothing more: its caller is still delivering.
        if (system->inUpdate)
            return FMOD_OK;
        system->inUpdate = true;
        // After the swap, delivering holds the pending events and endEvents is the emptied list
        // with its capacity kept.
        system->delivering.clear();
        system->delivering.swap(system->endEvents);
    }
    // Callbacks run without the lock, so they can call back into these functions. Events queued
    // meanwhile wait for the next update.
    for (const EndEvent& event : system->delivering)
        event.callback(event.handle, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    std::lock_guard<std::mutex> guard(system->lock);
    // Another update can deliver only after every callback has returned.
    system->inUpdate = false;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* handle)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    // The device closes first, so the audio callback stops before the sounds and channels it mixes
    // are freed.
    CloseOutput(system);
    {
        std::lock_guard<std::mutex> guard(system->lock);
        for (Sound* sound : system->sounds) {
            FreeSoundData(sound);
            Delete(sound);
        }
        for (Group* group : system->groups)
            Delete(group);
        for (Dsp* dsp : system->dsps)
            Delete(dsp);
        Free(system->channels);
        Free(system->mixBuffer);
    }
    // State is cleared before the delete, so ToSystem and OwnerOf reject the handle from now on.
    State().system.store(nullptr);
    Delete(system);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO*,
                                    FMOD_SOUND** sound)
{
    return CreateSound(system, name, mode, sound);
}

FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO*,
                                     FMOD_SOUND** sound)
{
    // A stream is a sound created with FMOD_CREATESTREAM added to its mode.
    return CreateSound(system, name, mode | FMOD_CREATESTREAM, sound);
}

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* handle, FMOD_CHANNELINDEX channelIndex, FMOD_SOUND* soundHandle,
                                  FMOD_BOOL paused, FMOD_CHANNEL** result)
{
    if (result)
        *result = nullptr;
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(system->lock);
    auto* sound = reinterpret_cast<Sound*>(soundHandle);
    if (!system->initialized)
        return FMOD_ERR_UNINITIALIZED;
    // The sound must be in this system's list.
    if (!Contains(system->sounds, sound))
        return FMOD_ERR_INVALID_PARAM;
    // FMOD_CHANNEL_FREE lets ChooseChannel pick. An explicit index takes that channel even if it
    // is playing.
    if (channelIndex != FMOD_CHANNEL_FREE && (channelIndex < 0 || channelIndex >= system->channelCount))
        return FMOD_ERR_INVALID_PARAM;
    const int index = channelIndex == FMOD_CHANNEL_FREE ? ChooseChannel(system, sound) : channelIndex;
    if (index < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    // Any play on the chosen channel ends first and queues its END callback.
    EndChannel(system, index);
    if (sound->IsStream()) {
        // A stream has a single decoder position, so it plays on one channel at a time. The
        // earlier channel ends and the stream rewinds.
        if (sound->streamChannel >= 0)
            EndChannel(system, sound->streamChannel);
        RestartStream(sound);
        sound->streamChannel = index;
    }
    Channel& channel = system->channels[index];
    // Resetting the channel clears the callback, volume, pan, group and position left by the
    // previous play.
    channel = Channel();
    channel.generation = system->nextGeneration;
    // The generation wraps from 0xFFFFFFFF to 1, skipping 0, which PlayingChannel rejects.
    system->nextGeneration = system->nextGeneration == 0xFFFFFFFFu ? 1u : system->nextGeneration + 1;
    channel.playing = true;
    channel.sound = sound;
    channel.group = &system->master;
    channel.paused = paused != 0;
    // With FMOD_LOOP_NORMAL the sound loops without end (-1); otherwise it plays once.
    channel.loopCount = (sound->mode & FMOD_LOOP_NORMAL) ? -1 : 0;
    channel.priority = sound->priority;
    channel.startOrder = system->nextStartOrder++;
    // step is rate / output rate in 32.32 fixed point. At an output rate of 44100, a 22050 Hz
    // sound gets 2^31, half a source frame per output frame, and a 44100 Hz sound gets 2^32.
    channel.step = (static_cast<std::uint64_t>(sound->rate) << 32) / FModOutputRate;
    if (result)
        *result = MakeHandle(channel.generation, index);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateChannelGroup(FMOD_SYSTEM* handle, const char*, FMOD_CHANNELGROUP** result)
{
    if (!result)
        return FMOD_ERR_INVALID_PARAM;
    *result = nullptr;
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    // The group is allocated before the lock is taken.
    auto* group = New<Group>();
    if (!group)
        return FMOD_ERR_MEMORY;
    std::lock_guard<std::mutex> guard(system->lock);
    group->system = system;
    // New groups hang under the master until AddGroup moves them.
    group->parent = &system->master;
    system->groups.push_back(group);
    *result = reinterpret_cast<FMOD_CHANNELGROUP*>(group);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetMasterChannelGroup(FMOD_SYSTEM* handle, FMOD_CHANNELGROUP** result)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (!result)
        return FMOD_ERR_INVALID_PARAM;
    *result = reinterpret_cast<FMOD_CHANNELGROUP*>(&system->master);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateDSPByType(FMOD_SYSTEM* handle, FMOD_DSP_TYPE type, FMOD_DSP** result)
{
    if (!result)
        return FMOD_ERR_INVALID_PARAM;
    *result = nullptr;
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    auto* dsp = New<Dsp>();
    if (!dsp)
        return FMOD_ERR_MEMORY;
    std::lock_guard<std::mutex> guard(system->lock);
    dsp->system = system;
    dsp->type = type;
    // A DSP unit only records its type, group, bypass and active flags. MixLocked reads none of
    // them.
    system->dsps.push_back(dsp);
    *result = reinterpret_cast<FMOD_DSP*>(dsp);
    return FMOD_OK;
}

//-----------------------------------------------------------------------------
// Sounds
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* handle)
{
    auto* sound = reinterpret_cast<Sound*>(handle);
    System* system = OwnerOf(sound, &System::sounds);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(system->lock);
    // Every channel playing the sound ends first and queues END, so the mixer never reads the
    // freed sound.
    for (int i = 0; i < system->channelCount; ++i) {
        if (system->channels[i].playing && system->channels[i].sound == sound)
            EndChannel(system, i);
    }
    system->sounds.erase(std::find(system->sounds.begin(), system->sounds.end(), sound));
    FreeSoundData(sound);
    Delete(sound);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetLengthFrames(FMOD_SOUND* handle, long long* frames)
{
    auto* sound = reinterpret_cast<Sound*>(handle);
    System* system = OwnerOf(sound, &System::sounds);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (!frames)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> guard(system->lock);
    *frames = sound->frames;
    return FMOD_OK;
}

//-----------------------------------------------------------------------------
// Channels
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_Channel_SetCallback(FMOD_CHANNEL* handle, FMOD_CHANNEL_CALLBACK callback)
{
    // The callback belongs to the current play, and the next PlaySound on this channel clears it.
    return Store(handle, &Channel::callback, callback);
}

FMOD_RESULT FMOD_Channel_GetIndex(FMOD_CHANNEL* handle, int* index)
{
    System* system = State().system.load();
    if (!index)
        return FMOD_ERR_INVALID_PARAM;
    if (!system || !handle)
        return FMOD_ERR_INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(system->lock);
    // Only the range and a nonzero generation are checked, so the index is returned even after the
    // play has ended.
    if (HandleIndex(handle) >= system->channelCount || HandleGeneration(handle) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    *index = HandleIndex(handle);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* handle)
{
    return With(handle, [&](System& system, Channel&) {
        // The index is taken from the handle, because With passes only the Channel itself.
        EndChannel(&system, HandleIndex(handle));
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* handle, FMOD_BOOL* playing)
{
    System* system = State().system.load();
    if (!playing)
        return FMOD_ERR_INVALID_PARAM;
    *playing = 0;
    if (!system || !handle)
        return FMOD_ERR_INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(system->lock);
    // A well-formed handle of a finished play returns OK with playing set to 0. A malformed handle
    // returns INVALID_HANDLE.
    if (HandleIndex(handle) >= system->channelCount || HandleGeneration(handle) == 0)
        return FMOD_ERR_INVALID_HANDLE;
    *playing = PlayingChannel(system, handle) ? 1 : 0;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL* handle, FMOD_BOOL* paused)
{
    return Fetch(handle, &Channel::paused, paused);
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* handle, FMOD_BOOL paused)
{
    return Store(handle, &Channel::paused, paused != 0);
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* handle, float volume)
{
    return Store(handle, &Channel::volume, std::clamp(volume, 0.0f, 1.0f));
}

FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL* handle, float* volume)
{
    return Fetch(handle, &Channel::volume, volume);
}

FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL* handle, float pan)
{
    // In MixChannel, pan -1 gives full left and silent right, and pan 0 gives both sides full
    // volume.
    return Store(handle, &Channel::pan, std::clamp(pan, -1.0f, 1.0f));
}

FMOD_RESULT FMOD_Channel_GetPan(FMOD_CHANNEL* handle, float* pan)
{
    return Fetch(handle, &Channel::pan, pan);
}

FMOD_RESULT FMOD_Channel_SetLoopCount(FMOD_CHANNEL* handle, int count)
{
    // For a sound with FMOD_LOOP_NORMAL, -1 loops without end, 0 stops at the end, and n loops
    // back n more times.
    if (count < -1)
        return FMOD_ERR_INVALID_PARAM;
    return Store(handle, &Channel::loopCount, count);
}

FMOD_RESULT FMOD_Channel_GetMode(FMOD_CHANNEL* handle, FMOD_MODE* mode)
{
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    return With(handle, [&](System&, Channel& channel) {
        *mode = channel.sound->mode;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_Channel_SetPriority(FMOD_CHANNEL* handle, int priority)
{
    // Priority must be within 0 to 256. Lower numbers are kept longer by ChooseChannel.
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    return Store(handle, &Channel::priority, priority);
}

FMOD_RESULT FMOD_Channel_GetPriority(FMOD_CHANNEL* handle, int* priority)
{
    return Fetch(handle, &Channel::priority, priority);
}

FMOD_RESULT FMOD_Channel_SetChannelGroup(FMOD_CHANNEL* handle, FMOD_CHANNELGROUP* groupHandle)
{
    return With(handle, [&](System& system, Channel& channel) {
        // A null group handle moves the channel back to the master.
        Group* group = groupHandle ? ToGroup(&system, groupHandle) : &system.master;
        if (!group)
            return FMOD_ERR_INVALID_PARAM;
        channel.group = group;
        return FMOD_OK;
    });
}

//-----------------------------------------------------------------------------
// Channel groups
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_ChannelGroup_AddGroup(FMOD_CHANNELGROUP* handle, FMOD_CHANNELGROUP* childHandle)
{
    return With(handle, [&](System& system, Group& group) {
        Group* child = ToGroup(&system, childHandle);
        // The master can never be a child.
        if (!child || child == &system.master)
            return FMOD_ERR_INVALID_PARAM;
        // Walks up from the new parent. Meeting the child there means a cycle: if B already hangs
        // under A, adding A to B finds A above B and fails.
        for (const Group* above = &group; above; above = above->parent) {
            if (above == child)
                return FMOD_ERR_INVALID_PARAM; // would make a cycle
        }
        child->parent = &group;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_ChannelGroup_SetPaused(FMOD_CHANNELGROUP* handle, FMOD_BOOL paused)
{
    return Store(handle, &Group::paused, paused != 0);
}

FMOD_RESULT FMOD_ChannelGroup_GetPaused(FMOD_CHANNELGROUP* handle, FMOD_BOOL* paused)
{
    return Fetch(handle, &Group::paused, paused);
}

FMOD_RESULT FMOD_ChannelGroup_SetVolume(FMOD_CHANNELGROUP* handle, float volume)
{
    return Store(handle, &Group::volume, std::clamp(volume, 0.0f, 1.0f));
}

FMOD_RESULT FMOD_ChannelGroup_GetVolume(FMOD_CHANNELGROUP* handle, float* volume)
{
    return Fetch(handle, &Group::volume, volume);
}

FMOD_RESULT FMOD_ChannelGroup_AddDSP(FMOD_CHANNELGROUP* handle, FMOD_DSP* dspHandle)
{
    return With(handle, [&](System& system, Group& group) {
        Dsp* dsp = dspHandle ? Resolve(&system, dspHandle) : nullptr;
        if (!dsp)
            return FMOD_ERR_INVALID_PARAM;
        dsp->group = &group;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_ChannelGroup_Release(FMOD_CHANNELGROUP* handle)
{
    Group* released = nullptr;
    // The group is only unlinked under the lock. Its deletion comes after With returns, and
    // released stays null on failure, which Delete ignores.
    const FMOD_RESULT result = With(handle, [&](System& system, Group& group) {
        if (&group == &system.master)
            return FMOD_ERR_INVALID_PARAM;
        for (int i = 0; i < system.channelCount; ++i) {
            // Channels and child groups of the released group move to the master, and its DSP
            // units are detached.
            if (system.channels[i].group == &group)
                system.channels[i].group = &system.master;
        }
        for (Group* other : system.groups) {
            if (other->parent == &group)
                other->parent = &system.master;
        }
        for (Dsp* dsp : system.dsps) {
            if (dsp->group == &group)
                dsp->group = nullptr;
        }
        system.groups.erase(std::find(system.groups.begin(), system.groups.end(), &group));
        released = &group;
        return FMOD_OK;
    });
    Delete(released);
    return result;
}

//-----------------------------------------------------------------------------
// DSP units
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_DSP_SetBypass(FMOD_DSP* handle, FMOD_BOOL bypass)
{
    return Store(handle, &Dsp::bypass, bypass != 0);
}

FMOD_RESULT FMOD_DSP_GetBypass(FMOD_DSP* handle, FMOD_BOOL* bypass)
{
    return Fetch(handle, &Dsp::bypass, bypass);
}

FMOD_RESULT FMOD_DSP_SetActive(FMOD_DSP* handle, FMOD_BOOL active)
{
    return Store(handle, &Dsp::active, active != 0);
}

FMOD_RESULT FMOD_DSP_GetActive(FMOD_DSP* handle, FMOD_BOOL* active)
{
    return Fetch(handle, &Dsp::active, active);
}

FMOD_RESULT FMOD_DSP_GetType(FMOD_DSP* handle, FMOD_DSP_TYPE* type)
{
    return Fetch(handle, &Dsp::type, type);
}

FMOD_RESULT FMOD_DSP_Remove(FMOD_DSP* handle)
{
    // Remove only detaches the unit from its group. It stays in the system's list until released.
    return Store(handle, &Dsp::group, static_cast<Group*>(nullptr));
}

FMOD_RESULT FMOD_DSP_Release(FMOD_DSP* handle)
{
    Dsp* released = nullptr;
    // As with groups, the unit is unlinked under the lock and deleted after it is released.
    const FMOD_RESULT result = With(handle, [&](System& system, Dsp& dsp) {
        system.dsps.erase(std::find(system.dsps.begin(), system.dsps.end(), &dsp));
        released = &dsp;
        return FMOD_OK;
    });
    Delete(released);
    return result;
}

//-----------------------------------------------------------------------------
// Errors
//-----------------------------------------------------------------------------
const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_CHANNEL_ALLOC: return "Error trying to allocate a channel.";
    case FMOD_ERR_FILE_BAD: return "Error loading file.";
    case FMOD_ERR_FILE_COULDNOTSEEK: return "Couldn't perform seek operation.";
    case FMOD_ERR_FILE_EOF: return "End of file unexpectedly reached while trying to read essential data.";
    case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
    case FMOD_ERR_FORMAT: return "Unsupported file or audio format.";
    case FMOD_ERR_INITIALIZED: return "Cannot call this command after the system has been initialized.";
    case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case FMOD_ERR_MEMORY: return "Not enough memory or resources.";
    case FMOD_ERR_OUTPUT_INIT: return "Error initializing output device.";
    case FMOD_ERR_UNINITIALIZED: return "This command failed because the system was not initialized.";
    case FMOD_ERR_UNSUPPORTED: return "A command issued was not supported by this object.";
    }
    // Any result not listed above gets this text.
    return "Unknown error.";
}

//-----------------------------------------------------------------------------
// Stand-in extensions
//-----------------------------------------------------------------------------
void FModSimulateVersionFailure(FMOD_RESULT result)
{
    // Storing FMOD_OK clears the simulated failure.
    State().versionFailure.store(result);
}

FMOD_RESULT FModSetManualMix(FMOD_SYSTEM* handle, FMOD_BOOL manual)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(system->lock);
    // In manual mode the device callback writes silence, and the mix advances only through
    // FModMix.
    system->manualMix = manual != 0;
    return FMOD_OK;
}

FMOD_RESULT FModMix(FMOD_SYSTEM* handle, float* out, int frames)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (!out || frames < 0)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> guard(system->lock);
    if (!system->initialized)
        return FMOD_ERR_UNINITIALIZED;
    // This advances the same state as the device does: positions move, channels end, END events
    // queue and mixedFrames grows.
    MixLocked(system, out, frames);
    return FMOD_OK;
}

FMOD_RESULT FModGetMixedFrameCount(FMOD_SYSTEM* handle, long long* frames)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (!frames)
        return FMOD_ERR_INVALID_PARAM;
    *frames = system->mixedFrames.load();
    return FMOD_OK;
}

FMOD_RESULT FModGetOutputDriver(FMOD_SYSTEM* handle, const char** driver)
{
    System* system = ToSystem(handle);
    if (!system)
        return FMOD_ERR_INVALID_HANDLE;
    if (!driver)
        return FMOD_ERR_INVALID_PARAM;
    *driver = OutputDriver(system);
    return FMOD_OK;
}
