/*
 * Implements the Stream operations that have defaults in terms of the pure virtual ones, so a
 * derived stream needs only size, position, Seek, Read and Write and may override the rest. Both
 * CopyFrom forms move bytes through a heap buffer in chunks of kCopyChunk. They treat a short read
 * as fatal through Panic and put the source back at its starting position.
 */
#include "Stream.h"

#include "Diagnostics.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Stream";
constexpr int kCopyFailedLine = 96;
constexpr int kStdCopyFailedLine = 141;

// Copies move this many bytes at a time.
constexpr int kCopyChunk = 32768;

} // namespace

Stream::~Stream() = default;

bool Stream::IsEof()
{
    return GetPosition() >= GetSize();
}

bool Stream::ReadByte(std::uint8_t& out)
{
    return Read(&out, 1, true) == 1;
}

bool Stream::PeekByte(std::uint8_t& out)
{
    return Read(&out, 1, false) == 1;
}

std::uint8_t Stream::ReadByte()
{
    std::uint8_t byte = 0;
    // A stored 0xFF byte reads the same as the end; callers that must tell them apart use the bool
    // form.
    return ReadByte(byte) ? byte : 0xFF;
}

std::uint8_t Stream::PeekByte()
{
    std::uint8_t byte = 0;
    return PeekByte(byte) ? byte : 0xFF;
}

void Stream::WriteByte(std::uint8_t byte)
{
    Write(&byte, 1);
}

void Stream::Flush()
{
}

Stream::ReadWindow Stream::GetReadWindow()
{
    return {};
}

int Stream::CopyFrom(Stream& source, int count, bool rewind)
{
    const int start = source.GetPosition();
    const int available = source.GetSize() - start;
    // A source of size 100 at position 30, with count 1000, copies 70 bytes, seeks the source back
    // to 30 and returns 30; a count of 0 copies nothing and returns the 70 available.
    count = std::min(count, available);
    int result = available;
    if (count > 0) {
        // Sized to the smaller of count and the chunk, so a short copy allocates only what it
        // needs.
        std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[std::min(count, kCopyChunk)]);
        for (int remaining = count; remaining > 0;) {
            const int size = std::min(remaining, kCopyChunk);
            if (source.Read(chunk.get(), size, true) != size)
                Panic(kSourceFile, kCopyFailedLine, "Failed to copy data from stream");
            Write(chunk.get(), size);
            remaining -= size;
        }
        result = source.Seek(start, Begin);
    }
    if (rewind)
        return Seek(0, Begin);
    return result;
}

int Stream::CopyFrom(std::istream& source, int count, bool rewind)
{
    auto fail = [] { Panic(kSourceFile, kStdCopyFailedLine, "Failed to copy data from stream"); };
    // The available bytes come from seeking to the end and back; any failure of tellg, seekg or
    // read is fatal.
    const std::streamoff start = source.tellg();
    if (start < 0)
        fail();
    if (!source.seekg(0, std::ios::end))
        fail();
    const std::streamoff end = source.tellg();
    if (end < 0)
        fail();
    if (!source.seekg(start, std::ios::beg))
        fail();
    const std::streamoff available = end - start;
    count = static_cast<int>(std::min<std::streamoff>(count, available));
    int result = static_cast<int>(available);
    if (count > 0) {
        std::unique_ptr<char[]> chunk(new char[std::min(count, kCopyChunk)]);
        for (int remaining = count; remaining > 0;) {
            const int size = std::min(remaining, kCopyChunk);
            if (!source.read(chunk.get(), size))
                fail();
            Write(chunk.get(), size);
            remaining -= size;
        }
        if (!source.seekg(start, std::ios::beg))
            fail();
        result = static_cast<int>(start);
    }
    if (rewind)
        return Seek(0, Begin);
    return result;
}

void Stream::WriteString(const char* text)
{
    if (text)
        Write(text, static_cast<int>(std::strlen(text)));
}

void Stream::WriteString(const std::string& text)
{
    Write(text.data(), static_cast<int>(text.size()));
}

} // namespace Vell
