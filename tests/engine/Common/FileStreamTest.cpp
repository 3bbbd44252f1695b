/*
 * Exercises the buffered FileStream over files in the shared bundle root, each test in its own
 * directory. Readers and writers behave differently: a reader clamps seeks to the file size, while
 * a writer extends the file with zeros. A writer also holds small writes in its buffer until Flush
 * or destruction, whereas writes larger than the buffer go straight to the file. Fatal reports are
 * caught through FailureOf and their messages are compared exactly. NobodyHasItOpen confirms that
 * a failed or unwound stream released its handle. A final randomized run checks every operation
 * against a plain string that applies the same changes.
 */
#include "FileStream.h"

#include "FileSystem.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using FileTest::FailureOf;
using namespace Vell::OpenMode;

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override { FileTest::fs::create_directories(m_root / m_dir); }
    void TearDown() override { FileTest::fs::remove_all(m_root / m_dir); }

    // The bundle path of a file of this test.
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    void Put(const std::string& name, const std::string& contents) const { m_root.Put(Path(name), contents); }
    std::string Get(const std::string& name) const { return m_root.Get(Path(name)); }

    // Whether the file can be opened without sharing, that is whether no handle is left on it.
    bool NobodyHasItOpen(const std::string& name) const
    {
        Vell::BundleSystem* bundles = Vell::BundleSystem::Instance();
        // Write without any share flag cannot be granted while another handle is open, so a null
        // handle means the file is still held.
        Vell::FileHandle* file = bundles->OpenFile(Path(name), Write);
        bundles->CloseFile(file);
        return file != nullptr;
    }

    const FileTest::TempDir& m_root = FileTest::SharedBundleRoot();
    const std::string m_dir = FileTest::TestDirectory();
};

TEST_F(FileStreamTest, AReaderStopsAtTheEnd)
{
    Put("ten.bin", "0123456789");
    // The stream is opened read-only with read sharing.
    Vell::FileStream stream(Path("ten.bin"), Read | ShareRead);
    EXPECT_EQ(stream.GetSize(), 10);
    // A read-only stream gets a 4096-byte buffer.
    EXPECT_EQ(stream.GetBufferSize(), 4096);
    // A reader cannot move past the end: asking for 100 lands on the size, 10.
    EXPECT_EQ(stream.Seek(100, Vell::Stream::Begin), 10);
    // ReadByte at the end returns 0xFF rather than a byte of the file.
    EXPECT_EQ(stream.ReadByte(), 0xFF);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.Seek(-4, Vell::Stream::End), 6);
    EXPECT_EQ(stream.PeekByte(), '6');
    char text[8] = {};
    // Only 4 of the 8 requested bytes remain after position 6, so the count returned is 4.
    EXPECT_EQ(stream.Read(text, 8, true), 4);
    EXPECT_STREQ(text, "6789");
    // A seek before the start is clamped to 0.
    EXPECT_EQ(stream.Seek(-100, Vell::Stream::Current), 0);
}

TEST_F(FileStreamTest, AWriterSeekExtendsTheFileWithZeros)
{
    Put("ten.bin", "0123456789");
    {
        Vell::FileStream stream(Path("ten.bin"), Write);
        // A writer gets a larger, 16384-byte buffer.
        EXPECT_EQ(stream.GetBufferSize(), 16384);
        EXPECT_EQ(stream.Seek(100, Vell::Stream::Begin), 100);
        // Seeking to 100 grows the size at once, and closing the stream fills the 90 new bytes
        // with zeros.
        EXPECT_EQ(stream.GetSize(), 100);
    }
    EXPECT_EQ(Get("ten.bin"), "0123456789" + std::string(90, '\0'));
}

