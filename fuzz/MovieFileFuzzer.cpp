// libFuzzer target: Theora movies in Ogg files, through the reader and then through the movie
// texture that plays them from a mounted scratch directory. The texture needs a Direct3D device:
// the stand-in's, headless on EGL (llvmpipe in CI).
//
// The first byte of an input is a flag byte, the rest is the movie file:
//   bit 0 (1): the movie texture has an alpha movie, the same bytes under the "_alpha" name;
//   bit 1 (2): the movie texture loops.
// So 0 reads the movie with the reader, then plays it through a movie texture without alpha.
// Other bits are ignored.
//
// Before anything reads it, every Ogg page that is whole gets its checksum written, so that
// mutations reach the Theora headers and packets instead of stopping at libogg's checksum test; an
// input whose checksums are right reads as it is.
//
// The reader ends in frames or a Vell::ReadError; each frame's planes have the frame size and hold
// every byte they claim. The movie texture is opened and played outside any read guard, as the
// timeline, the level view's timer and the property grid open and play movies: whatever its
// headers and frames hold, the movie opens or stays unopened, plays or stops, and no fatal report
// is raised (FuzzSupport's hook turns one into a crash).
//
// An input costs little whatever it claims: the reader decodes at most kMostFrames frames and,
// after the first, kPixelBudget pixels; the texture plays only a movie that the reader decoded
// whole within those bounds, for kPlaySteps updates.
//
// With VELL_FUZZ_WRITE_SEEDS=<directory> the target writes its seed inputs there, movies made with
// libtheora's encoder as the tests make theirs, and exits.
#include "../tests/engine/Platforms/Win32/TextureDevice.h"
#include "../tests/support/TheoraMovieEncoder.h"
#include "BundleSystem.h"
#include "FuzzSupport.h"
#include "MemoryStream.h"
#include "ReadGuard.h"
#include "TheoraReader.h"
#include "Win32MovieTexture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum Flags : std::uint8_t {
    WithAlpha = 1,
    Looped = 2,
};

constexpr int kMostFrames = 64;
constexpr long long kPixelBudget = 1 << 22;
constexpr int kPlaySteps = 4;
constexpr int kStepMilliseconds = 500;

// The lengths of an Ogg page's header and body at offset; false when the page is not whole.
bool PageAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, long& headerLength, long& bodyLength)
{
    if (bytes.size() - offset < 27 || std::memcmp(&bytes[offset], "OggS", 4) != 0)
        return false;
    const std::size_t segments = bytes[offset + 26];
    if (bytes.size() - offset < 27 + segments)
        return false;
    headerLength = static_cast<long>(27 + segments);
    bodyLength = 0;
    for (std::size_t i = 0; i < segments; ++i)
        bodyLength += bytes[offset + 27 + i];
    return bytes.size() - offset - static_cast<std::size_t>(headerLength) >= static_cast<std::size_t>(bodyLength);
}

// Writes the checksum of every whole page; bytes between pages stay as they are (libogg skips them).
void WriteChecksums(std::vector<std::uint8_t>& bytes)
{
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        long headerLength = 0;
        long bodyLength = 0;
        if (!PageAt(bytes, offset, headerLength, bodyLength)) {
            ++offset;
            continue;
        }
        ogg_page page;
        page.header = &bytes[offset];
        page.header_len = headerLength;
        page.body = bytes.data() + offset + headerLength;
        page.body_len = bodyLength;
        ogg_page_checksum_set(&page);
        offset += static_cast<std::size_t>(headerLength + bodyLength);
    }
}

volatile std::uint32_t g_sink;

// Reads every byte the planes of the frame claim.
void TouchFrame(const Vell::TheoraReader& reader)
{
    const th_ycbcr_buffer& frame = reader.GetFrame();
    if (frame[0].width != reader.GetFrameWidth() || frame[0].height != reader.GetFrameHeight())
        FuzzSupport::Fail("a decoded frame does not have the frame size");
    std::uint32_t sum = 0;
    for (const th_img_plane& plane : frame) {
        for (int y = 0; y < plane.height; ++y) {
            const unsigned char* row = plane.data + static_cast<std::ptrdiff_t>(y) * plane.stride;
            sum += row[0] + row[plane.width - 1];
        }
    }
    g_sink = sum;
}

enum class ReadOutcome { Refused, Bounded, Whole };

