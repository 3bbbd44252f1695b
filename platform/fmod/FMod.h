// FMod.h - the sound stand-in: the part of the FMOD Ex C interface that the engine's sound
// system calls, supplied over libsndfile (decoding) and SDL2 (output), with a mixer of its own.
//
// Supplies:
//  [X] Memory: the program's allocation hooks (FMOD_Memory_Initialize) serve every block the
//      stand-in allocates for its objects and sound data; statistics (FMOD_Memory_GetStats)
//  [X] System: create, init (number of channels), update, release, version; one system at a time
//  [X] File hooks: every sound file is opened, read, sought and closed through the program's
//      callbacks (FMOD_System_SetFileSystem), so files come from wherever the program keeps them
//  [X] Sounds (decoded whole at creation) and streams (decoded while they play), from WAV,
//      Ogg Vorbis, FLAC and MP3: whatever libsndfile reads; mono or stereo (further channels are
//      dropped), any sample rate (resampled linearly to the output rate)
//  [X] Channels: play (free channel, started paused or not), stop, pause, volume, pan, loop
//      count, priority (a full system steals its least important channel), mode, index, playing
//      state, channel group, and the END callback
//  [X] Channel groups in a tree under the system's master group: volume and pause apply to
//      every channel below, multiplied down the tree
//  [X] DSP units by type: created, added to a group, bypass and active flags kept. The reverb
//      (the only type the engine asks for) does nothing to the sound, bypassed or not
//  [X] Error texts (FMOD_ErrorString)
//  [ ] 3D sound, hardware voices, recording, sound groups, geometry, plug-ins, tags, CD, net
//      streams, sub-sounds, DSP effects that change the sound, speaker modes beyond stereo
//
// Output: 44100 Hz, stereo, 32-bit float, through SDL2's audio device. SDL_AUDIODRIVER picks
// the driver as SDL defines it; without it the stand-in uses SDL's default driver only when the
// machine shows a sound server or card, and SDL's "dummy" driver otherwise (or when opening the
// default fails). The dummy driver runs the mixer at real-time pace into nothing, so the system
// behaves the same with no sound device: runs headless (no display, GPU or sound device).
//
// Threads: the mixer runs on SDL's audio thread; it decodes streams there, through the file
// hooks. Memory hooks are called from the program's thread and from the audio thread. Channel
// callbacks are never called from the audio thread: the mixer queues them and FMOD_System_Update
// delivers them on the caller's thread, in the order the channels ended.
//
// Channel ends: a channel ends when its sound ran out (after its loops), when it is stopped,
// when it is stolen for another sound and when its sound is released. Its index is free for the
// next FMOD_System_PlaySound at once, before FMOD_System_Update reports the END; the reported
// handle still answers FMOD_Channel_GetIndex, while the other calls on it give
// FMOD_ERR_INVALID_HANDLE (FMOD_Channel_IsPlaying answers false). A stream has one decoder, so
// playing a stream that already plays ends its earlier channel.
//
// Extensions of the stand-in (for tests and benchmarks; FModXxx names): the mixer can be taken
// off the output device and driven by hand (FModSetManualMix, FModMix), it counts the frames it
// mixed, and the version query can be made to fail (FModSimulateVersionFailure).
//
// Declarations are this project's own, written from what the engine calls.
#pragma once

#include <cstdint>

//-----------------------------------------------------------------------------
// [SECTION] Types
//-----------------------------------------------------------------------------
struct FMOD_SYSTEM;
struct FMOD_SOUND;
struct FMOD_CHANNEL;
struct FMOD_CHANNELGROUP;
struct FMOD_DSP;
struct FMOD_CREATESOUNDEXINFO;

using FMOD_BOOL = int;
using FMOD_MODE = unsigned int;
using FMOD_INITFLAGS = unsigned int;
using FMOD_MEMORY_TYPE = unsigned int;

enum FMOD_RESULT : int {
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_FILE_COULDNOTSEEK,
    FMOD_ERR_FILE_EOF,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FORMAT,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_MEMORY,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_UNINITIALIZED,
    FMOD_ERR_UNSUPPORTED,
};

// Sound modes.
inline constexpr FMOD_MODE FMOD_DEFAULT = 0x00000000;
inline constexpr FMOD_MODE FMOD_LOOP_OFF = 0x00000001;
inline constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x00000002;
inline constexpr FMOD_MODE FMOD_2D = 0x00000008;
inline constexpr FMOD_MODE FMOD_SOFTWARE = 0x00000040;
inline constexpr FMOD_MODE FMOD_CREATESTREAM = 0x00000080;
inline constexpr FMOD_MODE FMOD_LOWMEM = 0x08000000;

inline constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;

// A channel index for FMOD_System_PlaySound: any free channel.
enum FMOD_CHANNELINDEX : int {
    FMOD_CHANNEL_FREE = -1,
};