TEST_F(FileStreamTest, LargeWritesGoStraightToTheFileSmallOnesWait)
{
    const std::string large(20000, 'L');
    {
        Vell::FileStream stream(Path("out.bin"), Truncate | Write);
        // 20000 bytes exceed the 16384-byte buffer, so they reach the file before the next line
        // reads it.
        stream.Write(large.data(), static_cast<int>(large.size()));
        EXPECT_EQ(Get("out.bin"), large);
        const std::string small(100, 's');
        stream.Write(small.data(), 100);
        stream.Write(small.data(), 100);
        // The two 100-byte writes sit in the buffer: the file is unchanged, yet GetSize already
        // counts them (20200).
        EXPECT_EQ(Get("out.bin").size(), 20000u);
        EXPECT_EQ(stream.GetSize(), 20200);
        stream.Flush();
        EXPECT_EQ(Get("out.bin"), large + std::string(200, 's'));
        stream.WriteByte('!');
        stream.WriteString("end");
    }
    // The destructor flushed the byte and string written after the last Flush.
    EXPECT_EQ(Get("out.bin"), large + std::string(200, 's') + "!end");
}

TEST_F(FileStreamTest, SetSizeCutsOrGrowsAWritableFile)
{
    Put("f.bin", "0123456789");
    {
        Vell::FileStream stream(Path("f.bin"), Read | Write);
        stream.Seek(8, Vell::Stream::Begin);
        // Cutting the file below the position pulls the position back to the new end, 4.
        stream.SetSize(4);
        EXPECT_EQ(stream.GetPosition(), 4);
        EXPECT_EQ(stream.GetSize(), 4);
        stream.SetSize(6);
        EXPECT_EQ(stream.GetSize(), 6);
        // A negative size is treated as 0.
        stream.SetSize(-3);
        EXPECT_EQ(stream.GetSize(), 0);
        stream.WriteString("abc");
        // "abc" is still buffered when the size is cut to 2, yet the file ends as "ab", so the
        // buffered bytes are cut as well.
        stream.SetSize(2);
    }
    EXPECT_EQ(Get("f.bin"), "ab");

    Put("r.bin", "xyz");
    const std::string failure = FailureOf([&] {
        Vell::FileStream stream(Path("r.bin"), Read | ShareRead);
        stream.SetSize(0);
    });
    // The message ends with the file system's last-error text, which is "No errors" because
    // nothing failed below the stream.
    EXPECT_EQ(failure, "Vell::FileStream.SetSize(): failed to set FileStream size because it was created only for "
                       "reading (\"" + Path("r.bin") + "\"). No errors");
    // The refusal leaves the read-only file untouched.
    EXPECT_EQ(Get("r.bin"), "xyz");
}

TEST_F(FileStreamTest, AMissingFileIsReportedAsNotFound)
{
    // An earlier failure's text must not be what the report shows.
    Vell::FileSystem::Instance()->SetLastError(Vell::FileError::AccessDenied);
    EXPECT_EQ(FailureOf([&] { Vell::FileStream stream(Path("none.txt"), Read | ShareRead); }),
              "Failed to create file stream (\"" + Path("none.txt") + "\"). File or directory not found");
}

TEST_F(FileStreamTest, MisuseIsAFatalAssertion)
{
    Put("f.bin", "abc");
    Vell::FileStream reader(Path("f.bin"), Read | ShareRead);
    std::uint8_t byte = 'x';
    EXPECT_EQ(FailureOf([&] { reader.Write(&byte, 1); }),
              "Vell::FileStream.Write(): Trying to write data to read-only stream");
    EXPECT_EQ(FailureOf([&] { reader.WriteByte(byte); }),
              "Vell::FileStream.WriteByte(): Trying to write data to read-only stream");
    EXPECT_EQ(FailureOf([&] { reader.Read(nullptr, 1, true); }), "Vell::FileStream.Read(): buffer is NULL");
    // A zero-length read returns 0 and does not raise the assertion.
    EXPECT_EQ(reader.Read(&byte, 0, true), 0);

    Vell::FileStream writer(Path("w.bin"), Truncate | Write);
    EXPECT_EQ(FailureOf([&] { writer.Write(nullptr, 1); }), "Vell::FileStream.Write(): buffer is NULL");
    writer.WriteByte('x');
    // The writer has 1 buffered byte, so INT_MAX from the end exceeds the 2 GiB limit.
    EXPECT_EQ(FailureOf([&] { writer.Seek(INT_MAX, Vell::Stream::End); }).rfind("FileStream does not support files over 2Gb (\"", 0),
              0u);
}

