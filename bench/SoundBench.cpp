// The sound mixer's cost: 16 channels playing at once through the engine's sound system, mixed
// to 44.1 kHz stereo in blocks of 1024 frames as the output device asks for them. The figure is
// the share of one core that real-time playback takes: the mixing thread's CPU time over the
// length of the audio mixed. Goal: under 2 per cent.
//
// Two cases: 16 sounds loaded whole (12 stereo at 44.1 kHz, 4 mono at 22.05 kHz, resampled) in
// several groups with their own volume and pan; and the same with 4 of the stereo ones played
// as Ogg Vorbis streams, which decode while they play. Each case mixes 20 seconds of audio five
// times and keeps the fastest run (the machine is shared with builds). For an instruction count,
// run it under valgrind --tool=callgrind --toggle-collect='*FModMix*'.
#include "BundleSystem.h"
#include "SoundSystem.h"

#include <FMod.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kLimitShare = 0.02;
constexpr int kBlock = 1024;
constexpr int kSeconds = 20;
constexpr int kRuns = 5;

double ThreadSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The sound files, written once into a directory mounted as a bundle.
const std::string& SoundDirectory()
{
    static const std::string directory = [] {
        char pattern[] = "/tmp/vell-sound-bench-XXXXXX";
        std::string path = ::mkdtemp(pattern) ? pattern : "/tmp";
        Vell::BundleSystem::Instance()->Mount(path);
        return path;
    }();
    return directory;
}

void WriteSine(const std::string& name, int channels, int rate, double frequency, int format)
{
    const int frames = rate * 2;
    std::vector<short> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] =
                static_cast<short>(8000.0 * std::sin(6.283185307 * frequency * (c + 1) * i / rate));
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open((SoundDirectory() + "/" + name).c_str(), SFM_WRITE, &info);
    if (!file)
        return;
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
}

struct Voice {
    std::string name;
    bool streamed;
    Vell::SoundGroupType group;
};

std::vector<Voice> MakeVoices(int streams)
{
    std::vector<Voice> voices;
    const Vell::SoundGroupType groups[] = {Vell::SoundGroupType::MUSIC_SUB_0, Vell::SoundGroupType::AMBIENT_SUB_1,
                                           Vell::SoundGroupType::SFX_SUB_0, Vell::SoundGroupType::SFX_SUB_3,
                                           Vell::SoundGroupType::UI_SUB_0};
    for (int i = 0; i < 16; ++i) {
        const bool mono = i >= 12;
        const bool streamed = !mono && i < streams;
        const std::string name = "voice" + std::to_string(i) + (streamed ? ".ogg" : ".wav");
        if (!std::filesystem::exists(SoundDirectory() + "/" + name))
            WriteSine(name, mono ? 1 : 2, mono ? 22050 : 44100, 110.0 * (i + 1),
                      streamed ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        voices.push_back({name, streamed, groups[i % 5]});
    }
    return voices;
}

void MixSixteenChannels(benchmark::State& state, int streams)
{
    Vell::SoundSystem* sounds = Vell::SoundSystem::Instance();
    FMOD_SYSTEM* system = sounds->GetFModSystem();
    if (!system) {
        state.SkipWithError("no sound system");
        return;
    }
    FModSetManualMix(system, 1);
    int playing = 0;
    for (const Voice& voice : MakeVoices(streams)) {
        const int handle = voice.streamed ? sounds->PlayStream(voice.group, voice.name)
                                          : sounds->PlaySound(voice.group, voice.name);
        sounds->SetChannelLoopCount(handle, -1);
        sounds->SetChannelVolume(handle, 0.05f + 0.05f * float(playing % 4), 0.0f);
        sounds->SetChannelPan(handle, -0.75f + 0.1f * float(playing), 0.0f);
        sounds->ResumeChannel(handle, 0.0f);
        playing += handle != 0;
    }
    std::vector<float> out(static_cast<std::size_t>(kBlock) * 2);
    const int blocks = kSeconds * FModOutputRate / kBlock;
    double best = 1e30;
    float peak = 0.0f;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const double start = ThreadSeconds();
            for (int i = 0; i < blocks; ++i)
                FModMix(system, out.data(), kBlock);
            best = std::min(best, ThreadSeconds() - start);
            for (float value : out)
                peak = std::max(peak, std::fabs(value));
        }
        benchmark::DoNotOptimize(out.data());
    }
    int stillPlaying = 0;
    for (int i = 0; i < Vell::SoundSystem::ChannelCount; ++i) {
        FMOD_BOOL on = 0;
        FMOD_Channel_IsPlaying(sounds->GetChannel(i).GetFModChannel(), &on);
        stillPlaying += on != 0;
    }
    const double audioSeconds = double(blocks) * kBlock / FModOutputRate;
    const double share = best / audioSeconds;
    state.counters["channels"] = playing;
    // Every channel still plays after the runs, and the mix is not silent.
    state.counters["playing_after"] = stillPlaying;
    state.counters["peak"] = peak;
    state.counters["core_share_pct"] = share * 100.0;
    state.counters["limit_pct"] = kLimitShare * 100.0;
    state.counters["share_over_limit"] = share / kLimitShare;
    std::printf("%s: %d channels, %.3f%% of one core (limit %.1f%%, ratio %.3f)\n",
                streams ? "16 channels, 4 Ogg streams" : "16 channels, sounds loaded whole", playing, share * 100.0,
                kLimitShare * 100.0, share / kLimitShare);
    sounds->StopAll();
    sounds->Update(0.0f);
    FModSetManualMix(system, 0);
}

void BM_MixSixteenSounds(benchmark::State& state)
{
    MixSixteenChannels(state, 0);
}

void BM_MixSixteenWithFourStreams(benchmark::State& state)
{
    MixSixteenChannels(state, 4);
}

BENCHMARK(BM_MixSixteenSounds)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSixteenWithFourStreams)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
