/*
 * Holds the stream's bytes in one block from the memory manager. The block is resized through
 * Reallocate, which either reaches the requested capacity or throws std::bad_alloc and leaves the
 * stream unchanged. Writes go through PrepareWrite, which extends the size within the capacity,
 * calls Grow to enlarge the block, or panics when AutoResize is off or the end would pass INT_MAX.
 * With AutoResize, seeks past the end grow the stream the same way; without it they stop at the
 * size.
 */
#include "MemoryStream.h"

#include "Diagnostics.h"
#include "MemoryManager.h"
#include "MemoryUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <new>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/MemoryStream";
constexpr int kNullCopyLine = 27;
constexpr int kWriteEndLine = 164;

constexpr int kMebibyte = 1048576;

// Offsets are added in 64 bits; a stream never exceeds 2 GiB - 1.
int ClampToInt(std::int64_t value)
{
    // Example: a capacity of 2,147,000,000 plus 1 MiB exceeds INT_MAX and becomes INT_MAX;
    // negative values become 0.
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

// Text writers send many pieces of a few bytes: those are copied inline, not through a call.
void CopyBytes(std::uint8_t* destination, const void* source, int count)
{
    const auto* from = static_cast<const std::uint8_t*>(source);
    // Two loads that may overlap, both read before either store: for 11 bytes, bytes 0-7 and bytes
    // 3-10 are copied.
    if (count >= 8 && count <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + count - 8, 8);
        std::memcpy(destination, &head, 8);
        std::memcpy(destination + count - 8, &tail, 8);
    } else if (count >= 4 && count < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(destination, &head, 4);
        std::memcpy(destination + count - 4, &tail, 4);
    } else if (count < 4) {
        for (int i = 0; i < count; ++i)
            destination[i] = from[i];
    } else {
        MemCopy(destination, source, static_cast<std::size_t>(count));
    }
}

} // namespace

MemoryStream::MemoryStream(const void* copyFrom, int size, int flags) : m_flags(flags)
{
    // A negative size counts as 0 and leaves an empty stream with no block.
    size = std::max(size, 0);
    if (size == 0)
        return;
    if (!copyFrom)
        AssertFailed(kSourceFile, kNullCopyLine, "Vell::MemoryStream.MemoryStream(): copyFrom is NULL");
    Reallocate(size);
    MemCopy(m_data, copyFrom, static_cast<std::size_t>(size));
    m_size = size;
}

MemoryStream::MemoryStream(int size, int flags) : m_flags(flags)
{
    size = std::max(size, 0);
    if (size == 0)
        return;
    // Example: size 100 gives a capacity of 1024, size 600 gives 2048, and size 512 gives 1024
    // with exactly 512 spare bytes.
    Reallocate((size + 1535) & ~1023);
    // Only the size bytes are zeroed, not the spare capacity.
    if (m_flags & ZeroOnCreate)
        MemSet(m_data, static_cast<std::size_t>(size), 0);
    m_size = size;
}

MemoryStream::~MemoryStream()
{
    MemoryManager::Deallocate(m_data);
}

// The block is resized where it stands when the heap has room behind it (a growing stream is
// often the last block of its pool), so that growth neither copies the data nor holds it twice;
// otherwise the manager moves it. A failure leaves the stream as it was.
void MemoryStream::Reallocate(int capacity)
{
    // For capacity 0 the manager frees the block and returns null, which is not treated as a
    // failure.
    void* data = MemoryManager::Reallocate(m_data, static_cast<std::size_t>(std::max(capacity, 0)));
    if (!data && capacity > 0)
        throw std::bad_alloc();
    m_data = static_cast<std::uint8_t*>(data);
    m_capacity = std::max(capacity, 0);
}

void MemoryStream::Grow(int required, int zeroUpTo)
{
    int candidate;
    // Below 512 bytes the next capacity is 1024, below 1 MiB it doubles, and above that it grows
    // by 1 MiB; the required size wins when it is larger. Example: capacity 4096 with required
    // 5000 gives 8192.
    if (m_capacity < 512)
        candidate = 1024;
    else if (m_capacity < kMebibyte)
        candidate = m_capacity * 2;
    else
        candidate = ClampToInt(static_cast<std::int64_t>(m_capacity) + kMebibyte);
    const int capacity = std::max(candidate, required);
    if (capacity != m_capacity)
        Reallocate(capacity);
    // Only the bytes between the old size and zeroUpTo are zeroed; PrepareWrite passes 0 because
    // the write is about to fill its bytes.
    if ((m_flags & ZeroOnGrow) && zeroUpTo > m_size)
        MemSet(m_data + m_size, static_cast<std::size_t>(zeroUpTo - m_size), 0);
}