enum FMOD_CHANNEL_CALLBACKTYPE : int {
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
};

enum FMOD_DSP_TYPE : int {
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_REVERB = 13,
};

// The version FMOD_System_GetVersion reports.
inline constexpr unsigned int FMOD_VERSION = 0x00042000;

//-----------------------------------------------------------------------------
// [SECTION] Callbacks
//-----------------------------------------------------------------------------
// Memory hooks: any thread. Sizes are in bytes; a null result means out of memory.
using FMOD_MEMORY_ALLOCCALLBACK = void* (*)(unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_REALLOCCALLBACK = void* (*)(void* block, unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_FREECALLBACK = void (*)(void* block, FMOD_MEMORY_TYPE type);

// File hooks: any thread. open gives the file's size and a handle of the program's; read
// reports the bytes it read (FMOD_ERR_FILE_EOF when fewer than asked); seek is from the start.
using FMOD_FILE_OPENCALLBACK = FMOD_RESULT (*)(const char* name, unsigned int* fileSize, void** handle);
using FMOD_FILE_CLOSECALLBACK = FMOD_RESULT (*)(void* handle);
using FMOD_FILE_READCALLBACK = FMOD_RESULT (*)(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead);
using FMOD_FILE_SEEKCALLBACK = FMOD_RESULT (*)(void* handle, unsigned int position);

// Called from FMOD_System_Update on its caller's thread.
using FMOD_CHANNEL_CALLBACK = FMOD_RESULT (*)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type,
                                              void* data1, void* data2);

//-----------------------------------------------------------------------------
// [SECTION] Memory
//-----------------------------------------------------------------------------
// Only before the first system is created (FMOD_ERR_INITIALIZED while one exists). A pool is not
// supported: poolMemory must be null. Null hooks restore the C library's allocator.
FMOD_RESULT FMOD_Memory_Initialize(void* poolMemory, int poolLength, FMOD_MEMORY_ALLOCCALLBACK allocate,
                                   FMOD_MEMORY_REALLOCCALLBACK reallocate, FMOD_MEMORY_FREECALLBACK free,
                                   FMOD_MEMORY_TYPE typeFlags);
// The bytes the stand-in holds now and the most it held; either pointer may be null.
FMOD_RESULT FMOD_Memory_GetStats(int* currentAllocated, int* maxAllocated);

//-----------------------------------------------------------------------------
// [SECTION] System
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system);
FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version);
// Opens the output and starts mixing; channels is the number of channels (1..4095).
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int channels, FMOD_INITFLAGS flags, void* extraDriverData);
// Null hooks give the stand-in's own file access (the C library, by path). blockAlign is kept.
FMOD_RESULT FMOD_System_SetFileSystem(FMOD_SYSTEM* system, FMOD_FILE_OPENCALLBACK open,
                                      FMOD_FILE_CLOSECALLBACK close, FMOD_FILE_READCALLBACK read,
                                      FMOD_FILE_SEEKCALLBACK seek, int blockAlign);
// Delivers the queued channel callbacks on the caller's thread.
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system);
// Closes the output, releases every sound, group and DSP unit, and the system.
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system);
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* info, FMOD_SOUND** sound);
FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                     FMOD_CREATESOUNDEXINFO* info, FMOD_SOUND** sound);
// channelIndex: FMOD_CHANNEL_FREE, or a channel index (what plays there ends). A free channel is
// the lowest free index; when every channel is busy, the least important one (highest priority
// value, then the one that started first) is stolen if it is not more important than the new
// sound (priority 128); otherwise FMOD_ERR_CHANNEL_ALLOC.
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX channelIndex, FMOD_SOUND* sound,
                                  FMOD_BOOL paused, FMOD_CHANNEL** channel);
// A new group is a child of the master group. The name is kept.
FMOD_RESULT FMOD_System_CreateChannelGroup(FMOD_SYSTEM* system, const char* name, FMOD_CHANNELGROUP** group);
FMOD_RESULT FMOD_System_GetMasterChannelGroup(FMOD_SYSTEM* system, FMOD_CHANNELGROUP** group);
FMOD_RESULT FMOD_System_CreateDSPByType(FMOD_SYSTEM* system, FMOD_DSP_TYPE type, FMOD_DSP** dsp);

//-----------------------------------------------------------------------------
// [SECTION] Sounds
//-----------------------------------------------------------------------------
// Ends every channel that plays it.
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound);
// Length in frames at the sound's own rate; -1 for a stream whose length the decoder does not know.
FMOD_RESULT FMOD_Sound_GetLengthFrames(FMOD_SOUND* sound, long long* frames);

