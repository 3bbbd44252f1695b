#include "StreamLineReader.h"

#include "Stream.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

StreamLineReader::StreamLineReader(Vell::Stream& stream) : m_stream(&stream), m_bufferStart(stream.GetPosition())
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

std::string_view StreamLineReader::ReadLine()
{
    ++m_lineNumber;
    for (;;) {
        const std::size_t available = m_filled - m_next;
        if (available == 0 && Refill())
            continue;
        if (available == 0)
            return std::string_view();
        const char* start = m_buffer.data() + m_next;
        // Lines of a grid are a few bytes long: a plain scan beats two calls of memchr.
        std::size_t length = 0;
        while (length < available &&
               (static_cast<unsigned char>(start[length]) > '\r' || (start[length] != '\n' && start[length] != '\r')))
            ++length;
        if (length < available && start[length] == '\r') {
            // Whether an LF follows the CR needs the byte after it.
            if (length + 1 == available && Refill())
                continue;
            const std::size_t skip = (length + 1 < m_filled - m_next && start[length + 1] == '\n') ? 2 : 1;
            m_next += length + skip;
            return std::string_view(start, length);
        }
        if (length < available) {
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
