#include "TheoraReader.h"

#include "Diagnostics.h"
#include "MemoryTexture.h"
#include "Stream.h"
#include "Strings.h"

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Theora";
constexpr int kUnknownStreamLine = 96;
constexpr int kPageInLine = 99;
constexpr int kPeekLine = 108;
constexpr int kHeaderLine = 121;
constexpr int kFrameSizeLine = 123;
constexpr int kPacketOutLine = 127;
constexpr int kDecoderLine = 137;
constexpr int kPostProcessingLine = 142;
constexpr int kSyncBufferLine = 160;
constexpr int kSyncWroteLine = 165;
constexpr int kStreamPageInLine = 181;
constexpr int kDecodeLine = 195;
constexpr int kFrameOutLine = 198;

// The Ogg layer is fed in reads of this size.
constexpr int kReadSize = 4096;

// The largest frame side a movie may claim: a movie texture is made as a memory texture of the
// frame size, whose sides stop at MemoryTexture::MaxSize (4095; 4080 in whole macroblocks), and its
// Direct3D texture, raised to a power of two, at 4096. A header may claim 1048560 a side, and the
// decoder allocates whole frames of the claimed size before it decodes the first.
constexpr ogg_uint32_t kMaxFrameSide = MemoryTexture::MaxSize;

} // namespace

TheoraReader::LogicalStream::LogicalStream(int serial) : Serial(serial)
{
    ogg_stream_init(&State, serial);
}

TheoraReader::LogicalStream::~LogicalStream()
{
    ogg_stream_clear(&State);
}

TheoraReader::TheoraReader(Stream& stream) : m_stream(stream)
{
    ogg_sync_init(&m_sync);
    th_info_init(&m_info);
    th_comment_init(&m_comment);
    // Under a read guard a damaged stream's fatal report is thrown from here, and the destructor
    // does not run for an object that was never constructed: free libogg's and libtheora's state.
    try {
        ReadHeaders();
        if (m_headersDone)
            AllocateDecoder();
    } catch (...) {
        FreeCodecState();
        throw;
    }
}

TheoraReader::~TheoraReader()
{
    FreeCodecState();
}

void TheoraReader::FreeCodecState()
{
    if (m_decoder)
        th_decode_free(m_decoder);
    if (m_setup)
        th_setup_free(m_setup);
    th_comment_clear(&m_comment);
    th_info_clear(&m_info);
    ogg_sync_clear(&m_sync);
}

TheoraReader::LogicalStream* TheoraReader::FindStream(int serial)
{
    const auto found = m_streams.find(serial);
    return found == m_streams.end() ? nullptr : found->second.get();
}

void TheoraReader::ReadHeaders()
{
    ogg_page page;
    while (!m_headersDone) {
        if (!ReadPage(page))
            return;
        const int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page)) {
            // A stream that begins again under a known number replaces the earlier one.
            if (m_video && m_video->Serial == serial)
                m_video = nullptr;
            m_streams[serial] = std::make_unique<LogicalStream>(serial);
        }
        LogicalStream* stream = FindStream(serial);
        if (!stream)
            AssertFailed(kSourceFile, kUnknownStreamLine);
        if (ogg_stream_pagein(&stream->State, &page) != 0)
            AssertFailed(kSourceFile, kPageInLine);

        while (!m_headersDone) {
            ogg_packet packet;
            const int peeked = ogg_stream_packetpeek(&stream->State, &packet);
            if (peeked == 0)
                break;
            if (peeked < 0)
                AssertFailed(kSourceFile, kPeekLine);
            if (!m_video || m_video == stream) {
                const int result = th_decode_headerin(&m_info, &m_comment, &m_setup, &packet);
                if (result > 0) {
                    m_video = stream;
                    // The identification header comes first: the sizes are known from here on.
                    CheckFrameSize();
                } else if (result == 0) {
                    // The first frame's packet: it stays queued for ReadNextFrame.
                    m_headersDone = true;
                } else if (result != TH_ENOTFORMAT) {
                    AssertFailed(kSourceFile, kHeaderLine);
                }
            }
            if (!m_headersDone && ogg_stream_packetout(&stream->State, &packet) != 1)
                AssertFailed(kSourceFile, kPacketOutLine);
        }
    }
}

void TheoraReader::CheckFrameSize() const
{
    // A picture that does not fit its frame is a header error of libtheora's already.
    if (m_info.frame_width > kMaxFrameSide || m_info.frame_height > kMaxFrameSide)
        Panic(kSourceFile, kFrameSizeLine,
              Sprintf("Movie frame of %u x %u is larger than a movie texture can be (%u x %u)", m_info.frame_width,
                      m_info.frame_height, kMaxFrameSide, kMaxFrameSide));
}

void TheoraReader::AllocateDecoder()
{
    m_decoder = th_decode_alloc(&m_info, m_setup);
    if (!m_decoder)
        AssertFailed(kSourceFile, kDecoderLine);
    int maximum = 0;
    if (th_decode_ctl(m_decoder, TH_DECCTL_GET_PPLEVEL_MAX, &maximum, sizeof(maximum)) != 0)
        AssertFailed(kSourceFile, kPostProcessingLine);
    int level = 0;
    if (th_decode_ctl(m_decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level)) != 0)
        AssertFailed(kSourceFile, kPostProcessingLine);
}

bool TheoraReader::ReadPage(ogg_page& page)
{
    // pageout answers -1 for bytes skipped to regain sync: still no page.
    while (ogg_sync_pageout(&m_sync, &page) != 1) {
        if (m_stream.IsEof())
            return false;
        char* buffer = ogg_sync_buffer(&m_sync, kReadSize);
        if (!buffer)
            AssertFailed(kSourceFile, kSyncBufferLine);
        const int bytes = m_stream.Read(buffer, kReadSize, true);
        if (bytes > 0 && ogg_sync_wrote(&m_sync, bytes) != 0)
            AssertFailed(kSourceFile, kSyncWroteLine);
        if (bytes <= 0)
            return ogg_sync_pageout(&m_sync, &page) == 1;
    }
    return true;
}

bool TheoraReader::NextPacket(LogicalStream& stream, ogg_packet& packet)
{
    for (;;) {
        // A gap in the page sequence (-1) is reported and the next packet follows.
        const int result = ogg_stream_packetout(&stream.State, &packet);
        if (result == 1)
            return true;
        if (result < 0)
            continue;
        ogg_page page;
        if (!ReadPage(page))
            return false;
        if (LogicalStream* owner = FindStream(ogg_page_serialno(&page))) {
            if (ogg_stream_pagein(&owner->State, &page) != 0)
                AssertFailed(kSourceFile, kStreamPageInLine);
        }
    }
}

bool TheoraReader::ReadNextFrame()
{
    if (!m_decoder || !m_video)
        return false;
    ogg_packet packet;
    if (!NextPacket(*m_video, packet))
        return false;
    const int result = th_decode_packetin(m_decoder, &packet, &m_granulePosition);
    if (result != 0 && result != TH_DUPFRAME)
        AssertFailed(kSourceFile, kDecodeLine);
    if (th_decode_ycbcr_out(m_decoder, m_frame) != 0)
        AssertFailed(kSourceFile, kFrameOutLine);
    return true;
}

double TheoraReader::GetFrameTime() const
{
    if (!m_decoder)
        return 0.0;
    return th_granule_time(m_decoder, m_granulePosition);
}

} // namespace Vell
