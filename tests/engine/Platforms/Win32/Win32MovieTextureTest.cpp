#include "Win32MovieTexture.h"

#include "../../Common/TextureTestSupport.h"
#include "../../ZoraSources/Common/LogCapture.h"
#include "ChildReport.h"
#include "ReadGuard.h"
#include "TextureDeviceTestSupport.h"
#include "TheoraMovieEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

using MovieTest::MovieShape;
using MovieTest::Yuv;
using Vell::Win32::MovieTexture;

namespace {

constexpr int kRampFrames = 30;

// Grey luma of frame i of the ramp movies: far enough apart to tell the frames by their pixels.
std::uint8_t RampLuma(int frame)
{
    return static_cast<std::uint8_t>(16 + 7 * frame);
}

class MovieTextureTest : public TextureTest::TextureDeviceTest {
protected:
    static void SetUpTestSuite()
    {
        TextureDeviceTest::SetUpTestSuite();
        s_root = TextureTest::MountTemporaryDirectory();
        const std::string directory = s_root + "/movietexture";
        std::filesystem::create_directories(directory);

        MovieShape ramp;
        ramp.Width = 32;
        ramp.Height = 32;
        ramp.FrameCount = kRampFrames;
        TextureTest::WriteFile(directory, "ramp.ogv", MovieTest::EncodeMovie(ramp, [](int frame, int, int) {
                                   return Yuv{RampLuma(frame), 128, 128};
                               }));
        TextureTest::WriteFile(directory, "ramp.OGV", TextureTest::Bytes{});

        MovieShape odd;
        odd.Width = 40;
        odd.Height = 24;
        TextureTest::WriteFile(directory, "odd.ogv", MovieTest::EncodeFlatMovie(odd, Yuv{16, 128, 128}));
        MovieShape wide;
        wide.Width = 320;
        wide.Height = 240;
        TextureTest::WriteFile(directory, "wide.ogv", MovieTest::EncodeFlatMovie(wide, Yuv{235, 128, 128}));

        TextureTest::WriteFile(directory, "tinted.ogv", MovieTest::EncodeTintedMovie());
        TextureTest::WriteFile(directory, "tinted_alpha.ogv", MovieTest::EncodeTintedAlphaMovie());
        // An alpha companion of another size.
        MovieShape square;
        square.Width = 32;
        square.Height = 32;
        TextureTest::WriteFile(directory, "mismatch.ogv", MovieTest::EncodeFlatMovie(square, Yuv{100, 128, 128}));
        TextureTest::WriteFile(directory, "mismatch_alpha.ogv", MovieTest::EncodeFlatMovie(odd, Yuv{100, 128, 128}));

        // Headers and not a single frame; and headers that never complete.
        MovieShape empty;
        empty.FrameCount = 0;
        TextureTest::WriteFile(directory, "empty.ogv", MovieTest::EncodeFlatMovie(empty, Yuv{}));
        MovieShape broken;
        broken.HeaderPackets = 1;
        TextureTest::WriteFile(directory, "broken.ogv", MovieTest::EncodeFlatMovie(broken, Yuv{}));

        // Frames at the largest size a texture can hold, headers that claim more (in the movie or
        // in its alpha companion), and a picture outside its frame.
        for (const auto& [name, width, height] : {std::tuple{"wide-bound.ogv", 4080, 16}, std::tuple{"tall-bound.ogv", 16, 4080}}) {
            MovieShape bound;
            bound.Width = width;
            bound.Height = height;
            TextureTest::WriteFile(directory, name, MovieTest::EncodeFlatMovie(bound, Yuv{100, 128, 128}));
        }
        const TextureTest::Bytes seed = MovieTest::EncodeFlatMovie(square, Yuv{100, 128, 128});
        const TextureTest::Bytes beyond = MovieTest::WithClaimedSizes(seed, {256, 2, 4096, 32});
        TextureTest::WriteFile(directory, "beyond.ogv", beyond);
        TextureTest::WriteFile(directory, "huge.ogv",
                               MovieTest::WithClaimedSizes(seed, {65535, 65535, 1048560, 1048560}));
        TextureTest::WriteFile(directory, "outside.ogv", MovieTest::WithClaimedSizes(seed, {2, 2, 48, 32}));
        TextureTest::WriteFile(directory, "companion.ogv", seed);
        TextureTest::WriteFile(directory, "companion_alpha.ogv", beyond);

        // Frames that libtheora refuses (a damaged first data packet is taken for a packet of
        // another stream and skipped): the sixth and the second of the ramp, and the sixth of a
        // bright alpha movie beside a sound ramp. "rewound.ogv" is sound until a test writes the
        // ramp damaged in its second frame, of the same length, over it.
        s_ramp = MovieTest::EncodeMovie(ramp, [](int frame, int, int) { return Yuv{RampLuma(frame), 128, 128}; });
        TextureTest::WriteFile(directory, "damaged-sixth.ogv", MovieTest::WithDamagedFrame(s_ramp, 5));
        TextureTest::WriteFile(directory, "damaged-second.ogv", MovieTest::WithDamagedFrame(s_ramp, 1));
        TextureTest::WriteFile(directory, "alpha-damaged.ogv", s_ramp);
        // Bright, and changing from frame to frame: an unchanged frame is coded as an empty packet.
        const MovieTest::Bytes bright = MovieTest::EncodeMovie(ramp, [](int frame, int, int) {
            return Yuv{static_cast<std::uint8_t>(100 + 5 * frame), 128, 128};
        });
        TextureTest::WriteFile(directory, "alpha-damaged_alpha.ogv", MovieTest::WithDamagedFrame(bright, 5));
        TextureTest::WriteFile(directory, "rewound.ogv", MovieTest::WithDamagedFrame(s_ramp, -1));
    }

