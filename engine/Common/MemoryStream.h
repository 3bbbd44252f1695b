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

    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    int GetFlags() const { return m_flags; }

private:
    void Grow(int required, int zeroUpTo);
    void Reallocate(int capacity);
    void PrepareWrite(int count);

    int m_flags;
    std::uint8_t* m_data = nullptr;
    int m_capacity = 0;
    int m_size = 0;
    int m_position = 0;
};

} // namespace Vell
