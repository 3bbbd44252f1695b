#include "TheoraReader.h"

#include "FileTestSupport.h"
#include "MemoryStream.h"
#include "TheoraMovieEncoder.h"

#include <gtest/gtest.h>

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

// The movie with each packet passed through edit(index, bytes) and written one packet a page.
template <class Edit>
Bytes RewritePackets(const Bytes& movie, Edit edit)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* data = ogg_sync_buffer(&sync, static_cast<long>(movie.size()));
    std::copy(movie.begin(), movie.end(), data);
    ogg_sync_wrote(&sync, static_cast<long>(movie.size()));
    ogg_stream_state in;
    ogg_stream_state out;
    ogg_stream_init(&in, 1);
    ogg_stream_init(&out, 1);
    Bytes rewritten;
    ogg_page page;
    int index = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&in, &packet) == 1) {
            std::vector<unsigned char> bytes(packet.packet, packet.packet + packet.bytes);
            edit(index++, bytes);
            packet.packet = bytes.data();
            packet.bytes = static_cast<long>(bytes.size());
            ogg_stream_packetin(&out, &packet);
            while (ogg_stream_flush(&out, &page) != 0) {
                rewritten.insert(rewritten.end(), page.header, page.header + page.header_len);
                rewritten.insert(rewritten.end(), page.body, page.body + page.body_len);
            }
        }
    }
    ogg_stream_clear(&in);
    ogg_stream_clear(&out);
    ogg_sync_clear(&sync);
    return rewritten;
}

// Test that damaged Theora data is fatal in the reader's module: a header that lies about its
// lengths, while the same file rewritten without damage reads.
TEST(TheoraReader, DamagedDataIsFatal)
{
    const Bytes movie = RampMovie(2);
    // The comment header: its type byte and codec name, then the vendor string's length.
    const Bytes badHeader = RewritePackets(movie, [](int index, std::vector<unsigned char>& bytes) {
        if (index == 1)
            bytes[7] = bytes[8] = bytes[9] = bytes[10] = 0x7F;
    });
    const Bytes intact = RewritePackets(movie, [](int, std::vector<unsigned char>&) {});
    Vell::MemoryStream intactStream = StreamOf(intact);
    Vell::TheoraReader intactReader(intactStream);
    EXPECT_EQ(CountFrames(intactReader), 2);
    Vell::MemoryStream headerStream = StreamOf(badHeader);
    EXPECT_EQ(FileTest::FailureSiteOf([&] { Vell::TheoraReader reader(headerStream); }), "Common/Theora:121");
}

} // namespace
