// A 640x360 Theora movie played through the movie texture against bare libtheora decoding of the
// same frames.
//
// Two contents (argument "content"): 0, detail that pans (cheap to decode); 1, the same under
// grain that changes every frame (dearer to decode).
//
// Both ways decode one frame per step of 40 ms (the movie's 25 frames per second), starting again
// at the end of the 50-frame movie:
//  - the movie texture: Update(40) reads the frame through the engine's Theora reader from a file
//    of the mounted bundle, converts it to A8R8G8B8 and uploads it into its Direct3D texture (it
//    locks the frame's rectangle, which the stand-in hands to OpenGL when it is unlocked);
//  - bare libtheora: the Ogg layer over the file's bytes in memory, th_decode_packetin and
//    th_decode_ycbcr_out, nothing else.
// Each iteration runs one step of each way (their order alternating, so that the machine's load
// falls on both alike). The counters give each way's milliseconds per frame, the ratio movie /
// libtheora, and the goal for that ratio.
#include "BundleSystem.h"
#include "TheoraMovieEncoder.h"
#include "ViewBenchSupport.h"
#include "Win32MovieTexture.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrames = 50;
constexpr int kFrameMilliseconds = 40;
constexpr double kGoalRatio = 1.5;

// Content 0: a picture with detail that pans every frame (motion the encoder predicts well).
MovieTest::Yuv PanningPixel(int frame, int x, int y)
{
    const int moved = x + 4 * frame;
    const auto luma = static_cast<std::uint8_t>(16 + ((moved ^ y) & 0xFF) * 219 / 255);
    return {luma, static_cast<std::uint8_t>(64 + (moved & 127)), static_cast<std::uint8_t>(64 + (y & 127))};
}

// Content 1: the same picture under grain that changes every frame, as filmed footage has; much
// of each frame must be coded afresh, so decoding costs more.
MovieTest::Yuv GrainyPixel(int frame, int x, int y)
{
    std::uint32_t hash = static_cast<std::uint32_t>(frame * 73856093) ^ static_cast<std::uint32_t>(x * 19349663) ^
                         static_cast<std::uint32_t>(y * 83492791);
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    MovieTest::Yuv pixel = PanningPixel(frame, x, y);
    const int grain = static_cast<int>(hash & 31) - 16;
    pixel.Y = static_cast<std::uint8_t>(std::clamp(pixel.Y + grain, 16, 235));
    return pixel;
}

// Bare libtheora over the movie's bytes: the Ogg layer, the three headers, then one frame per
// call, starting again at the end.
class BareDecoder {
public:
    explicit BareDecoder(const MovieTest::Bytes& movie) : m_movie(movie) { Start(); }
    ~BareDecoder() { Finish(); }
    BareDecoder(const BareDecoder&) = delete;
    BareDecoder& operator=(const BareDecoder&) = delete;

    void DecodeFrame()
    {
        if (!NextFrame()) {
            Finish();
            Start();
            NextFrame();
        }
    }

    std::uint8_t LastLuma() const { return m_frame[0].data ? m_frame[0].data[0] : 0; }

private:
    void Start()
    {
        ogg_sync_init(&m_sync);
        char* buffer = ogg_sync_buffer(&m_sync, static_cast<long>(m_movie.size()));
        std::copy(m_movie.begin(), m_movie.end(), buffer);
        ogg_sync_wrote(&m_sync, static_cast<long>(m_movie.size()));
        ogg_stream_init(&m_stream, 1);
        th_info_init(&m_info);
        th_comment_init(&m_comment);
        m_setup = nullptr;
        ogg_packet packet;
        while (NextPacket(packet, true)) {
            if (th_decode_headerin(&m_info, &m_comment, &m_setup, &packet) == 0)
                break;
            ogg_stream_packetout(&m_stream, &packet);
        }
        m_decoder = th_decode_alloc(&m_info, m_setup);
    }

    void Finish()
    {
        th_decode_free(m_decoder);
        th_setup_free(m_setup);
        th_comment_clear(&m_comment);
        th_info_clear(&m_info);
        ogg_stream_clear(&m_stream);
        ogg_sync_clear(&m_sync);
    }

    bool NextPacket(ogg_packet& packet, bool peek)
    {
        for (;;) {
            if ((peek ? ogg_stream_packetpeek(&m_stream, &packet) : ogg_stream_packetout(&m_stream, &packet)) == 1)
                return true;
            ogg_page page;
            if (ogg_sync_pageout(&m_sync, &page) != 1)
                return false;
            ogg_stream_pagein(&m_stream, &page);
        }
    }

