// Vell::TheoraReader: decodes the Theora video stream of an Ogg file, frame by frame, from an
// engine stream.
//
// The reader finds the first logical stream that carries Theora headers and reads the three
// headers in its constructor; packets of other logical streams (sound) are taken in and left
// alone. Pages of a serial number that no stream has begun (a chained file after its headers)
// are skipped. A file whose Theora headers never complete gives a reader without a decoder,
// which yields no frame.
//
// Damaged Ogg or Theora data is fatal (a Vell::ReadError under a Vell::ReadGuard), and so is a
// frame larger than a movie texture can be (either side beyond MemoryTexture::MaxSize): it is
// refused as soon as the identification header is read, before the decoder allocates anything of
// that size.
//
// Main thread only; the stream is not owned and must outlive the reader.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <map>
#include <memory>

namespace Vell {

class Stream;

class TheoraReader {
public:
    explicit TheoraReader(Stream& stream);
    ~TheoraReader();
    TheoraReader(const TheoraReader&) = delete;
    TheoraReader& operator=(const TheoraReader&) = delete;

    // Decodes the next video frame into the Y'CbCr buffer; false at the end of the data, and
    // always without a decoder.
    bool ReadNextFrame();
    // The library's granule time of the last decoded packet, in seconds: the end of that frame's
    // display interval. 0 without a decoder; negative before the first frame.
    double GetFrameTime() const;

    bool HasDecoder() const { return m_decoder != nullptr; }
    // The coded frame size (multiples of 16), not the smaller picture region; 0 x 0 while the
    // headers are incomplete.
    int GetFrameWidth() const { return static_cast<int>(m_info.frame_width); }
    int GetFrameHeight() const { return static_cast<int>(m_info.frame_height); }
    const th_info& GetInfo() const { return m_info; }
    // The planes of the last decoded frame (Y', Cb, Cr), owned by the decoder and valid until the
    // next ReadNextFrame.
    const th_ycbcr_buffer& GetFrame() const { return m_frame; }

private:
    struct LogicalStream {
        explicit LogicalStream(int serial);
        ~LogicalStream();
        LogicalStream(const LogicalStream&) = delete;
        LogicalStream& operator=(const LogicalStream&) = delete;

        int Serial;
        ogg_stream_state State;
    };

    void ReadHeaders();
    // Refuses a frame larger than a movie texture can be.
    void CheckFrameSize() const;
    void AllocateDecoder();
    // The next complete page of the file; false when the file ends first.
    bool ReadPage(ogg_page& page);
    // Takes the next packet of the logical stream out, reading pages as needed; false at the end
    // of the file.
    bool NextPacket(LogicalStream& stream, ogg_packet& packet);
    LogicalStream* FindStream(int serial);
    // Frees what libogg and libtheora hold for the reader (also when the constructor throws).
    void FreeCodecState();

    Stream& m_stream;
    ogg_sync_state m_sync;
    std::map<int, std::unique_ptr<LogicalStream>> m_streams;
    LogicalStream* m_video = nullptr;
    th_info m_info;
    th_comment m_comment;
    th_setup_info* m_setup = nullptr;
    th_dec_ctx* m_decoder = nullptr;
    ogg_int64_t m_granulePosition = -1;
    th_ycbcr_buffer m_frame = {};
    bool m_headersDone = false;
};

} // namespace Vell