TEST_F(FileStreamTest, AGuardedFailureLeavesNoFileOpen)
{
    // A file of 2 GiB (sparse): the stream refuses it after opening it.
    const std::string huge = m_root / Path("huge.bin");
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // 0x80000000 is 2^31 bytes, one more than INT_MAX, made sparse by ftruncate so no disk space
    // is used.
    ASSERT_EQ(::ftruncate(fd, 0x80000000LL), 0);
    ::close(fd);
    EXPECT_EQ(FailureOf([&] { Vell::FileStream stream(Path("huge.bin"), Read | ShareRead); }),
              "Failed to create file stream: files over 2Gb are not supported (\"" + Path("huge.bin") +
                  "\"). No errors");
    // The size check comes after the open, so this shows that the handle was closed on that path.
    EXPECT_TRUE(NobodyHasItOpen("huge.bin"));

    // A failure in use: the stream unwinds and closes its file.
    Put("small.bin", "0123456789");
    EXPECT_NE(FailureOf([&] {
                  Vell::FileStream stream(Path("small.bin"), Read | ShareRead);
                  stream.Seek(5, Vell::Stream::Begin);
                  // 5 + INT_MAX overflows the int position, which raises a fatal report while the
                  // stream is open.
                  stream.Seek(INT_MAX, Vell::Stream::Current);
              }),
              "");
    EXPECT_TRUE(NobodyHasItOpen("small.bin"));

    // A writer whose buffer still holds bytes when it is unwound writes them on the way.
    EXPECT_NE(FailureOf([&] {
                  Vell::FileStream stream(Path("written.bin"), Truncate | Write);
                  stream.WriteString("kept");
                  stream.Seek(INT_MAX, Vell::Stream::End);
              }),
              "");
    EXPECT_TRUE(NobodyHasItOpen("written.bin"));
    // The 4 buffered bytes were flushed during unwinding, before the handle was closed.
    EXPECT_EQ(Get("written.bin"), "kept");
}

TEST_F(FileStreamTest, BytesWrittenPastTheBufferDoNotLeaveAStaleCopyInIt)
{
    Put("f.bin", std::string(10000, 'a'));
    Vell::FileStream stream(Path("f.bin"), Read | Write);
    char text[100];
    // The Read|Write stream buffers a full 4096-byte block, as the comment notes.
    ASSERT_EQ(stream.Read(text, 100, true), 100); // the buffer now holds the first 4096 bytes
    stream.Seek(0, Vell::Stream::Begin);
    const std::string replacement(5000, 'b'); // larger than the buffer: straight to the file
    stream.Write(replacement.data(), static_cast<int>(replacement.size()));
    stream.Seek(0, Vell::Stream::Begin);
    ASSERT_EQ(stream.Read(text, 100, true), 100);
    // Reading 'b' shows that the large write refreshed or dropped the buffered 'a' copy.
    EXPECT_EQ(std::string(text, 100), std::string(100, 'b'));
}

TEST_F(FileStreamTest, SetBufferSizeRoundsAndKeepsTheData)
{
    Put("f.bin", "");
    Vell::FileStream stream(Path("f.bin"), Read | Write);
    stream.WriteString("before");
    // Sizes are rounded down to a multiple of 512 and held between 512 and 32768, e.g. 5000 gives
    // 9 × 512 = 4608 and 40000 gives 32768.
    const std::pair<int, int> sizes[] = {{100, 512}, {600, 512}, {5000, 4608}, {40000, 32768}, {20000, 19968}, {4096, 4096}};
    for (const auto& [asked, given] : sizes) {
        stream.SetBufferSize(asked);
        EXPECT_EQ(stream.GetBufferSize(), given) << asked;
    }
    stream.WriteString("-after");
    stream.Seek(0, Vell::Stream::Begin);
    char text[13] = {};
    EXPECT_EQ(stream.Read(text, 12, true), 12);
    // The buffered "before" survives every resize and joins "-after" in order.
    EXPECT_STREQ(text, "before-after");
}

