// Vell::MemoryStream: a growable byte stream in engine memory.
//
// Used for saving levels (the caller writes GetData()/GetSize() to a file in one call) and for
// the in-memory binary archive of copy and paste. 0 <= position <= size <= capacity always.
#pragma once

#include "Stream.h"

#include <cstdint>

namespace Vell {

class MemoryStream : public Stream {
public:
    enum Flags {
        AutoResize = 1,   // writes and seeks past the end grow the stream
        ZeroOnCreate = 2, // the sized constructor zeroes the initial bytes
        ZeroOnGrow = 4,   // bytes that become part of the stream by growing are zeroed
    };

    // A stream holding a copy of size bytes; capacity = size.
    MemoryStream(const void* copyFrom, int size, int flags);
    // A stream of size bytes with at least 512 spare bytes, in whole KiB.
    explicit MemoryStream(int size = 0, int flags = AutoResize);
    ~MemoryStream() override;

    using Stream::PeekByte;
    using Stream::ReadByte;

    int GetSize() override { return m_size; }
    void SetSize(int size) override;
    int GetPosition() override { return m_position; }
    bool IsEof() override { return m_position == m_size; }
    int Seek(int offset, int origin) override;
    int Read(void* buffer, int count, bool advance) override;
    bool ReadByte(std::uint8_t& out) override;
    bool PeekByte(std::uint8_t& out) override;
    void Write(const void* buffer, int count) override;
    void WriteByte(std::uint8_t byte) override;
    void Flush() override {}
    ReadWindow GetReadWindow() override;

    // As Write, for the short pieces of text writers: inline while the bytes fit the capacity.
    void WriteShort(const void* buffer, int count)
    {
        if (count < 1 || count > 16 || count > m_capacity - m_position ||
            (m_position + count > m_size && !(m_flags & AutoResize))) {
            WriteBeyondCapacity(buffer, count);
            return;
        }
        // Two overlapping word copies in place of a call.
        const auto* from = static_cast<const std::uint8_t*>(buffer);
        std::uint8_t* to = m_data + m_position;
        if (count >= 8) {
            std::uint64_t head, tail;
            __builtin_memcpy(&head, from, 8);
            __builtin_memcpy(&tail, from + count - 8, 8);
            __builtin_memcpy(to, &head, 8);
            __builtin_memcpy(to + count - 8, &tail, 8);
        } else if (count >= 4) {
            std::uint32_t head, tail;
            __builtin_memcpy(&head, from, 4);
            __builtin_memcpy(&tail, from + count - 4, 4);
            __builtin_memcpy(to, &head, 4);
            __builtin_memcpy(to + count - 4, &tail, 4);
        } else {
            for (int i = 0; i < count; ++i)
                to[i] = from[i];
        }
        m_position += count;
        if (m_position > m_size)
            m_size = m_position;
    }

    // For text writers that format in place: room for up to count bytes at the position, to be
    // taken with CommitWritten; null where a write of count bytes would not fit the capacity (or
    // the size, without AutoResize), and the caller uses Write instead.
    std::uint8_t* GetWriteRoom(int count)
    {
        const int room = (m_flags & AutoResize) ? m_capacity - m_position : m_size - m_position;
        return count <= room ? m_data + m_position : nullptr;
    }
    // The first count bytes of the room given by GetWriteRoom are now written.
    void CommitWritten(int count)
    {
        m_position += count;
        if (m_position > m_size)
            m_size = m_position;
    }

    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    int GetFlags() const { return m_flags; }

private:
    void Grow(int required, int zeroUpTo);
    void Reallocate(int capacity);
    void PrepareWrite(int count);
    // WriteShort's way out: the full Write.
    [[gnu::noinline]] void WriteBeyondCapacity(const void* buffer, int count);

    int m_flags;
    std::uint8_t* m_data = nullptr;
    int m_capacity = 0;
    int m_size = 0;
    int m_position = 0;
};

} // namespace Vell
