// Vell::FileStream: a buffered stream over a file opened through the bundle system.
//
// Reads are served from a buffer (4 KiB; 16 KiB for a stream opened to write only) that is
// refilled or topped up from the file; small writes collect in it until Flush; requests of at
// least the buffer's size go straight to the file. Files of 2 GiB and more are refused.
//
// Every failure is fatal: the panic names the failure, the path and the file system's last
// error text. Under a Vell::ReadGuard the panic is thrown instead; the stream still owns its file
// then and closes it when it is destroyed, also when its construction is what failed.
//
// One thread at a time.
#pragma once

#include "Stream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vell {

struct FileHandle;

class FileStream : public Stream {
public:
    // mode: the OpenMode bits (5 to read; write modes to write).
    FileStream(const std::string& path, int mode);
    // Flushes, then closes the file.
    ~FileStream() override;

    // The larger of the file's size and the end of the buffered bytes.
    int GetSize() override;
    // Fatal for a stream opened without Write.
    void SetSize(int size) override;
    int GetPosition() override { return m_position; }
    bool IsEof() override;
    // Beyond the file's end a writable stream extends the file with zeros; a read-only one
    // stops at the end.
    int Seek(int offset, int origin) override;
    int Read(void* buffer, int count, bool advance) override;
    using Stream::PeekByte;
    using Stream::ReadByte;
    bool ReadByte(std::uint8_t& out) override;
    bool PeekByte(std::uint8_t& out) override;
    void Write(const void* buffer, int count) override;
    void WriteByte(std::uint8_t byte) override;
    void Flush() override;
    // The buffered bytes from the position on.
    ReadWindow GetReadWindow() override;

    // Resizes the buffer: 512 bytes at least, 32768 at most, otherwise size rounded down to a
    // multiple of 512. A smaller buffer is flushed and emptied first.
    virtual void SetBufferSize(int size);

    const std::string& GetPath() const { return m_path; }
    int GetBufferSize() const { return m_capacity; }

private:
    struct HandleCloser {
        void operator()(FileHandle* handle) const;
    };
    struct BufferFreer {
        void operator()(std::uint8_t* buffer) const;
    };

    [[noreturn]] void Fail(int line, const char* failure) const;
    bool IsWritable() const;
    // The file's size as the handle knows it.
    std::int64_t FileSize() const;
    // Moves the file's position to offset unless it is there already.
    void SyncFilePosition(std::int64_t offset);
    // Reads into the buffer's tail what follows the buffered bytes in the file, if anything does.
    void TopUp();
    // Refills the whole buffer from the file at the position; returns the bytes read.
    int Refill();
    // The position's offset in the buffer when the buffer holds data and the position lies in
    // [start, start + fill]; -1 otherwise.
    std::int64_t OffsetInBuffer() const;

    std::string m_path;
    // Declared before the buffer: the buffer is freed before the file is closed.
    std::unique_ptr<FileHandle, HandleCloser> m_handle;
    int m_position = 0;
    int m_capacity = 0;
    std::unique_ptr<std::uint8_t, BufferFreer> m_buffer;
    int m_bufferStart = 0;
    int m_bufferFill = 0;
    bool m_dirty = false;
};

} // namespace Vell
