// Theora movies made at test time with libtheora's encoder: an Ogg file of one Theora stream whose
// pixels a function gives, frame by frame. Used by the movie tests and the movie benchmark.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MovieTest {

using Bytes = std::vector<std::uint8_t>;

struct Yuv {
    std::uint8_t Y;
    std::uint8_t Cb;
    std::uint8_t Cr;
};

struct MovieShape {
    // The picture size; the coded frame size is rounded up to multiples of 16.
    int Width = 32;
    int Height = 32;
    int FramesPerSecond = 25;
    int FrameCount = 1;
    // 0 to 63; flat pictures at 63 come back within a step or two of their values.
    int Quality = 63;
    // Fewer than the three header packets leave a file whose headers never complete.
    int HeaderPackets = 3;
    int Serial = 1;
};

namespace Detail {

inline void AppendPage(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

inline void Flush(Bytes& out, ogg_stream_state& stream)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);
}

} // namespace Detail

// pixel(frame, x, y) gives the frame's pixel; the chroma of each 2 x 2 group is the one its
// top-left pixel gives.
template <class PixelFunction>
Bytes EncodeMovie(const MovieShape& shape, PixelFunction pixel)
{
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>((shape.Width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((shape.Height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(shape.Width);
    info.pic_height = static_cast<ogg_uint32_t>(shape.Height);
    info.fps_numerator = static_cast<ogg_uint32_t>(shape.FramesPerSecond);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = shape.Quality;
    info.target_bitrate = 0;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        return {};

    ogg_stream_state stream;
    ogg_stream_init(&stream, shape.Serial);
    Bytes out;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    for (int index = 0; th_encode_flushheader(encoder, &comment, &packet) > 0; ++index) {
        if (index < shape.HeaderPackets)
            ogg_stream_packetin(&stream, &packet);
        // The identification header has a page of its own.
        if (index == 0)
            Detail::Flush(out, stream);
    }
    Detail::Flush(out, stream);
    th_comment_clear(&comment);

    const int frameWidth = (shape.Width + 15) & ~15;
    const int frameHeight = (shape.Height + 15) & ~15;
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(frameWidth) * frameHeight);
    std::vector<std::uint8_t> cb(luma.size() / 4);
    std::vector<std::uint8_t> cr(luma.size() / 4);
    for (int frame = 0; shape.HeaderPackets >= 3 && frame < shape.FrameCount; ++frame) {
        for (int y = 0; y < frameHeight; ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                const Yuv value = pixel(frame, x, y);
                luma[static_cast<std::size_t>(y) * frameWidth + x] = value.Y;
                if ((x & 1) == 0 && (y & 1) == 0) {
                    const std::size_t c = static_cast<std::size_t>(y / 2) * (frameWidth / 2) + x / 2;
                    cb[c] = value.Cb;
                    cr[c] = value.Cr;
                }
            }
        }
        th_ycbcr_buffer planes;
        planes[0] = {frameWidth, frameHeight, frameWidth, luma.data()};
        planes[1] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cb.data()};
        planes[2] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cr.data()};
        th_encode_ycbcr_in(encoder, planes);
        const bool last = frame + 1 == shape.FrameCount;
        while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page) != 0)
                Detail::AppendPage(out, page);
        }
    }
    Detail::Flush(out, stream);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return out;
}

// A movie whose every pixel of every frame is the same colour.
inline Bytes EncodeFlatMovie(const MovieShape& shape, Yuv colour)
{
    return EncodeMovie(shape, [=](int, int, int) { return colour; });
}

// The tinted pair of the alpha tests, 32 x 32, one frame each: the colour movie is red in its
// left half and blue in its right half; its alpha companion has luma 20 (transparent) in the top
// half and 200 in the bottom half.
constexpr int kTintedSize = 32;

inline Bytes EncodeTintedMovie()
{
    MovieShape shape;
    shape.Width = shape.Height = kTintedSize;
    return EncodeMovie(shape, [](int, int x, int) {
        return x < kTintedSize / 2 ? Yuv{81, 90, 240} : Yuv{41, 240, 110};
    });
}

inline Bytes EncodeTintedAlphaMovie()
{
    MovieShape shape;
    shape.Width = shape.Height = kTintedSize;
    return EncodeMovie(shape, [](int, int, int y) {
        return Yuv{static_cast<std::uint8_t>(y < kTintedSize / 2 ? 20 : 200), 128, 128};
    });
}

// The movie with each packet passed through edit(index, bytes) and written one packet a page
// (libogg gives each page its checksum).
template <class Edit>
Bytes RewritePackets(const Bytes& movie, Edit edit)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* data = ogg_sync_buffer(&sync, static_cast<long>(movie.size()));
    std::copy(movie.begin(), movie.end(), data);
    ogg_sync_wrote(&sync, static_cast<long>(movie.size()));
    // One logical stream, of the first page's serial number.
    ogg_stream_state in;
    ogg_stream_state out;
    bool started = false;
    Bytes rewritten;
    ogg_page page;
    int index = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!started) {
            ogg_stream_init(&in, ogg_page_serialno(&page));
            ogg_stream_init(&out, ogg_page_serialno(&page));
            started = true;
        }
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&in, &packet) == 1) {
            std::vector<unsigned char> bytes(packet.packet, packet.packet + packet.bytes);
            edit(index++, bytes);
            packet.packet = bytes.data();
            packet.bytes = static_cast<long>(bytes.size());
            ogg_stream_packetin(&out, &packet);
            while (ogg_stream_flush(&out, &page) != 0)
                Detail::AppendPage(rewritten, page);
        }
    }
    if (started) {
        ogg_stream_clear(&in);
        ogg_stream_clear(&out);
    }
    ogg_sync_clear(&sync);
    return rewritten;
}

// The movie with the data packet of the frame (0 for the first) made one that libtheora refuses:
// its first bit, which marks header packets, set. Every packet is written one a page (so that a
// movie rewritten without damage, frame -1, has the same length).
inline Bytes WithDamagedFrame(const Bytes& movie, int frame)
{
    constexpr int kHeaderPackets = 3;
    return RewritePackets(movie, [&](int index, std::vector<unsigned char>& bytes) {
        if (frame >= 0 && index == kHeaderPackets + frame && !bytes.empty())
            bytes[0] |= 0x80;
    });
}

// The movie with the sizes its identification header claims replaced, as a damaged or hostile
// file may claim them: the frame in macroblocks of 16 pixels (16 bits each), the picture in
// pixels (24 bits each) and its offset in the frame (8 bits each).
struct ClaimedSizes {
    int MacroblocksWide = 2;
    int MacroblocksHigh = 2;
    int PictureWidth = 32;
    int PictureHeight = 32;
    int PictureX = 0;
    int PictureY = 0;
};

inline Bytes WithClaimedSizes(const Bytes& movie, const ClaimedSizes& sizes)
{
    return RewritePackets(movie, [&](int index, std::vector<unsigned char>& bytes) {
        if (index != 0 || bytes.size() < 22)
            return;
        // After the packet type, "theora" and three version bytes, big-endian fields.
        auto put = [&](std::size_t offset, int bytesWide, int value) {
            for (int i = 0; i < bytesWide; ++i)
                bytes[offset + i] = static_cast<unsigned char>(value >> (8 * (bytesWide - 1 - i)));
        };
        put(10, 2, sizes.MacroblocksWide);
        put(12, 2, sizes.MacroblocksHigh);
        put(14, 3, sizes.PictureWidth);
        put(17, 3, sizes.PictureHeight);
        put(20, 1, sizes.PictureX);
        put(21, 1, sizes.PictureY);
    });
}

} // namespace MovieTest
