/*
 * Synthesises the sample's sounds and writes them as 16-bit mono WAV files at 22050 Hz. Each sound
 * is a list of Voices: WriteSounds renders them one by one into a float buffer with Render, each
 * starting two thirds of the way into the previous one so that they overlap and add. Write then
 * saves the buffer below the project directory, and a file that cannot be opened ends the program.
 */
#include "Sounds.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace SampleGen {

namespace {

constexpr int kRate = 22050;

// A tone gliding from one pitch to another, with some noise, shaped by an attack and a decay.
struct Voice {
    double seconds;
    double startHz;
    double endHz;
    double noise;     // 0 pure tone, 1 pure noise
    double wobbleHz;  // vibrato rate; 0 for none
    double attack;    // seconds
    bool square = false;
};

// Adds the voice into out from sample at * kRate, padding out with zeros first, so overlapping
// voices sum. The pitch glides exponentially as start * (end / start)^k, so a glide from 180 to 90
// Hz is at 127.3 Hz halfway. The phase accumulates sample by sample rather than being computed
// from t, so the changing pitch never jumps.
void Render(std::vector<float>& out, const Voice& v, double at, double gain)
{
    const std::size_t first = static_cast<std::size_t>(at * kRate);
    const std::size_t count = static_cast<std::size_t>(v.seconds * kRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    // The noise generator restarts from the same seed on every call, so every run writes identical
    // files.
    std::uint32_t seed = 22695477u;
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double k = t / v.seconds;
        double hz = v.startHz * std::pow(v.endHz / v.startHz, k);
        if (v.wobbleHz > 0)
            hz *= 1.0 + 0.08 * std::sin(2 * M_PI * v.wobbleHz * t);
        phase += 2 * M_PI * hz / kRate;
        double tone = std::sin(phase);
        if (v.square)
            tone = tone >= 0 ? 0.6 : -0.6;
        seed = seed * 1103515245u + 12345u;
        // Bits 9 to 24 of the state, 0 to 65535, mapped to -1..1.
        const double noise = ((seed >> 9) & 0xFFFF) / 32767.5 - 1.0;
        // A linear attack, at least 1 ms long so it never divides by zero, times a squared decay
        // that reaches 0 at the voice's end. With an attack of 0.01 s, t = 0.005 s gives 0.5.
        const double envelope = std::min(1.0, t / std::max(v.attack, 1e-3)) * std::pow(1.0 - k, 2.0);
        out[first + i] += static_cast<float>(gain * envelope * ((1 - v.noise) * tone + v.noise * noise));
    }
}

void Write(const std::filesystem::path& file, const std::vector<float>& samples)
{
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!sound) {
        std::fprintf(stderr, "samplegen: cannot write %s: %s\n", file.c_str(), sf_strerror(nullptr));
        std::exit(1);
    }
    sf_write_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(sound);
}

struct Sound {
    const char* path;
    std::vector<Voice> voices; // played one after another, overlapping by a third
};

} // namespace

int WriteSounds(const std::filesystem::path& projectDirectory)
{
    const std::vector<Sound> sounds = {
        // Creature banks; the folder of the monsters' retreat keeps the game's own spelling.
        {"Data/Sound/MonsterAttack/Attack01.wav", {{0.35, 180, 90, 0.3, 0, 0.01, true}}},
        {"Data/Sound/MonsterAttack/Attack02.wav", {{0.25, 260, 120, 0.4, 0, 0.005, true}}},
        {"Data/Sound/MosterGetAway/GetAway01.wav", {{0.4, 300, 700, 0.1, 6, 0.02}}},
        {"Data/Sound/MonsterIdle/Idle01.wav", {{0.6, 110, 100, 0.15, 3, 0.1}}},
        {"Data/Sound/MonsterIdle/Idle02.wav", {{0.5, 140, 120, 0.1, 4, 0.1}}},
        {"Data/Sound/FriendGet/Get01.wav", {{0.12, 660, 880, 0, 0, 0.005}, {0.2, 880, 1320, 0, 0, 0.005}}},
        {"Data/Sound/FriendAdd/Add01.wav", {{0.15, 520, 780, 0, 0, 0.005}, {0.15, 780, 1040, 0, 0, 0.005}}},
        {"Data/Sound/FriendLost/Lost01.wav", {{0.2, 700, 500, 0, 0, 0.005}, {0.35, 500, 300, 0, 5, 0.005}}},
        // Preset sounds.
        {"Data/Sound/Effects/CrusherStone.wav", {{0.45, 80, 40, 0.7, 0, 0.003}}},
        {"Data/Sound/Effects/CrusherMetal.wav", {{0.5, 420, 380, 0.2, 9, 0.002, true}}},
        {"Data/Sound/Effects/CoralSnap.wav", {{0.15, 900, 300, 0.5, 0, 0.002}}},
        {"Data/Sound/Effects/Geyser.wav", {{0.9, 200, 150, 0.9, 0, 0.2}}},
        {"Data/Sound/Effects/Bubble01.wav", {{0.12, 500, 1400, 0.05, 0, 0.005}}},
        {"Data/Sound/Effects/Bubble02.wav", {{0.1, 700, 1800, 0.05, 0, 0.005}}},
        {"Data/Sound/Effects/Door.wav", {{0.6, 90, 70, 0.5, 2, 0.05}}},
        {"Data/Sound/Effects/Zap.wav", {{0.3, 1500, 400, 0.35, 30, 0.002, true}}},
    };
    for (const Sound& sound : sounds) {
        std::vector<float> samples;
        double at = 0;
        for (const Voice& voice : sound.voices) {
            Render(samples, voice, at, 0.5);
            // The next voice starts two thirds into this one: Get01's 0.12 s first voice puts the
            // second at 0.08 s, for 0.28 s or 6174 samples in all.
            at += voice.seconds * 2 / 3;
        }
        Write(projectDirectory / sound.path, samples);
    }
    return static_cast<int>(sounds.size());
}

} // namespace SampleGen
