/*
 * Tests MemoryStream's capacity rules for sized, copied and auto-resizing streams, along with its
 * reads, seeks, resizing, write room for in-place formatting and read window, plus the Stream
 * helpers CopyFrom and WriteString. Each test builds its own streams, so no state carries between
 * tests. The fatal-write case runs under a ReadGuard, which turns the fatal error into a caught
 * ReadError whose message the test checks.
 */
#include "MemoryStream.h"

#include "ReadGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vell::MemoryStream;

TEST(MemoryStream, SizedStreamsKeepAtLeastHalfAKibibyteSpare)
{
    // A 1-byte stream gets 1024 bytes of capacity (1023 spare) and a 600-byte stream gets 2048
    // (1448 spare), so at least 512 spare bytes remain in both cases.
    MemoryStream one(1, 0);
    EXPECT_EQ(one.GetCapacity(), 1024);
    EXPECT_EQ(one.GetSize(), 1);

    MemoryStream zeroed(600, MemoryStream::ZeroOnCreate);
    EXPECT_EQ(zeroed.GetCapacity(), 2048);
    EXPECT_EQ(std::vector<std::uint8_t>(zeroed.GetData(), zeroed.GetData() + 600), std::vector<std::uint8_t>(600, 0));

    // A zero size allocates no buffer, and the stream starts at its end.
    MemoryStream empty(0, 0);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_TRUE(empty.IsEof());
}

TEST(MemoryStream, CopyConstructorHoldsExactlyTheBytes)
{
    // Copying from a buffer gives a capacity of exactly the byte count, 6 here, with no spare
    // room.
    MemoryStream stream("abcdef", 6, 0);
    EXPECT_EQ(stream.GetCapacity(), 6);
    char buffer[8] = {};
    // The last argument decides whether the position advances, so a read with false leaves the
    // position at 0.
    EXPECT_EQ(stream.Read(buffer, 4, false), 4);
    EXPECT_EQ(stream.GetPosition(), 0);
    // A request for 100 bytes is cut to the 6 that remain, and the count returned is 6.
    EXPECT_EQ(stream.Read(buffer, 100, true), 6);
    EXPECT_EQ(std::string(buffer), "abcdef");
    EXPECT_TRUE(stream.IsEof());
    // At the end, ReadByte and PeekByte both give 0xFF rather than failing.
    EXPECT_EQ(stream.ReadByte(), 0xFF);
    EXPECT_EQ(stream.PeekByte(), 0xFF);
}

TEST(MemoryStream, AutoResizeGrowsByDoublingThenByMebibytes)
{
    MemoryStream stream(0, MemoryStream::AutoResize);
    std::vector<int> capacities;
    const std::vector<char> block(4096, 'x');
    while (stream.GetSize() < 3 * 1048576) {
        stream.Write(block.data(), static_cast<int>(block.size()));
        if (capacities.empty() || capacities.back() != stream.GetCapacity())
            capacities.push_back(stream.GetCapacity());
    }
    // The first write asks for 4096 bytes, more than the first candidate of 1024.
    const std::vector<int> expected = {4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288, 1048576, 2097152, 3145728};
    // Capacity doubles from 4096 up to 2 MiB, but the last step goes from 2 MiB to 3 MiB, one
    // mebibyte, where doubling would have given 4 MiB.
    EXPECT_EQ(capacities, expected);

    // A single-byte first write gets the first candidate capacity, 1024.
    MemoryStream small(0, MemoryStream::AutoResize);
    small.WriteByte(1);
    EXPECT_EQ(small.GetCapacity(), 1024);
}

// Test that growing keeps every byte written so far, also across the steps of a mebibyte, and
// that the stream's block stays where it is while the heap has room behind it.
TEST(MemoryStream, GrowingKeepsTheContentsAndGrowsInPlaceWhenItCan)
{
    MemoryStream stream(0, MemoryStream::AutoResize);
    std::vector<char> piece(1000);
    // Piece i is filled with byte i, so the byte at offset at must equal at / 1000 truncated to 8
    // bits, for example 1994 reads 1.
    for (int i = 0; stream.GetSize() < 3 * 1048576; ++i) {
        for (char& c : piece)
            c = static_cast<char>(i);
        stream.Write(piece.data(), static_cast<int>(piece.size()));
    }
    // A stride of 997 lands at a different offset inside each piece, so the samples cover both
    // ends of pieces and the mebibyte growth steps.
    for (int at = 0; at < stream.GetSize(); at += 997)
        ASSERT_EQ(stream.GetData()[at], static_cast<std::uint8_t>(at / 1000)) << at;

    // A block just made at the end of its pool can take the heap's untouched tail.
    MemoryStream big(4 * 1048576, MemoryStream::AutoResize);
    const std::uint8_t* before = big.GetData();
    // Seeking 1 MiB past the end of a 4 MiB auto-resizing stream grows it, and an unchanged data
    // pointer shows that the block grew in place.
    big.Seek(0, Vell::Stream::End);
    big.Seek(1048576, Vell::Stream::Current);
    EXPECT_EQ(big.GetData(), before);
}