void MemoryStream::SetSize(int size)
{
    size = std::max(size, 0);
    const int oldSize = m_size;
    // The capacity becomes exactly the new size, and a size of 0 frees the block.
    if (size != m_capacity)
        Reallocate(size);
    if ((m_flags & ZeroOnGrow) && size > oldSize)
        MemSet(m_data + oldSize, static_cast<std::size_t>(size - oldSize), 0);
    m_size = size;
    // Shrinking pulls the position back to the new end.
    m_position = std::min(m_position, m_size);
}

int MemoryStream::Seek(int offset, int origin)
{
    // Computed in 64 bits so that offset plus position or size cannot overflow; any origin other
    // than Current and End counts from the start.
    std::int64_t target = offset;
    if (origin == Current)
        target += m_position;
    else if (origin == End)
        target += m_size;
    // Negative targets clamp to 0.
    if (target < 1) {
        m_position = 0;
    } else if (target > m_size) {
        if (m_flags & AutoResize) {
            const int newSize = ClampToInt(target);
            // Within the capacity no reallocation is needed, only the zeroing that ZeroOnGrow asks
            // for.
            if (newSize > m_capacity)
                Grow(newSize, newSize);
            else if (m_flags & ZeroOnGrow)
                MemSet(m_data + m_size, static_cast<std::size_t>(newSize - m_size), 0);
            m_size = newSize;
            m_position = newSize;
        } else {
            m_position = m_size;
        }
    } else {
        m_position = static_cast<int>(target);
    }
    return m_position;
}

int MemoryStream::Read(void* buffer, int count, bool advance)
{
    if (count < 1)
        return 0;
    // Near the end fewer bytes than asked are returned; with advance false the read leaves the
    // position where it was, as a peek.
    count = std::min(count, m_size - m_position);
    MemCopy(buffer, m_data + m_position, static_cast<std::size_t>(count));
    if (advance)
        m_position += count;
    return count;
}

bool MemoryStream::ReadByte(std::uint8_t& out)
{
    if (m_position >= m_size)
        return false;
    out = m_data[m_position++];
    return true;
}

bool MemoryStream::PeekByte(std::uint8_t& out)
{
    if (m_position >= m_size)
        return false;
    out = m_data[m_position];
    return true;
}

void MemoryStream::WriteBeyondCapacity(const void* buffer, int count)
{
    Write(buffer, count);
}

inline void MemoryStream::PrepareWrite(int count)
{
    // The end is computed in 64 bits so that position plus count can be checked against INT_MAX
    // without overflow.
    const std::int64_t end = static_cast<std::int64_t>(m_position) + count;
    // Overwriting inside the current size needs no change to size or capacity.
    if (end <= m_size)
        return;
    // Appending within the capacity is the common case of writers.
    if (end <= m_capacity && (m_flags & AutoResize)) {
        m_size = static_cast<int>(end);
        return;
    }
    if (!(m_flags & AutoResize) || end > INT_MAX)
        Panic(kSourceFile, kWriteEndLine,
              "Failed to write data to MemoryStream: end of stream reached, and auto resize is not allowed");
    // Grow is asked not to zero, because the write fills the new bytes.
    if (end > m_capacity)
        Grow(static_cast<int>(end), 0);
    m_size = static_cast<int>(end);
}

void MemoryStream::Write(const void* buffer, int count)
{
    if (count < 1)
        return;
    // The size is extended before the copy, and the position moves only after it.
    PrepareWrite(count);
    CopyBytes(m_data + m_position, buffer, count);
    m_position += count;
}

void MemoryStream::WriteByte(std::uint8_t byte)
{
    PrepareWrite(1);
    m_data[m_position++] = byte;
}

Stream::ReadWindow MemoryStream::GetReadWindow()
{
    return {m_data + m_position, m_size - m_position, true};
}

} // namespace Vell
