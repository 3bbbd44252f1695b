// Vell::Stream: the engine's byte stream.
//
// Archives, the lexer, texture and movie loaders and attribute files read and write through this
// one interface; Vell::FileStream (a buffered file through the bundle system) and
// Vell::MemoryStream (growable engine memory) implement it. Sizes and positions are signed
// 32-bit. Every failure is fatal: streams never return an error code (under a Vell::ReadGuard
// the failure is thrown as a Vell::ReadError instead).
//
// A derived class that overrides one form of an overloaded operation (ReadByte, PeekByte,
// CopyFrom) must bring the others into scope with `using Stream::ReadByte;` and so on, or they
// are hidden.
//
// The order of the virtual operations is the engine's; the read window comes after all of them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Vell {

class Stream {
public:
    // Seek origins.
    enum Origin { Begin = 0, Current = 1, End = 2 };

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    virtual int GetSize() = 0;
    virtual void SetSize(int size) = 0;
    virtual int GetPosition() = 0;
    // Default: position >= size.
    virtual bool IsEof();
    // Moves to offset from origin (Begin, Current, End); returns the new position.
    virtual int Seek(int offset, int origin) = 0;
    // Copies up to count bytes into buffer; with advance false the position does not move.
    // Returns the number of bytes copied (0 at the end).
    virtual int Read(void* buffer, int count, bool advance) = 0;
    // One byte with advance; false when none was left.
    virtual bool ReadByte(std::uint8_t& out);
    // One byte without advance; false when none is left.
    virtual bool PeekByte(std::uint8_t& out);
    // 0xFF when no byte is left (no token of the engine's text formats accepts 0xFF).
    virtual std::uint8_t ReadByte();
    virtual std::uint8_t PeekByte();
    virtual void Write(const void* buffer, int count) = 0;
    virtual void WriteByte(std::uint8_t byte);
    // Default: nothing.
    virtual void Flush();
    // Copies up to count bytes from the source's position to this stream's position, leaving the
    // source's position where it was. With rewind this stream is then sought to 0 and the result
    // is 0; without, the result is the source's position when bytes were copied, else the number
    // of bytes the source had available.
    virtual int CopyFrom(std::istream& source, int count, bool rewind);
    virtual int CopyFrom(Stream& source, int count, bool rewind);

    // The bytes from the position on that can be looked at without any input or output: a
    // pointer to them and their count, and whether they reach the end of the stream. Readers that
    // scan text (the lexer) use it to avoid a virtual call per byte and then Seek past what they
    // consumed. The window is valid until the next operation on the stream. Default: no window.
    struct ReadWindow {
        const std::uint8_t* data = nullptr;
        int count = 0;
        bool reachesEnd = false;
    };
    virtual ReadWindow GetReadWindow();

    // The characters without terminator, through Write.
    void WriteString(const char* text);
    void WriteString(const std::string& text);
};

} // namespace Vell