// Test that text writers get room to format in place only where a write would fit without
// growing, and that what they commit becomes part of the stream.
TEST(MemoryStream, WriteRoomIsGivenOnlyWithinTheCapacity)
{
    MemoryStream growing(0, MemoryStream::AutoResize);
    // A fresh auto-resizing stream has no buffer yet, so it gives no room at all.
    EXPECT_EQ(growing.GetWriteRoom(1), nullptr);
    growing.WriteShort("ab", 2);
    std::uint8_t* room = growing.GetWriteRoom(72);
    ASSERT_NE(room, nullptr);
    room[0] = 'c';
    growing.CommitWritten(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(growing.GetData()), 3), "abc");
    // At position 3, a request for the whole capacity would run past it, so it is refused instead
    // of triggering growth.
    EXPECT_EQ(growing.GetWriteRoom(growing.GetCapacity()), nullptr);

    MemoryStream fixed("abcd", 4, 0);
    fixed.Seek(2, Vell::Stream::Begin);
    // With capacity 4 and position 2, 2 bytes fit and 3 do not.
    EXPECT_NE(fixed.GetWriteRoom(2), nullptr);
    EXPECT_EQ(fixed.GetWriteRoom(3), nullptr);
    fixed.WriteShort("XY", 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fixed.GetData()), 4), "abXY");
}

TEST(MemoryStream, SeekPastTheEndGrowsOnlyWithAutoResize)
{
    MemoryStream fixed("abc", 3, 0);
    // Without AutoResize, seeks are clamped to the range 0 to size: 100 becomes 3 and -100 becomes
    // 0.
    EXPECT_EQ(fixed.Seek(100, Vell::Stream::Begin), 3);
    EXPECT_EQ(fixed.Seek(-100, Vell::Stream::Current), 0);

    MemoryStream growing(0, MemoryStream::AutoResize | MemoryStream::ZeroOnGrow);
    growing.WriteByte(7);
    // Seeking 10 past the end of a 1-byte stream grows it to 11 bytes, and ZeroOnGrow zeroes the
    // gap from byte 1 to byte 10.
    EXPECT_EQ(growing.Seek(10, Vell::Stream::End), 11);
    EXPECT_EQ(growing.GetSize(), 11);
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(growing.GetData()[i], 0) << i;
}

TEST(MemoryStream, SetSizeReallocatesExactlyAndClampsThePosition)
{
    MemoryStream stream(100, MemoryStream::AutoResize);
    stream.Seek(80, Vell::Stream::Begin);
    // SetSize reallocates to exactly 10 bytes and pulls position 80 back to the new end.
    stream.SetSize(10);
    EXPECT_EQ(stream.GetCapacity(), 10);
    EXPECT_EQ(stream.GetPosition(), 10);
    stream.SetSize(0);
    EXPECT_EQ(stream.GetData(), nullptr);
}

TEST(MemoryStream, WritingPastTheEndWithoutAutoResizeIsFatal)
{
    // If Write does not throw, the lambda yields "<no error>", so a missing failure shows up as a
    // mismatched message.
    const std::string message = [] {
        Vell::ReadGuard guard;
        try {
            MemoryStream stream("ab", 2, 0);
            stream.Seek(1, Vell::Stream::Begin);
            // The 3-byte write at position 1 needs 4 bytes of a 2-byte stream that has no
            // AutoResize.
            stream.Write("xyz", 3);
        } catch (const Vell::ReadError& error) {
            return error.Message();
        }
        return std::string("<no error>");
    }();
    EXPECT_EQ(message, "Failed to write data to MemoryStream: end of stream reached, and auto resize is not allowed");
}

TEST(MemoryStream, TheReadWindowCoversTheRestOfTheStream)
{
    MemoryStream stream("hello", 5, 0);
    stream.Seek(2, Vell::Stream::Begin);
    // The window starts at the position and counts the 3 remaining bytes, "llo".
    const Vell::Stream::ReadWindow window = stream.GetReadWindow();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(window.data), static_cast<std::size_t>(window.count)), "llo");
    EXPECT_TRUE(window.reachesEnd);
}

TEST(Stream, CopyFromCopiesInChunksAndLeavesTheSourceWhereItWas)
{
    std::vector<std::uint8_t> bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    MemoryStream source(bytes.data(), static_cast<int>(bytes.size()), 0);
    source.Seek(10, Vell::Stream::Begin);
    MemoryStream target(0, MemoryStream::AutoResize);
    // Copying from position 10 with a limit of 1000000 takes the 99990 bytes that remain, returns
    // 10 and leaves the source at position 10.
    EXPECT_EQ(target.CopyFrom(source, 1000000, false), 10);
    EXPECT_EQ(source.GetPosition(), 10);
    ASSERT_EQ(target.GetSize(), 99990);
    EXPECT_TRUE(std::equal(bytes.begin() + 10, bytes.end(), target.GetData()));

    MemoryStream rewound(0, MemoryStream::AutoResize);
    // With rewinding and a limit of 5, the target gets 5 bytes and the call returns 0.
    EXPECT_EQ(rewound.CopyFrom(source, 5, true), 0);
    EXPECT_EQ(rewound.GetSize(), 5);

    // Nothing to copy: the number of bytes the source had available.
    source.Seek(0, Vell::Stream::End);
    EXPECT_EQ(rewound.CopyFrom(source, 5, false), 0);
}

TEST(Stream, WriteStringWritesWithoutTerminator)
{
    MemoryStream stream(0, MemoryStream::AutoResize);
    stream.WriteString("ab");
    // The length comes from the std::string, so the embedded NUL is written and the total is 5
    // bytes, none of them a terminator.
    stream.WriteString(std::string("c\0d", 3));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 5), std::string("abc\0d", 5));
}

} // namespace
