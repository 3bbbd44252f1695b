/*
 * Buffers reads and writes of one bundle file handle through a single heap buffer. The buffer
 * holds the file bytes [m_bufferStart, m_bufferStart + m_bufferFill). m_position is the stream's
 * own position; the handle is moved to match only by SyncFilePosition, just before each handle
 * read or write. Writes stay in the buffer, marked by m_dirty, until Flush, which every path that
 * replaces the buffer calls first. Reads come from the buffer, from TopUp, which extends it, from
 * Refill, which replaces it, or straight from the handle when larger than the buffer. Positions
 * and sizes stay within INT_MAX.
 */
#include "FileStream.h"

#include "BundleSystem.h"
#include "Diagnostics.h"
#include "FileSystem.h"
#include "Strings.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <new>

namespace Vell {

namespace {

const char* const kModule = "Common/FileStream";

constexpr int kReaderBuffer = 4096;
constexpr int kWriterBuffer = 16384;
constexpr int kSmallestBuffer = 512;
constexpr int kLargestBuffer = 32768;
constexpr int kBufferGranule = 0x7E00;

BundleSystem* Bundles()
{
    return BundleSystem::Instance();
}

} // namespace

void FileStream::HandleCloser::operator()(FileHandle* handle) const
{
    BundleSystem::Instance()->CloseFile(handle);
}

void FileStream::BufferFreer::operator()(std::uint8_t* buffer) const
{
    ::operator delete(buffer);
}

FileStream::FileStream(const std::string& path, int mode) : m_path(path)
{
    FileSystem* fileSystem = FileSystem::Instance();
    // A name that no bundle has leaves the last error as it was; starting from none lets that
    // case be reported as "not found" instead of with an earlier failure's text.
    fileSystem->SetLastError(FileError::None);
    m_handle.reset(Bundles()->OpenFile(path, mode));
    if (!m_handle) {
        if (fileSystem->GetLastError() == FileError::None)
            fileSystem->SetLastError(FileError::NotFound);
        Fail(58, "Failed to create file stream");
    }
    if (FileSize() > INT_MAX) {
        m_handle.reset();
        Fail(64, "Failed to create file stream: files over 2Gb are not supported");
    }
    // A write-only stream gets the larger buffer; any stream that reads gets the smaller one.
    m_capacity = (mode & (OpenMode::Read | OpenMode::Write)) == OpenMode::Write ? kWriterBuffer : kReaderBuffer;
    // The allocation is nothrow, so a failure reaches the panic with its own message instead of
    // throwing.
    m_buffer.reset(static_cast<std::uint8_t*>(::operator new(static_cast<std::size_t>(m_capacity), std::nothrow)));
    if (!m_buffer) {
        m_handle.reset();
        Fail(72, "Failed to create file stream: insufficient memory for file buffer");
    }
}

FileStream::~FileStream()
{
    try {
        Flush();
    } catch (const std::exception& error) {
        // Only a ReadGuard turns the failure into an exception, and a destructor cannot pass it
        // on: it goes to the log, and the file is closed all the same.
        LogError(error.what());
    }
}

void FileStream::Fail(int line, const char* failure) const
{
    // FormatBuffer, not Sprintf: streams are used on the preloading thread too.
    char message[512];
    FormatBuffer(sizeof message, message, "%s (\"%s\"). %s", failure, m_path.c_str(),
                 FileSystem::Instance()->GetErrorText());
    Panic(kModule, line, message);
}

bool FileStream::IsWritable() const
{
    return (m_handle->mode & OpenMode::Write) != 0;
}

std::int64_t FileStream::FileSize() const
{
    return m_handle->size;
}

std::int64_t FileStream::OffsetInBuffer() const
{
    if (m_bufferFill <= 0)
        return -1;
    // Counts the position just past the last buffered byte, so reads and writes can extend the
    // buffer: with start 100 and fill 50, position 150 gives 50 and 151 gives -1.
    const std::int64_t offset = static_cast<std::int64_t>(m_position) - m_bufferStart;
    return offset >= 0 && offset <= m_bufferFill ? offset : -1;
}

void FileStream::SyncFilePosition(std::int64_t offset)
{
    // The seek is skipped when the handle is already there.
    if (m_handle->position == offset)
        return;
    if (Bundles()->SeekFile(m_handle.get(), offset, 0) != offset)
        Fail(121, "Failed to synchronize FileStream position with file");
}

void FileStream::TopUp()
{
    // Appends the bytes that follow the buffer, as many as fit; the caller must have flushed, as
    // Read and PeekByte do.
    const std::int64_t end = static_cast<std::int64_t>(m_bufferStart) + m_bufferFill;
    if (end >= FileSize() || m_bufferFill >= m_capacity)
        return;
    SyncFilePosition(end);
    const int read = Bundles()->ReadFile(m_handle.get(), m_buffer.get() + m_bufferFill, m_capacity - m_bufferFill);
    if (read < 0)
        Fail(134, "Failed to read FileStream");
    m_bufferFill += read;
}

int FileStream::Refill()
{
    // Replaces the buffer with bytes from m_position; the caller must have flushed first.
    SyncFilePosition(m_position);
    const int read = Bundles()->ReadFile(m_handle.get(), m_buffer.get(), m_capacity);
    if (read < 0)
        Fail(143, "Failed to read FileStream");
    m_bufferStart = m_position;
    m_bufferFill = read;
    return read;
}

int FileStream::GetSize()
{
    std::int64_t size = FileSize();
    // Unflushed writes can lie past the handle's size: start 90 and fill 30 on a 100-byte file
    // give 120.
    if (m_bufferFill > 0)
        size = std::max<std::int64_t>(size, static_cast<std::int64_t>(m_bufferStart) + m_bufferFill);
    return static_cast<int>(size);
}

bool FileStream::IsEof()
{
    // Below the handle's size there is no need to look at the buffer.
    if (m_position < FileSize())
        return false;
    return m_position >= GetSize();
}

int FileStream::Seek(int offset, int origin)
{
    std::int64_t target = offset;
    if (origin == Current)
        target += m_position;
    else if (origin == End)
        target += GetSize();
    // Targets before the start clamp to 0.
    if (target <= 0) {
        m_position = 0;
        return 0;
    }
    if (target > INT_MAX)
        Fail(177, "FileStream does not support files over 2Gb");
    // Past the end, a writable stream extends the file by seeking the handle there, and a
    // read-only one stops at the end: Seek(10, End) on a 100-byte file gives 100.
    if (target > FileSize()) {
        if (IsWritable())
            SyncFilePosition(target);
        else
            target = FileSize();
    }
    m_position = static_cast<int>(target);
    return m_position;
}

int FileStream::Read(void* buffer, int count, bool advance)
{
    if (!buffer)
        AssertFailed(kModule, 193, "Vell::FileStream.Read(): buffer is NULL");
    if (count < 1)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t offset = OffsetInBuffer();
    int copied;
    // The whole request is already buffered.
    if (offset >= 0 && offset + count <= m_bufferFill) {
        MemCopy(out, m_buffer.get() + offset, static_cast<std::size_t>(count));
        copied = count;
    } else {
        Flush();
        // The request starts inside or just after the buffer and fits its capacity from there, so
        // the following bytes join the buffer and as many as exist are copied: with capacity 4096,
        // fill 1000, offset 900 and count 200, up to 3096 bytes are added.
        if (offset >= 0 && offset + count <= m_capacity) {
            TopUp();
            copied = static_cast<int>(std::min<std::int64_t>(count, m_bufferFill - offset));
            MemCopy(out, m_buffer.get() + offset, static_cast<std::size_t>(copied));
        } else if (count < m_capacity) {
            copied = std::min(count, Refill());
            MemCopy(out, m_buffer.get(), static_cast<std::size_t>(copied));
        } else {
            // At least the buffer's size: the bytes go straight into the caller's memory and the
            // buffer is left as it is.
            SyncFilePosition(m_position);
            copied = Bundles()->ReadFile(m_handle.get(), out, count);
            if (copied < 0)
                Fail(214, "Failed to read FileStream");
        }
    }
    // With advance false the call is a peek.
    if (advance)
        m_position += copied;
    return copied;
}

bool FileStream::PeekByte(std::uint8_t& out)
{
    const std::int64_t offset = OffsetInBuffer();
    if (offset >= 0 && offset < m_bufferFill) {
        out = m_buffer.get()[offset];
        return true;
    }
    Flush();
    if (m_position >= FileSize())
        return false;
    if (offset >= 0 && offset < m_capacity) {
        // At the end of the buffered bytes: the next ones join them.
        TopUp();
        // TopUp found no byte although the file extends past the position.
        if (offset >= m_bufferFill)
            Fail(236, "Failed to read FileStream");
        out = m_buffer.get()[offset];
        return true;
    }
    if (Refill() < 1)
        Fail(241, "Failed to read FileStream");
    out = m_buffer.get()[0];
    return true;
}

bool FileStream::ReadByte(std::uint8_t& out)
{
    if (!PeekByte(out))
        return false;
    ++m_position;
    return true;
}

void FileStream::Write(const void* buffer, int count)
{
    if (!IsWritable())
        AssertFailed(kModule, 257, "Vell::FileStream.Write(): Trying to write data to read-only stream");
    if (!buffer)
        AssertFailed(kModule, 259, "Vell::FileStream.Write(): buffer is NULL");
    if (count < 1)
        return;
    if (static_cast<std::int64_t>(m_position) + count > INT_MAX)
        Fail(263, "FileStream does not support files over 2Gb");
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    const std::int64_t offset = OffsetInBuffer();
    // The write starts inside or just after the buffer and fits it, so it overwrites or extends
    // the buffered bytes.
    if (offset >= 0 && offset + count <= m_capacity) {
        MemCopy(m_buffer.get() + offset, in, static_cast<std::size_t>(count));
        m_bufferFill = std::max(m_bufferFill, static_cast<int>(offset + count));
        m_dirty = true;
    } else {
        Flush();
        // Smaller than the buffer: the flushed buffer restarts at m_position with these bytes.
        if (count < m_capacity) {
            MemCopy(m_buffer.get(), in, static_cast<std::size_t>(count));
            m_bufferStart = m_position;
            m_bufferFill = count;
            m_dirty = true;
        } else {
            SyncFilePosition(m_position);
            if (Bundles()->WriteFile(m_handle.get(), in, count) != count)
                Fail(280, "Failed to write data to FileStream");
            // The buffer must not keep older copies of bytes that went straight to the file.
            const std::int64_t end = static_cast<std::int64_t>(m_position) + count;
            // With the buffer at [100, 150) and 5000 bytes written at 120, 100 < 5120 and 120 <
            // 150, so the buffer is dropped.
            if (m_bufferStart < end && m_position < static_cast<std::int64_t>(m_bufferStart) + m_bufferFill)
                m_bufferFill = 0;
        }
    }
    m_position += count;
}

void FileStream::WriteByte(std::uint8_t byte)
{
    if (!IsWritable())
        AssertFailed(kModule, 293, "Vell::FileStream.WriteByte(): Trying to write data to read-only stream");
    // At INT_MAX, one more byte would pass the limit.
    if (m_position == INT_MAX)
        Fail(295, "FileStream does not support files over 2Gb");
    const std::int64_t offset = OffsetInBuffer();
    if (offset >= 0 && offset + 1 <= m_capacity) {
        m_buffer.get()[offset] = byte;
        m_bufferFill = std::max(m_bufferFill, static_cast<int>(offset + 1));
    } else {
        // One byte is always smaller than the buffer.
        Flush();
        m_buffer.get()[0] = byte;
        m_bufferStart = m_position;
        m_bufferFill = 1;
    }
    m_dirty = true;
    ++m_position;
}

void FileStream::Flush()
{
    if (!m_dirty)
        return;
    // A dirty buffer must hold bytes and start no later than the file's end.
    if (m_bufferFill <= 0 || m_bufferStart > FileSize())
        AssertFailed(kModule, 316);
    SyncFilePosition(m_bufferStart);
    // The whole buffer is written, clean bytes included.
    if (Bundles()->WriteFile(m_handle.get(), m_buffer.get(), m_bufferFill) != m_bufferFill)
        Fail(319, "Failed to flush FileStream buffer");
    m_dirty = false;
}

void FileStream::SetSize(int size)
{
    if (!IsWritable())
        Fail(326, "Vell::FileStream.SetSize(): failed to set FileStream size because it was created only for reading");
    if (size < 0)
        size = 0;
    // Buffered writes reach the file before its size changes.
    Flush();
    if (size == FileSize())
        return;
    const bool cutting = size < FileSize();
    // Seeking the handle to the new size extends a growing file; for a shrinking one it places the
    // end that SetEndOfFile cuts at.
    SyncFilePosition(size);
    if (m_position > size)
        m_position = size;
    if (cutting) {
        // The buffer may hold bytes past the new end, so it is dropped.
        m_bufferFill = 0;
        if (!Bundles()->SetEndOfFile(m_handle.get()))
            Fail(339, "Failed to set size of FileStream");
    }
}

void FileStream::SetBufferSize(int size)
{
    if (size == m_capacity)
        return;
    int capacity;
    // Shrinking flushes and empties the buffer, so nothing has to fit the smaller one.
    if (size < m_capacity) {
        Flush();
        m_bufferFill = 0;
        // The mask rounds down to a multiple of 512: 5000 gives 4608, and 512 or less gives 512;
        // when growing, 32768 or more gives 32768.
        capacity = size <= kSmallestBuffer ? kSmallestBuffer : (size & kBufferGranule);
    } else {
        capacity = size >= kLargestBuffer ? kLargestBuffer : (size & kBufferGranule);
    }
    auto* buffer = static_cast<std::uint8_t*>(::operator new(static_cast<std::size_t>(capacity), std::nothrow));
    // When the allocation fails, the old buffer and capacity stay.
    if (!buffer)
        return;
    // When growing, the buffered bytes carry over, dirty ones included.
    MemCopy(buffer, m_buffer.get(), static_cast<std::size_t>(std::min(m_bufferFill, capacity)));
    m_buffer.reset(buffer);
    m_capacity = capacity;
}

Stream::ReadWindow FileStream::GetReadWindow()
{
    ReadWindow window;
    const std::int64_t offset = OffsetInBuffer();
    // Exposes the buffered bytes from m_position without copying; reachesEnd tells the caller that
    // no bytes follow them.
    if (offset >= 0 && offset < m_bufferFill) {
        window.data = m_buffer.get() + offset;
        window.count = m_bufferFill - static_cast<int>(offset);
        window.reachesEnd = static_cast<std::int64_t>(m_bufferStart) + m_bufferFill >= GetSize();
    } else if (m_position >= GetSize()) {
        // At or past the end the window is empty and marked as the end; a position outside the
        // buffer otherwise leaves it as constructed.
        window.reachesEnd = true;
    }
    return window;
}

} // namespace Vell
