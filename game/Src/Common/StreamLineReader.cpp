#include "StreamLineReader.h"

#include "Stream.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

StreamLineReader::StreamLineReader(Vell::Stream& stream, int firstLine)
    : m_stream(&stream), m_bufferStart(stream.GetPosition()), m_lineNumber(firstLine - 1)
{
}

StreamLineReader::~StreamLineReader()
{
    // Unwinding from a read error: where the stream stands no longer matters, and a stream's
    // failure must not escape a destructor.
    if (!std::uncaught_exceptions())
        Finish();
}

void StreamLineReader::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_stream->Seek(static_cast<int>(m_bufferStart + static_cast<long long>(m_next)), Vell::Stream::Begin);
}

bool StreamLineReader::Refill()
{
    if (m_streamEnded || m_finished)
        return false;
    // Drop what was given out; keep the rest at the front.
    if (m_next > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_next, m_filled - m_next);
        m_filled -= m_next;
        m_bufferStart += static_cast<long long>(m_next);
        m_next = 0;
    }
    if (m_buffer.size() < m_filled + kPieceSize)
        m_buffer.resize(std::max(m_buffer.size() * 2, m_filled + kPieceSize));
    // Look ahead without moving the stream: to the end of what is buffered, read, come back.
    const long long readFrom = m_bufferStart + static_cast<long long>(m_filled);
    const int want = static_cast<int>(m_buffer.size() - m_filled);
    m_stream->Seek(static_cast<int>(readFrom), Vell::Stream::Begin);
    const int got = m_stream->Read(m_buffer.data() + m_filled, want, true);
    m_stream->Seek(static_cast<int>(m_bufferStart), Vell::Stream::Begin);
    if (got < want)
        m_streamEnded = true;
    m_filled += static_cast<std::size_t>(std::max(got, 0));
    return got > 0;
}

bool StreamLineReader::AtEnd()
{
    return m_next == m_filled && !Refill();
}

std::string_view StreamLineReader::ReadLine()
{
    ++m_lineNumber;
    for (;;) {
        const char* start = m_buffer.data() + m_next;
        const std::size_t available = m_filled - m_next;
        const void* lf = std::memchr(start, '\n', available);
        const void* cr = std::memchr(start, '\r', lf ? static_cast<const char*>(lf) - start : available);
        if (cr) {
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
            // Whether an LF follows the CR needs the byte after it.
            if (length + 1 == available && Refill())
                continue;
            const std::size_t skip = (length + 1 < m_filled - m_next && start[length + 1] == '\n') ? 2 : 1;
            m_next += length + skip;
            return std::string_view(start, length);
        }
        if (lf) {
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            m_next += length + 1;
            return std::string_view(start, length);
        }
        if (Refill())
            continue;
        // The last line, without line end (or nothing at all at the end).
        m_next = m_filled;
        return std::string_view(start, available);
    }
}

long long StreamLineReader::GetRemainingBytes()
{
    const long long size = m_stream->GetSize();
    return std::max(0LL, size - (m_bufferStart + static_cast<long long>(m_next)));
}
