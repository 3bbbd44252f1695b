// Small sound files for the sound tests, written with libsndfile: 16-bit WAV, Ogg Vorbis or MP3
// from interleaved 16-bit frames, and the frames' expected mix at a volume and pan.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace SoundFiles {

enum class Format { Wav, Ogg, Mp3 };

inline int FormatCode(Format format)
{
    switch (format) {
    case Format::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case Format::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case Format::Wav: break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

// Writes the interleaved frames; false when libsndfile refuses.
inline bool Write(const std::string& path, const std::vector<short>& samples, int channels, int rate,
                  Format format = Format::Wav)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = FormatCode(format);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// A ramp of distinct values: frame i of channel c is (i * 37 + c * 1000) % 20000 - 10000.
inline std::vector<short> Ramp(int frames, int channels)
{
    std::vector<short> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] = static_cast<short>((i * 37 + c * 1000) % 20000 - 10000);
    return samples;
}

// A sine of the frequency at 0.5 amplitude.
inline std::vector<short> Sine(int frames, int channels, int rate, double frequency)
{
    std::vector<short> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] =
                static_cast<short>(16384.0 * std::sin(2.0 * 3.14159265358979 * frequency * i / rate));
    return samples;
}

// The stereo mix of the frames as the mixer makes it: volume, then the balance pan law (the
// side away from the pan keeps full gain, the other side has 1 - |pan|); mono feeds both sides.
inline std::vector<float> Expected(const std::vector<short>& samples, int channels, float volume, float pan)
{
    const float left = volume * std::fmin(1.0f, 1.0f - pan);
    const float right = volume * std::fmin(1.0f, 1.0f + pan);
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float l = samples[i * channels] / 32768.0f;
        const float r = samples[i * channels + (channels - 1)] / 32768.0f;
        out[i * 2] = l * left;
        out[i * 2 + 1] = r * right;
    }
    return out;
}

// The largest absolute difference of two equally long mixes (infinity for different lengths).
inline float MaxDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return INFINITY;
    float worst = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// The largest absolute sample of a mix.
inline float Peak(const std::vector<float>& mix)
{
    float peak = 0.0f;
    for (float value : mix)
        peak = std::fmax(peak, std::fabs(value));
    return peak;
}

} // namespace SoundFiles
