// The mixer: every playing channel, at its volume and pan times the volumes of its groups up to
// the master, resampled linearly to the output rate, summed and clipped.
#include "FModState.h"

#include <algorithm>
#include <cstring>

namespace FModImpl {

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Makes the stream's window hold the frame at position and, unless the stream ends there, the
// one after it. False when position is at or past the end (whose length is then known).
bool FillStream(Sound* sound, std::int64_t position)
{
    const int ch = sound->channels;
    std::int64_t end = sound->windowStart + sound->windowCount;
    if (position >= sound->windowStart && position + 1 < end)
        return true;
    if (sound->frames >= 0 && position >= sound->frames)
        return false;
    std::int64_t keep = 0;
    if (position >= sound->windowStart && position < end) {
        keep = end - position;
        std::memmove(sound->window, sound->window + (position - sound->windowStart) * ch,
                     static_cast<std::size_t>(keep * ch) * sizeof(short));
    } else {
        // A step past the window (downsampling across a block): decode and drop.
        while (sound->decodedUpTo < position) {
            const std::int64_t read = DecodeFrames(sound->decoder, sound->window,
                                                   std::min(sound->windowCapacity, position - sound->decodedUpTo));
            if (read <= 0) {
                sound->frames = sound->decodedUpTo;
                sound->windowStart = sound->decodedUpTo;
                sound->windowCount = 0;
                return false;
            }
            sound->decodedUpTo += read;
        }
    }
    sound->windowStart = position;
    const std::int64_t wanted = sound->windowCapacity - keep;
    const std::int64_t read = DecodeFrames(sound->decoder, sound->window + keep * ch, wanted);
    sound->decodedUpTo += read;
    sound->windowCount = keep + read;
    // A short read is the end of the file.
    if (read < wanted)
        sound->frames = sound->decodedUpTo;
    return sound->windowCount > 0;
}

// The product of the volumes of the groups from the channel's up to the master; false when one
// of them is paused.
bool GroupGain(const Group* group, float& gain)
{
    gain = 1.0f;
    for (; group; group = group->parent) {
        if (group->paused)
            return false;
        gain *= group->volume;
    }
    return true;
}

template <int Channels>
int MixRun(Channel& c, const short* data, std::int64_t start, std::int64_t limit, std::int64_t runEnd, float* acc,
           int frames, float left, float right)
{
    int out = 0;
    while (out < frames && c.position < runEnd) {
        const std::int64_t i = c.position - start;
        const std::int64_t j = c.position + 1 < limit ? i + 1 : i;
        const float t = static_cast<float>(c.fraction) * (1.0f / 4294967296.0f);
        if constexpr (Channels == 1) {
            const float a = data[i];
            const float s = (a + (static_cast<float>(data[j]) - a) * t) * kSampleScale;
            acc[out * 2] += s * left;
            acc[out * 2 + 1] += s * right;
        } else {
            const float al = data[i * 2];
            const float ar = data[i * 2 + 1];
            acc[out * 2] += (al + (static_cast<float>(data[j * 2]) - al) * t) * kSampleScale * left;
            acc[out * 2 + 1] += (ar + (static_cast<float>(data[j * 2 + 1]) - ar) * t) * kSampleScale * right;
        }
        const std::uint64_t advanced = static_cast<std::uint64_t>(c.fraction) + c.step;
        c.position += static_cast<std::int64_t>(advanced >> 32);
        c.fraction = static_cast<std::uint32_t>(advanced);
        ++out;
    }
    return out;
}

void MixChannel(System* system, int index, float* acc, int frames)
{
    Channel& c = system->channels[index];
    float groupGain = 1.0f;
    if (c.paused || !GroupGain(c.group, groupGain))
        return;
    Sound* sound = c.sound;
    const float volume = c.volume * groupGain;
    const float left = volume * std::min(1.0f, 1.0f - c.pan);
    const float right = volume * std::min(1.0f, 1.0f + c.pan);
    const bool loops = (sound->mode & FMOD_LOOP_NORMAL) != 0;

    int out = 0;
    // The end is checked before the block is known to be full, so a channel ends with its last
    // sample, not one block later.
    while (c.playing) {
        const bool pastEnd = sound->frames >= 0 && c.position >= sound->frames;
        if (pastEnd || (out < frames && sound->IsStream() && !FillStream(sound, c.position))) {
            if (loops && c.loopCount != 0 && sound->frames > 0) {
                if (c.loopCount > 0)
                    --c.loopCount;
                c.position %= sound->frames;
                if (sound->IsStream())
                    RestartStream(sound);
                continue;
            }
            EndChannel(system, index);
            break;
        }
        if (out >= frames)
            break;
        const short* data = sound->IsStream() ? sound->window : sound->samples;
        const std::int64_t start = sound->IsStream() ? sound->windowStart : 0;
        const std::int64_t limit = sound->IsStream() ? start + sound->windowCount : sound->frames;
        // The last frame of the sound interpolates towards itself; inside a stream the run stops
        // where the next frame is not decoded yet.
        const std::int64_t runEnd = limit == sound->frames ? limit : limit - 1;
        out += sound->channels == 1
                   ? MixRun<1>(c, data, start, limit, runEnd, acc + out * 2, frames - out, left, right)
                   : MixRun<2>(c, data, start, limit, runEnd, acc + out * 2, frames - out, left, right);
    }
}

} // namespace

void RestartStream(Sound* sound)
{
    RewindDecoder(sound->decoder);
    sound->windowStart = 0;
    sound->windowCount = 0;
    sound->decodedUpTo = 0;
}

void EndChannel(System* system, int index)
{
    Channel& c = system->channels[index];
    if (!c.playing)
        return;
    c.playing = false;
    if (c.sound && c.sound->streamChannel == index)
        c.sound->streamChannel = -1;
    if (c.callback)
        system->endEvents.push_back({MakeHandle(c.generation, index), c.callback});
    c.sound = nullptr;
    c.group = nullptr;
    c.callback = nullptr;
}

void MixLocked(System* system, float* out, int frames)
{
    while (frames > 0) {
        const int block = std::min(frames, kMixBlock);
        float* acc = system->mixBuffer;
        std::fill(acc, acc + block * 2, 0.0f);
        for (int i = 0; i < system->channelCount; ++i) {
            if (system->channels[i].playing)
                MixChannel(system, i, acc, block);
        }
        for (int i = 0; i < block * 2; ++i)
            out[i] = std::clamp(acc[i], -1.0f, 1.0f);
        system->mixedFrames += block;
        out += block * 2;
        frames -= block;
    }
}

} // namespace FModImpl