    bool NextFrame()
    {
        ogg_packet packet;
        if (!NextPacket(packet, false))
            return false;
        ogg_int64_t granule = 0;
        th_decode_packetin(m_decoder, &packet, &granule);
        th_decode_ycbcr_out(m_decoder, m_frame);
        return true;
    }

    const MovieTest::Bytes& m_movie;
    ogg_sync_state m_sync;
    ogg_stream_state m_stream;
    th_info m_info;
    th_comment m_comment;
    th_setup_info* m_setup = nullptr;
    th_dec_ctx* m_decoder = nullptr;
    th_ycbcr_buffer m_frame = {};
};

// The movies of both contents in a mounted directory, and the render layer whose device makes
// their textures; made once per process.
class Setup {
public:
    static Setup& Get()
    {
        static Setup* setup = new Setup();
        return *setup;
    }

    bool IsReady() const { return m_ready; }
    const MovieTest::Bytes& Movie(int content) const { return m_movies[content]; }
    std::string Path(int content) const { return "moviebench" + std::to_string(content) + ".ogv"; }

private:
    // The movies and their directory go before the exit handlers of the engine's services (the
    // entry made them first); the render layer stays, as in the renderer benchmark.
    static void Shutdown()
    {
        Setup& setup = Get();
        for (MovieTest::Bytes& movie : setup.m_movies)
            MovieTest::Bytes().swap(movie);
        std::error_code error;
        std::filesystem::remove_all(setup.m_directory, error);
        std::string().swap(setup.m_directory);
    }

    Setup()
    {
        MovieTest::MovieShape shape;
        shape.Width = kWidth;
        shape.Height = kHeight;
        shape.FrameCount = kFrames;
        shape.Quality = 48;
        m_movies[0] = MovieTest::EncodeMovie(shape, &PanningPixel);
        m_movies[1] = MovieTest::EncodeMovie(shape, &GrainyPixel);

        std::string directory = (std::filesystem::temp_directory_path() / "vell-moviebench-XXXXXX").string();
        if (!::mkdtemp(directory.data()))
            return;
        for (int content = 0; content < 2; ++content)
            std::ofstream(directory + "/" + Path(content), std::ios::binary)
                .write(reinterpret_cast<const char*>(m_movies[content].data()),
                       static_cast<std::streamsize>(m_movies[content].size()));
        Vell::BundleSystem::Instance()->Mount(directory);
        m_directory = directory;
        std::atexit(&Setup::Shutdown);

        // The render layer as the editor has it; its device is the textures' device.
        if (!ViewBench::HasDirect3D())
            return;
        ViewBench::CreateView("Movie Bench View", &m_lastPixel);
        m_ready = true;
    }

    MovieTest::Bytes m_movies[2];
    std::string m_directory;
    bool m_ready = false;
    std::uint32_t m_lastPixel = 0;
};

void BM_MovieTextureAgainstLibtheora(benchmark::State& state)
{
    Setup& setup = Setup::Get();
    if (!setup.IsReady()) {
        state.SkipWithError("no Direct3D (EGL) on this machine");
        return;
    }
    const int content = static_cast<int>(state.range(0));
    Vell::Win32::MovieTexture movie(setup.Path(content), true);
    if (!movie.IsOpen() || movie.GetImageWidth() != kWidth) {
        state.SkipWithError("the movie did not open");
        return;
    }
    BareDecoder bare(setup.Movie(content));
    // One untimed frame of each warms both ways up.
    movie.Update(kFrameMilliseconds);
    bare.DecodeFrame();

    std::chrono::steady_clock::duration movieTime{}, bareTime{};
    bool movieFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            if ((pass == 0) == movieFirst) {
                movie.Update(kFrameMilliseconds);
                movieTime += std::chrono::steady_clock::now() - start;
            } else {
                bare.DecodeFrame();
                bareTime += std::chrono::steady_clock::now() - start;
            }
        }
        movieFirst = !movieFirst;
    }
    benchmark::DoNotOptimize(bare.LastLuma());
    const double frames = static_cast<double>(state.iterations());
    state.counters["movie_ms"] = ViewBench::Milliseconds(movieTime) / frames;
    state.counters["libtheora_ms"] = ViewBench::Milliseconds(bareTime) / frames;
    state.counters["ratio"] = ViewBench::Milliseconds(movieTime) / ViewBench::Milliseconds(bareTime);
    state.counters["goal_ratio"] = kGoalRatio;
}

BENCHMARK(BM_MovieTextureAgainstLibtheora)
    ->ArgName("content")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