TEST_F(FileStreamTest, MixedOperationsAgreeWithAPlainModel)
{
    // Reads, writes, peeks, seeks and size changes of every length against a string that does
    // the same; at the end the file must hold exactly the model.
    std::string model(6000, '\0');
    for (std::size_t i = 0; i < model.size(); ++i)
        model[i] = static_cast<char>('A' + i % 26);
    Put("model.bin", model);
    // A fixed seed keeps the sequence of operations the same on every run.
    std::mt19937 random(20240611);
    // Returns a value in [0, limit).
    auto below = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    {
        Vell::FileStream stream(Path("model.bin"), Read | Write);
        int position = 0;
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE(step);
            const int size = static_cast<int>(model.size());
            // Seven cases: a seek (1 in 7), writes and reads (2 in 7 each), a single-byte read,
            // and a size or buffer change.
            switch (below(7)) {
            case 0: {
                position = std::min(below(size + 3000), INT_MAX);
                // A writer that seeks past the end extends the file with zeros, so the model grows
                // the same way.
                if (position > size)
                    model.resize(static_cast<std::size_t>(position), '\0');
                ASSERT_EQ(stream.Seek(position, Vell::Stream::Begin), position);
                break;
            }
            case 1:
            case 2: {
                // A quarter of the writes are 3000 to 20999 bytes, some of them larger than any
                // buffer size (at most 32768), which forces the direct-write path.
                const int count = below(4) == 0 ? 3000 + below(18000) : 1 + below(200);
                std::string bytes(static_cast<std::size_t>(count), '\0');
                for (char& c : bytes)
                    c = static_cast<char>('a' + below(26));
                stream.Write(bytes.data(), count);
                // A write past the end grows the model before the bytes are copied in.
                if (position + count > static_cast<int>(model.size()))
                    model.resize(static_cast<std::size_t>(position + count));
                model.replace(static_cast<std::size_t>(position), bytes.size(), bytes);
                position += count;
                break;
            }
            case 3:
            case 4: {
                const int count = below(3) == 0 ? 4000 + below(9000) : 1 + below(300);
                // A quarter of the reads do not advance and act as peeks.
                const bool advance = below(4) != 0;
                std::string bytes(static_cast<std::size_t>(count), '\0');
                const int read = stream.Read(bytes.data(), count, advance);
                // The position never exceeds the size, because seeks extend the file, so size -
                // position is never negative.
                const int expected = std::min(count, size - position);
                ASSERT_EQ(read, expected);
                ASSERT_EQ(bytes.substr(0, static_cast<std::size_t>(read)),
                          model.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(read)));
                if (advance)
                    position += read;
                break;
            }
            case 5: {
                std::uint8_t byte = 0;
                const bool got = stream.ReadByte(byte);
                // ReadByte(byte) reports whether a byte was left to read.
                ASSERT_EQ(got, position < size);
                if (got) {
                    ASSERT_EQ(static_cast<char>(byte), model[static_cast<std::size_t>(position++)]);
                }
                break;
            }
            default:
                if (below(4) == 0) {
                    const int newSize = below(size + 2000);
                    stream.SetSize(newSize);
                    model.resize(static_cast<std::size_t>(newSize), '\0');
                    // Cutting the file below the position moves the position back to the new end.
                    position = std::min(position, newSize);
                } else {
                    // Values below 512 or above 32768 are allowed here, so rounding and clamping
                    // are exercised mid-stream.
                    stream.SetBufferSize(below(40000));
                }
                break;
            }
            ASSERT_EQ(stream.GetPosition(), position);
            ASSERT_EQ(stream.GetSize(), static_cast<int>(model.size()));
            // The stream is at its end exactly when the position reaches the size, not only after
            // a failed read.
            ASSERT_EQ(stream.IsEof(), position >= static_cast<int>(model.size()));
        }
    }
    // The stream was destroyed when its scope closed, so every buffered byte is on disk before the
    // file is compared.
    EXPECT_TRUE(Get("model.bin") == model);
}

} // namespace