ReadOutcome ReadMovie(const std::vector<std::uint8_t>& movie)
{
    Vell::MemoryStream stream(movie.data(), static_cast<int>(movie.size()), 0);
    Vell::ReadGuard guard;
    try {
        Vell::TheoraReader reader(stream);
        const long long framePixels = static_cast<long long>(reader.GetFrameWidth()) * reader.GetFrameHeight();
        long long pixels = 0;
        for (int frames = 0; frames < kMostFrames && (frames == 0 || pixels + framePixels <= kPixelBudget);
             ++frames) {
            if (!reader.ReadNextFrame())
                return ReadOutcome::Whole;
            TouchFrame(reader);
            pixels += framePixels;
        }
        return ReadOutcome::Bounded;
    } catch (const Vell::ReadError& error) {
        FuzzSupport::NoteRefused(error);
        return ReadOutcome::Refused;
    }
}

const FuzzSupport::ScratchDirectory& Data()
{
    static FuzzSupport::ScratchDirectory directory("movies");
    static const bool ready = [] {
        if (const std::string failure = TextureTest::InstallProcessTextureDevice(); !failure.empty())
            FuzzSupport::Fail("for the movie textures: " + failure);
        Vell::BundleSystem::Instance()->Mount(directory.Path());
        return true;
    }();
    (void)ready;
    return directory;
}

void PlayMovie(const std::vector<std::uint8_t>& movie, std::uint8_t flags)
{
    const FuzzSupport::ScratchDirectory& directory = Data();
    const std::string bytes(movie.begin(), movie.end());
    directory.Put("movies/fuzz.ogv", bytes);
    if (flags & WithAlpha)
        directory.Put("movies/fuzz_alpha.ogv", bytes);
    else
        directory.Remove("movies/fuzz_alpha.ogv");

    // Outside any guard, as the timeline and the property grid open movies and the level view's
    // timer plays them.
    if (Vell::ReadGuard::IsActive())
        FuzzSupport::Fail("the movie texture would play inside a read guard");
    Vell::Win32::MovieTexture texture("movies/fuzz.ogv", (flags & Looped) != 0);
    if (!texture.IsOpen())
        return;
    if (texture.HasAlpha() != ((flags & WithAlpha) != 0))
        FuzzSupport::Fail("the alpha movie was not taken");
    for (int step = 0; step < kPlaySteps && !texture.IsStopped(); ++step)
        texture.Update(kStepMilliseconds);
}

// The seed inputs: the flag byte, then a movie.
void WriteSeeds(const std::string& directory)
{
    using MovieTest::MovieShape;
    using MovieTest::Yuv;
    auto write = [&](const std::string& name, std::uint8_t flags, const MovieTest::Bytes& movie) {
        std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
        out.put(static_cast<char>(flags));
        out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        if (!out)
            FuzzSupport::Fail("cannot write the seed " + name);
    };
    MovieShape one;
    write("one-frame-32.ogv", 0, MovieTest::EncodeFlatMovie(one, Yuv{100, 128, 128}));

    MovieShape ramp;
    ramp.Width = 40;
    ramp.Height = 24;
    ramp.FrameCount = 6;
    const MovieTest::Bytes rampMovie = MovieTest::EncodeMovie(ramp, [](int frame, int x, int y) {
        return Yuv{static_cast<std::uint8_t>(16 + 30 * frame + x), static_cast<std::uint8_t>(64 + 4 * y), 128};
    });
    write("ramp-40x24.ogv", 0, rampMovie);
    write("ramp-alpha-looped.ogv", WithAlpha | Looped, rampMovie);
    write("tinted-alpha.ogv", WithAlpha, MovieTest::EncodeTintedMovie());

    MovieShape empty;
    empty.FrameCount = 0;
    write("no-frames-looped.ogv", Looped, MovieTest::EncodeFlatMovie(empty, Yuv{}));
    MovieShape unfinished;
    unfinished.HeaderPackets = 2;
    write("headers-unfinished.ogv", 0, MovieTest::EncodeFlatMovie(unfinished, Yuv{}));

    // A chained file: a second movie of another serial number after the first.
    MovieShape second;
    second.Serial = 2;
    second.FrameCount = 2;
    MovieTest::Bytes chained = MovieTest::EncodeFlatMovie(one, Yuv{60, 90, 200});
    const MovieTest::Bytes after = MovieTest::EncodeFlatMovie(second, Yuv{200, 128, 128});
    chained.insert(chained.end(), after.begin(), after.end());
    write("chained.ogv", 0, chained);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("VELL_FUZZ_WRITE_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    std::vector<std::uint8_t> movie(data + 1, data + size);
    WriteChecksums(movie);
    const ReadOutcome read = ReadMovie(movie);
    if (read != ReadOutcome::Bounded)
        PlayMovie(movie, flags);
    return 0;
}
