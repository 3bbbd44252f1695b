#include "TheoraReader.h"

#include "FileTestSupport.h"
#include "MemoryStream.h"
#include "TheoraMovieEncoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using MovieTest::Bytes;
using MovieTest::MovieShape;
using MovieTest::Yuv;

namespace {

Vell::MemoryStream StreamOf(const Bytes& bytes)
{
    return Vell::MemoryStream(bytes.data(), static_cast<int>(bytes.size()), 0);
}

// A movie whose frame i is flat grey of luma 16 + 8 i.
Bytes RampMovie(int frames, int serial = 1)
{
    MovieShape shape;
    shape.Width = 40;
    shape.Height = 24;
    shape.FrameCount = frames;
    shape.Serial = serial;
    return MovieTest::EncodeMovie(shape, [](int frame, int, int) {
        return Yuv{static_cast<std::uint8_t>(16 + 8 * frame), 128, 128};
    });
}

int CountFrames(Vell::TheoraReader& reader)
{
    int frames = 0;
    while (reader.ReadNextFrame())
        ++frames;
    return frames;
}

// Test that every frame is decoded in order, with the coded frame size and the granule time of
// the end of each frame, and that the end of the data stops the reader for good.
TEST(TheoraReader, DecodesEveryFrameInOrder)
{
    const Bytes movie = RampMovie(5);
    Vell::MemoryStream stream = StreamOf(movie);
    Vell::TheoraReader reader(stream);
    ASSERT_TRUE(reader.HasDecoder());
    EXPECT_EQ(reader.GetFrameWidth(), 48);
    EXPECT_EQ(reader.GetFrameHeight(), 32);
    EXPECT_LT(reader.GetFrameTime(), 0.0) << "no frame decoded yet";
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(reader.ReadNextFrame());
        EXPECT_DOUBLE_EQ(reader.GetFrameTime(), (frame + 1) / 25.0);
        const th_img_plane& luma = reader.GetFrame()[0];
        EXPECT_EQ(luma.width, 48);
        EXPECT_NEAR(luma.data[5 * luma.stride + 5], 16 + 8 * frame, 2);
    }
    EXPECT_FALSE(reader.ReadNextFrame());
    EXPECT_FALSE(reader.ReadNextFrame());
}

// Test that a file whose Theora headers never complete gives a reader without a decoder that
// yields no frame, and that an empty file does the same.
TEST(TheoraReader, IncompleteHeadersYieldNoFrame)
{
    for (int headers : {0, 1, 2}) {
        SCOPED_TRACE(headers);
        MovieShape shape;
        shape.HeaderPackets = headers;
        const Bytes movie = MovieTest::EncodeFlatMovie(shape, Yuv{100, 128, 128});
        Vell::MemoryStream stream = StreamOf(movie);
        Vell::TheoraReader reader(stream);
        EXPECT_FALSE(reader.HasDecoder());
        EXPECT_FALSE(reader.ReadNextFrame());
        EXPECT_EQ(reader.GetFrameTime(), 0.0);
    }
}

// Test that a chained file (a second movie of another serial number after the first) plays the
// first movie and skips the pages of the second.
TEST(TheoraReader, PagesOfAStreamBegunAfterTheHeadersAreSkipped)
{
    Bytes movie = RampMovie(3, 1);
    const Bytes second = RampMovie(4, 2);
    movie.insert(movie.end(), second.begin(), second.end());
    Vell::MemoryStream stream = StreamOf(movie);
    Vell::TheoraReader reader(stream);
    EXPECT_EQ(CountFrames(reader), 3);
}

// Test that damaged Theora data is fatal in the reader's module: a header that lies about its
// lengths, while the same file rewritten without damage reads.
TEST(TheoraReader, DamagedDataIsFatal)
{
    const Bytes movie = RampMovie(2);
    // The comment header: its type byte and codec name, then the vendor string's length.
    const Bytes badHeader = MovieTest::RewritePackets(movie, [](int index, std::vector<unsigned char>& bytes) {
        if (index == 1)
            bytes[7] = bytes[8] = bytes[9] = bytes[10] = 0x7F;
    });
    const Bytes intact = MovieTest::RewritePackets(movie, [](int, std::vector<unsigned char>&) {});
    Vell::MemoryStream intactStream = StreamOf(intact);
    Vell::TheoraReader intactReader(intactStream);
    EXPECT_EQ(CountFrames(intactReader), 2);
    Vell::MemoryStream headerStream = StreamOf(badHeader);
    EXPECT_EQ(FileTest::FailureSiteOf([&] { Vell::TheoraReader reader(headerStream); }), "Common/Theora:121");
}

// Test that a frame larger than a movie texture can be (either side beyond 4095: 4080 in whole
// macroblocks) is refused as soon as the identification header is read, before the decoder
// allocates frames of the claimed size, and that a picture that does not fit its frame is a header
// error; frames at the bound decode.
TEST(TheoraReader, FramesBeyondATextureAndPicturesOutsideTheFrameAreRefused)
{
    MovieShape small;
    const Bytes seed = MovieTest::EncodeFlatMovie(small, Yuv{100, 128, 128});
    const struct {
        const char* name;
        MovieTest::ClaimedSizes sizes;
        const char* report;
    } rows[] = {
        {"one side beyond", {256, 2, 4096, 32}, "4096 x 32"},
        {"other side beyond", {2, 256, 32, 4096}, "32 x 4096"},
        {"16384 a side", {1024, 1024, 16384, 16384}, "16384 x 16384"},
        {"largest claim", {65535, 65535, 1048560, 1048560}, "1048560 x 1048560"},
        {"picture wider than the frame", {2, 2, 48, 32}, nullptr},
        {"picture taller than the frame", {2, 2, 32, 33}, nullptr},
        {"picture pushed out of the frame", {2, 2, 24, 32, 9, 0}, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieTest::WithClaimedSizes(seed, row.sizes);
        Vell::MemoryStream stream = StreamOf(movie);
        const std::optional<Vell::ReadError> report =
            FileTest::FatalReportOf([&] { Vell::TheoraReader reader(stream); });
        ASSERT_TRUE(report.has_value());
        if (row.report) {
            EXPECT_EQ(FileTest::SiteOf(*report), "Common/Theora:123");
            EXPECT_EQ(report->Message(), std::string("Movie frame of ") + row.report +
                                             " is larger than a movie texture can be (4095 x 4095)");
        } else {
            EXPECT_EQ(FileTest::SiteOf(*report), "Common/Theora:121");
        }
    }

    // At the bound, either way round, and the unchanged seed through the same rewriting.
    const struct {
        int width;
        int height;
    } accepted[] = {{4080, 16}, {16, 4080}};
    for (const auto& size : accepted) {
        SCOPED_TRACE(size.width);
        MovieShape shape;
        shape.Width = size.width;
        shape.Height = size.height;
        const Bytes movie = MovieTest::EncodeFlatMovie(shape, Yuv{100, 128, 128});
        Vell::MemoryStream stream = StreamOf(movie);
        Vell::TheoraReader reader(stream);
        ASSERT_TRUE(reader.ReadNextFrame());
        EXPECT_EQ(reader.GetFrame()[0].width, size.width);
        EXPECT_EQ(reader.GetFrame()[0].height, size.height);
    }
    const Bytes unchanged = MovieTest::WithClaimedSizes(seed, MovieTest::ClaimedSizes{});
    Vell::MemoryStream stream = StreamOf(unchanged);
    Vell::TheoraReader reader(stream);
    EXPECT_EQ(CountFrames(reader), 1);
}

} // namespace