    static void TearDownTestSuite()
    {
        TextureTest::RemoveTemporaryDirectory(s_root);
        TextureDeviceTest::TearDownTestSuite();
    }

    static std::string PathOf(const std::string& name) { return "movietexture/" + name; }

    // The texture's pixels as 0xAARRGGBB, row by row over the whole Direct3D texture.
    static std::vector<DWORD> Pixels(MovieTexture& movie)
    {
        return TextureTest::ReadLevel(static_cast<IDirect3DTexture8*>(movie.GetSystemHandle()));
    }

    // The ramp frame whose grey the texel shows.
    static int ShownFrame(MovieTexture& movie)
    {
        const DWORD texel = Pixels(movie)[0];
        const double luma = (texel & 0xFF) / 1.164 + 16.0;
        return static_cast<int>(std::lround((luma - 16.0) / 7.0));
    }

    static inline std::string s_root;
    static inline MovieTest::Bytes s_ramp;
};

// Test which files open: the extension must be exactly "ogv", the file must exist, an alpha
// movie must have the movie's size; an opened movie has its coded frame size and a power-of-two
// texture, an unopened one has no Direct3D texture and ignores Update.
TEST_F(MovieTextureTest, OpensOnlyWhatItCanPlay)
{
    struct Case {
        const char* name;
        bool open;
        int width;
        int height;
        int textureWidth;
        int textureHeight;
    } cases[] = {
        {"ramp.ogv", true, 32, 32, 32, 32},
        {"odd.ogv", true, 48, 32, 64, 32},
        {"wide.ogv", true, 320, 240, 512, 256},
        {"ramp.OGV", false, 0, 0, 0, 0},
        {"missing.ogv", false, 0, 0, 0, 0},
        {"mismatch.ogv", false, 32, 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieTexture movie(PathOf(c.name), false);
        EXPECT_EQ(movie.IsOpen(), c.open);
        EXPECT_EQ(movie.GetFileName(), PathOf(c.name));
        EXPECT_EQ(movie.GetImageWidth(), c.width);
        EXPECT_EQ(movie.GetImageHeight(), c.height);
        EXPECT_EQ(movie.GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(movie.GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(movie.GetPixelFormat(), Vell::PixelFormat_A8R8G8B8);
        EXPECT_EQ(movie.GetSystemHandle() != nullptr, c.open);
        movie.Update(100);
        EXPECT_EQ(movie.GetPlayTime(), c.open ? 100 : 0);
    }
}

// Test that headers claiming a frame larger than a texture can be, or a picture outside its frame,
// in the movie or in its alpha movie, leave the movie unopened with the report logged, although
// no read guard is active (the timeline and the property grid open movies outside any), and that
// frames at the bound open and play.
TEST_F(MovieTextureTest, FramesBeyondATextureLeaveTheMovieUnopened)
{
    const struct {
        const char* name;
        int textureWidth;
        int textureHeight;
        const char* logged;
    } cases[] = {
        {"wide-bound.ogv", 4096, 16, nullptr},
        {"tall-bound.ogv", 16, 4096, nullptr},
        {"beyond.ogv", 0, 0, "Movie frame of 4096 x 32 is larger than a movie texture can be (4095 x 4095)"},
        {"huge.ogv", 0, 0, "Movie frame of 1048560 x 1048560 is larger"},
        {"outside.ogv", 0, 0, "Assertion failed in file \"Common/Theora\", line 121"},
        {"companion.ogv", 0, 0, "Movie frame of 4096 x 32 is larger"},
    };
    ASSERT_FALSE(Vell::ReadGuard::IsActive());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        MovieTexture movie(PathOf(c.name), false);
        EXPECT_EQ(movie.IsOpen(), c.logged == nullptr);
        EXPECT_EQ(movie.GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(movie.GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(movie.GetSystemHandle() != nullptr, c.logged == nullptr);
        movie.Update(100);
        EXPECT_EQ(movie.GetPlayTime(), c.logged ? 0 : 100);
        if (c.logged) {
            EXPECT_EQ(capture.log.find("Error: The movie \"" + PathOf(c.name) + "\" cannot be opened: "), 0u)
                << capture.log;
            EXPECT_NE(capture.log.find(c.logged), std::string::npos) << capture.log;
        } else {
            EXPECT_EQ(capture.log, "");
        }
    }
}

// Test that a frame libtheora refuses, in the movie or its alpha movie, on the first play or after
// a loop's rewind, stops that movie with the error logged and keeps the frame shown before,
// although no read guard is active (the level view's timer plays movies outside any). Before
// that the process ended: the movies play in a child process, which reports what it saw.
TEST_F(MovieTextureTest, ADamagedFrameStopsTheMovie)
{
    auto body = [] {
        // The ramp frame shown; "none" while the texture is still blank (transparent).
        auto shown = [](MovieTexture& movie) {
            return (Pixels(movie)[0] >> 24) == 0 ? std::string("none") : std::to_string(ShownFrame(movie));
        };
        std::string seen;
        auto play = [&](const char* name, bool loop, auto&& between) {
            LogCapture capture;
            MovieTexture movie(PathOf(name), loop);
            movie.Update(100);
            const std::string before = shown(movie);
            between();
            for (int milliseconds : {1100, 100, 100})
                movie.Update(milliseconds);
            const bool logged =
                capture.log.find("Error: The movie \"" + PathOf(name) + "\" cannot be played: ") == 0 &&
                capture.log.find("Common/Theora\", line 195") != std::string::npos;
            seen += std::string(name) + " open " + std::to_string(movie.IsOpen()) + " shown " + before + " then " +
                    shown(movie) + " stopped " + std::to_string(movie.IsStopped()) + " logged " +
                    std::to_string(logged) + " time " + std::to_string(movie.GetPlayTime()) + ";";
        };
        auto nothing = [] {};
        play("damaged-sixth.ogv", false, nothing);
        play("damaged-second.ogv", true, nothing);
        play("alpha-damaged.ogv", false, nothing);
        // The file changes while the looping movie plays; the damage is met when it starts again.
        play("rewound.ogv", true, [] {
            TextureTest::WriteFile(s_root + "/movietexture", "rewound.ogv", MovieTest::WithDamagedFrame(s_ramp, 1));
        });
        return seen;
    };
    ASSERT_FALSE(Vell::ReadGuard::IsActive());
    // Frames are 40 ms apart: 100 ms shows the third (2). The first damaged frame stops the movie
    // and the play time keeps what was added up to then; one met within the first update leaves
    // the texture blank. The rewound movie shows its last frame at 1200 ms, starts again at
    // 1300 ms (play time 0, its first frame) and meets the damage 100 ms later.
    TestSupport::ExpectChildReport(body,
                "damaged-sixth.ogv open 1 shown 2 then 2 stopped 1 logged 1 time 1200;"
                "damaged-second.ogv open 1 shown none then none stopped 1 logged 1 time 100;"
                "alpha-damaged.ogv open 1 shown 2 then 2 stopped 1 logged 1 time 1200;"
                "rewound.ogv open 1 shown 2 then 0 stopped 1 logged 1 time 100;");
}

// Test that the movie the fuzzer found (sound headers, damaged first data packets), played as a
// level view plays it, outside any read guard, stops with its error logged: the program goes on.
TEST_F(MovieTextureTest, TheFoundDamagedMovieStopsWhilePlaying)
{
    // The fuzzer's input: a flag byte, then the movie file.
    std::ifstream file(std::string(VELL_SOURCE_DIR) + "/fuzz/regressions/movie_file/damaged-frame.ogv",
                       std::ios::binary);
    TextureTest::Bytes found{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(found.size(), 1u);
    found.erase(found.begin());
    TextureTest::WriteFile(s_root + "/movietexture", "found-damaged.ogv", found);
    auto body = [] {
        LogCapture capture;
        MovieTexture movie(PathOf("found-damaged.ogv"), true);
        const bool opened = movie.IsOpen();
        for (int i = 0; i < 50 && !movie.IsStopped(); ++i)
            movie.Update(40);
        const bool logged = capture.log.find("cannot be played") != std::string::npos;
        return "open " + std::to_string(opened) + " stopped " + std::to_string(movie.IsStopped()) + " logged " +
               std::to_string(logged);
    };
    ASSERT_FALSE(Vell::ReadGuard::IsActive());
    TestSupport::ExpectChildReport(body, "open 1 stopped 1 logged 1");
}

// Test the colour conversion at the ends of the studio range (luma 16 is black, 235 gives 254
// in each channel), and that the picture lands in the texture's top-left corner.
TEST_F(MovieTextureTest, ConvertsStudioRangeIntoTheTopLeftCorner)
{
    MovieTexture black(PathOf("odd.ogv"), false);
    black.Update(0);
    const std::vector<DWORD> blackPixels = Pixels(black);
    EXPECT_EQ(blackPixels[0], 0xFF000000u);
    EXPECT_EQ(blackPixels[47], 0xFF000000u);
    EXPECT_EQ(blackPixels[48], 0u) << "beyond the frame the texture stays empty";

    MovieTexture white(PathOf("wide.ogv"), false);
    white.Update(0);
    const std::vector<DWORD> whitePixels = Pixels(white);
    EXPECT_EQ(whitePixels[0], 0xFFFEFEFEu);
    EXPECT_EQ(whitePixels[239 * 512 + 319], 0xFFFEFEFEu);
    EXPECT_EQ(whitePixels[240 * 512], 0u);
}

// Test that the texture shows the first frame due at or after the play time, frames in between
// being skipped: a 25 frames-per-second movie shows frame 24 after one second.
TEST_F(MovieTextureTest, ShowsTheFrameDueAtThePlayTime)
{
    struct Step {
        int milliseconds;
        int frame;
        std::int64_t frameTime;
    } steps[] = {
        {0, 0, 40}, {30, 0, 40}, {10, 1, 80}, {950, 24, 1000}, {9, 24, 1000}, {1, 25, 1040},
    };
    MovieTexture movie(PathOf("ramp.ogv"), false);
    std::int64_t played = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(played += step.milliseconds);
        movie.Update(step.milliseconds);
        EXPECT_EQ(ShownFrame(movie), step.frame);
        EXPECT_EQ(movie.GetFrameTime(), step.frameTime);
        EXPECT_EQ(movie.GetPlayTime(), played);
    }
}

// Test the end of a movie: one that does not loop stops on its last frame and stays stopped; a
// looping one starts again from its first frame with play time 0.
TEST_F(MovieTextureTest, AtItsEndAMovieStopsOrLoops)
{
    MovieTexture once(PathOf("ramp.ogv"), false);
    once.Update(5000);
    EXPECT_TRUE(once.IsStopped());
    EXPECT_EQ(ShownFrame(once), kRampFrames - 1);
    once.Resume();
    once.Update(40);
    EXPECT_TRUE(once.IsStopped()) << "Resume clears only the paused flag";
    EXPECT_EQ(once.GetPlayTime(), 5000);

    MovieTexture looping(PathOf("ramp.ogv"), true);
    looping.Update(kRampFrames * 40);
    EXPECT_EQ(ShownFrame(looping), kRampFrames - 1);
    looping.Update(10);
    EXPECT_FALSE(looping.IsStopped());
    EXPECT_EQ(ShownFrame(looping), 0);
    EXPECT_EQ(looping.GetPlayTime(), 0);
    EXPECT_EQ(looping.GetFrameTime(), 40);
    looping.Update(45);
    EXPECT_EQ(ShownFrame(looping), 1);
}

// Test that a paused movie keeps its place until resumed.
TEST_F(MovieTextureTest, PauseHoldsThePlayTime)
{
    MovieTexture movie(PathOf("ramp.ogv"), false);
    movie.Update(200);
    movie.Pause();
    EXPECT_TRUE(movie.IsPaused());
    movie.Update(400);
    EXPECT_EQ(movie.GetPlayTime(), 200);
    EXPECT_EQ(ShownFrame(movie), 4);
    movie.Resume();
    movie.Update(40);
    EXPECT_EQ(movie.GetPlayTime(), 240);
    EXPECT_EQ(ShownFrame(movie), 5);
    movie.Stop();
    movie.Update(40);
    EXPECT_EQ(movie.GetPlayTime(), 240);
}

// Test the alpha companion: luma 20 gives transparent black (colour not kept), luma 200 gives
// alpha 200 over the movie's colour.
TEST_F(MovieTextureTest, TheAlphaMovieGivesOpacity)
{
    MovieTexture movie(PathOf("tinted.ogv"), false);
    ASSERT_TRUE(movie.IsOpen());
    EXPECT_TRUE(movie.HasAlpha());
    movie.Update(0);
    const std::vector<DWORD> pixels = Pixels(movie);
    auto channel = [](DWORD texel, int shift) { return static_cast<int>(texel >> shift & 0xFF); };
    for (int x : {2, 29}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixels[static_cast<std::size_t>(4 * 32 + x)], 0u);
        const DWORD bottom = pixels[static_cast<std::size_t>(28 * 32 + x)];
        EXPECT_NEAR(channel(bottom, 24), 200, 2);
        // Red on the left, blue on the right.
        EXPECT_GT(channel(bottom, x < 16 ? 16 : 0), 200);
        EXPECT_LT(channel(bottom, x < 16 ? 0 : 16), 40);
    }
}

// Test that a looping movie without frames stops instead of rewinding for ever, and that a file
// whose headers never complete opens but plays nothing.
TEST_F(MovieTextureTest, AMovieWithoutFramesStops)
{
    for (const char* name : {"empty.ogv", "broken.ogv"}) {
        SCOPED_TRACE(name);
        MovieTexture movie(PathOf(name), true);
        EXPECT_TRUE(movie.IsOpen());
        movie.Update(40);
        EXPECT_TRUE(movie.IsStopped());
    }
}

// Test that an adapter without A8R8G8B8 textures is fatal, before the file is looked at.
TEST_F(MovieTextureTest, AnAdapterWithoutA8R8G8B8IsFatal)
{
    D3D8SimulateFormatUnsupported(D3DFMT_A8R8G8B8, true);
    EXPECT_EQ(FileTest::ReportTextOf([] { MovieTexture movie(PathOf("missing.ogv"), false); }),
              "Sorry, but your video card doesn't support required texture format "
              "(Platforms/Win32/Win32MovieTexture:58)");
    D3D8SimulateFormatUnsupported(D3DFMT_A8R8G8B8, false);
}

} // namespace
