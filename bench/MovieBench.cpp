// A 640x360 Theora movie played through the movie texture against bare libtheora decoding of the
// same frames.
//
// Both ways decode one frame per step of 40 ms (the movie's 25 frames per second), starting again
// at the end of the 50-frame movie:
//  - the movie texture: Update(40) reads the frame through the engine's Theora reader from a file
//    of the mounted bundle, converts it to A8R8G8B8 and uploads it into its Direct3D texture (the
//    stand-in hands the level to OpenGL when it is unlocked);
//  - bare libtheora: the Ogg layer over the file's bytes in memory, th_decode_packetin and
//    th_decode_ycbcr_out, nothing else.
// Each iteration runs one step of each way (their order alternating, so that the machine's load
// falls on both alike). The counters give each way's milliseconds per frame, the ratio movie /
// libtheora, and the goal for that ratio.
#include "BundleSystem.h"
#include "TheoraMovieEncoder.h"
#include "Win32MovieTexture.h"
#include "Win32Texture.h"

#include <D3D8.h>
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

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

// A picture with detail that moves every frame, so that the decoder has real work.
MovieTest::Yuv Pixel(int frame, int x, int y)
{
    const int moved = x + 4 * frame;
    const auto luma = static_cast<std::uint8_t>(16 + ((moved ^ y) & 0xFF) * 219 / 255);
    return {luma, static_cast<std::uint8_t>(64 + (moved & 127)), static_cast<std::uint8_t>(64 + (y & 127))};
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

// The movie in a mounted directory and a Direct3D device for its texture; made once per process.
class Setup {
public:
    static Setup& Get()
    {
        static Setup* setup = new Setup();
        return *setup;
    }

    bool IsReady() const { return m_device != nullptr; }
    const MovieTest::Bytes& Movie() const { return m_movie; }
    const std::string& Path() const { return m_path; }

private:
    Setup()
    {
        MovieTest::MovieShape shape;
        shape.Width = kWidth;
        shape.Height = kHeight;
        shape.FrameCount = kFrames;
        shape.Quality = 48;
        m_movie = MovieTest::EncodeMovie(shape, &Pixel);

        std::string directory = (std::filesystem::temp_directory_path() / "vell-moviebench-XXXXXX").string();
        if (!::mkdtemp(directory.data()))
            return;
        std::ofstream(directory + "/bench.ogv", std::ios::binary)
            .write(reinterpret_cast<const char*>(m_movie.data()), static_cast<std::streamsize>(m_movie.size()));
        Vell::BundleSystem::Instance()->Mount(directory);
        m_path = "bench.ogv";

        IDirect3D8* direct3D = Direct3DCreate8(D3D_SDK_VERSION);
        if (!direct3D)
            return;
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = reinterpret_cast<HWND>(0x3000);
        parameters.Windowed = TRUE;
        if (direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, parameters.hDeviceWindow,
                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device) != D3D_OK) {
            m_device = nullptr;
            return;
        }
        Vell::Win32::SetTextureDevice(direct3D, m_device);
    }

    MovieTest::Bytes m_movie;
    std::string m_path;
    IDirect3DDevice8* m_device = nullptr;
};

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_MovieTextureAgainstLibtheora(benchmark::State& state)
{
    Setup& setup = Setup::Get();
    if (!setup.IsReady()) {
        state.SkipWithError("no Direct3D (EGL) on this machine");
        return;
    }
    Vell::Win32::MovieTexture movie(setup.Path(), true);
    if (!movie.IsOpen() || movie.GetImageWidth() != kWidth) {
        state.SkipWithError("the movie did not open");
        return;
    }
    BareDecoder bare(setup.Movie());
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
    state.counters["movie_ms"] = Milliseconds(movieTime) / frames;
    state.counters["libtheora_ms"] = Milliseconds(bareTime) / frames;
    state.counters["ratio"] = Milliseconds(movieTime) / Milliseconds(bareTime);
    state.counters["goal_ratio"] = kGoalRatio;
}

BENCHMARK(BM_MovieTextureAgainstLibtheora)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
