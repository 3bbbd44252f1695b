// Theora movies made at test time with libtheora's encoder: an Ogg file of one Theora stream whose
// pixels a function gives, frame by frame. Used by the movie tests and the movie benchmark.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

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

} // namespace MovieTest