//-----------------------------------------------------------------------------
// [SECTION] Channels
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_Channel_SetCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACK callback);
FMOD_RESULT FMOD_Channel_GetIndex(FMOD_CHANNEL* channel, int* index);
FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* channel);
FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* channel, FMOD_BOOL* playing);
FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL* channel, FMOD_BOOL* paused);
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, FMOD_BOOL paused);
// 0 silent to 1 full (clamped).
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume);
FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL* channel, float* volume);
// -1 left to 1 right (clamped). Balance law: the side away from the pan keeps full gain, the
// other side has 1 - |pan|; a mono sound feeds both sides.
FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL* channel, float pan);
FMOD_RESULT FMOD_Channel_GetPan(FMOD_CHANNEL* channel, float* pan);
// -1 for ever, 0 play once, n: n more times. Only for sounds with FMOD_LOOP_NORMAL (a channel
// of one starts looping for ever); others play once.
FMOD_RESULT FMOD_Channel_SetLoopCount(FMOD_CHANNEL* channel, int count);
FMOD_RESULT FMOD_Channel_GetMode(FMOD_CHANNEL* channel, FMOD_MODE* mode);
// 0 most important to 256 least.
FMOD_RESULT FMOD_Channel_SetPriority(FMOD_CHANNEL* channel, int priority);
FMOD_RESULT FMOD_Channel_GetPriority(FMOD_CHANNEL* channel, int* priority);
FMOD_RESULT FMOD_Channel_SetChannelGroup(FMOD_CHANNEL* channel, FMOD_CHANNELGROUP* group);

//-----------------------------------------------------------------------------
// [SECTION] Channel groups
//-----------------------------------------------------------------------------
// Moves child below group.
FMOD_RESULT FMOD_ChannelGroup_AddGroup(FMOD_CHANNELGROUP* group, FMOD_CHANNELGROUP* child);
FMOD_RESULT FMOD_ChannelGroup_SetPaused(FMOD_CHANNELGROUP* group, FMOD_BOOL paused);
FMOD_RESULT FMOD_ChannelGroup_GetPaused(FMOD_CHANNELGROUP* group, FMOD_BOOL* paused);
FMOD_RESULT FMOD_ChannelGroup_SetVolume(FMOD_CHANNELGROUP* group, float volume);
FMOD_RESULT FMOD_ChannelGroup_GetVolume(FMOD_CHANNELGROUP* group, float* volume);
FMOD_RESULT FMOD_ChannelGroup_AddDSP(FMOD_CHANNELGROUP* group, FMOD_DSP* dsp);
// Its channels and child groups move to the master group. The master group is not released.
FMOD_RESULT FMOD_ChannelGroup_Release(FMOD_CHANNELGROUP* group);

//-----------------------------------------------------------------------------
// [SECTION] DSP units
//-----------------------------------------------------------------------------
FMOD_RESULT FMOD_DSP_SetBypass(FMOD_DSP* dsp, FMOD_BOOL bypass);
FMOD_RESULT FMOD_DSP_GetBypass(FMOD_DSP* dsp, FMOD_BOOL* bypass);
FMOD_RESULT FMOD_DSP_SetActive(FMOD_DSP* dsp, FMOD_BOOL active);
FMOD_RESULT FMOD_DSP_GetActive(FMOD_DSP* dsp, FMOD_BOOL* active);
FMOD_RESULT FMOD_DSP_GetType(FMOD_DSP* dsp, FMOD_DSP_TYPE* type);
// Takes the unit out of its group.
FMOD_RESULT FMOD_DSP_Remove(FMOD_DSP* dsp);
FMOD_RESULT FMOD_DSP_Release(FMOD_DSP* dsp);

const char* FMOD_ErrorString(FMOD_RESULT result);

//-----------------------------------------------------------------------------
// [SECTION] Stand-in extensions
//-----------------------------------------------------------------------------
inline constexpr int FModOutputRate = 44100;

// With manual true the output device gets silence and the mixer advances only in FModMix.
FMOD_RESULT FModSetManualMix(FMOD_SYSTEM* system, FMOD_BOOL manual);
// Mixes frames (interleaved stereo float, -1..1 clipped) on the caller's thread.
FMOD_RESULT FModMix(FMOD_SYSTEM* system, float* out, int frames);
// The frames mixed since FMOD_System_Init, by the device and by FModMix.
FMOD_RESULT FModGetMixedFrameCount(FMOD_SYSTEM* system, long long* frames);
// The SDL audio driver in use ("dummy" without a sound device); empty before FMOD_System_Init.
FMOD_RESULT FModGetOutputDriver(FMOD_SYSTEM* system, const char** driver);
// From now on FMOD_System_GetVersion answers result instead of the version, for every system;
// FMOD_OK gives the version again. Stands in for a runtime that cannot tell its version.
void FModSimulateVersionFailure(FMOD_RESULT result);
