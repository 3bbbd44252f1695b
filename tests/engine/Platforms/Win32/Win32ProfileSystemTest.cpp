/*
 * Tests the Win32 profile storage against real files under a fresh temporary folder, which each
 * test names through the LUMARAY_COMMON_APPDATA environment variable before building the storage.
 * Helpers build the file layout the storage is expected to write: a little-endian CRC-32 of the
 * data, a little-endian length, then the data. Tests compare these bytes with what Save writes, or
 * plant damaged variants for Check and Load to judge. The fixture rebuilds the storage whenever
 * the folder changes and restores the variable afterwards, so later tests in the process see it as
 * before.
 */
#include "Win32ProfileSystem.h"

#include "Application.h"
#include "MemoryStream.h"
#include "ReadGuard.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Vell::MemoryStream;
using Vell::ProfileSystem;

std::string Bytes(std::initializer_list<unsigned> values)
{
    // Each value is truncated to one char, so callers pass 0 to 255.
    std::string bytes;
    for (unsigned value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

std::string Word(std::uint32_t value)
{
    // Little-endian order: 0x11223344 gives the bytes 44 33 22 11.
    return Bytes({value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, value >> 24});
}

// A profile file's bytes: the CRC of data, the length given (the data's own by default), data.
std::string ProfileFile(const std::string& data, std::optional<std::uint32_t> length = std::nullopt)
{
    // The optional length lets a test plant a header that disagrees with its data, e.g.
    // ProfileFile("abcdef", 9) claims 9 bytes where only 6 follow.
    return Word(Vell::Crc32(0, data.data(), data.size())) + Word(length ? *length : static_cast<std::uint32_t>(data.size())) +
           data;
}

std::string Contents(MemoryStream& stream)
{
    return TestSupport::StreamText(stream);
}

struct LogRecorder : Vell::ApplicationListener {
    std::string text;
    // The recorder installs itself as the application's listener and clears it on destruction, so
    // it must not outlive the block that checks its text; lines are appended without separators.
    LogRecorder() { Vell::Application::Instance()->SetListener(this); }
    ~LogRecorder() { Vell::Application::Instance()->SetListener(nullptr); }
    void OnLog(const char* line) override { text += line; }
};

// A profile storage whose common folder is a fresh temporary directory.
class Win32ProfileSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can restore the variable for tests that run later in this process.
        if (const char* old = std::getenv("LUMARAY_COMMON_APPDATA"))
            m_savedFolder = old;
        char pattern[] = "/tmp/profile-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array
        // rather than a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        UseFolder(m_root + "/common");
    }
    void TearDown() override
    {
        // The storage goes first, so it is gone before its folder is removed.
        m_profiles.reset();
        if (m_savedFolder)
            ::setenv("LUMARAY_COMMON_APPDATA", m_savedFolder->c_str(), 1);
        else
            ::unsetenv("LUMARAY_COMMON_APPDATA");
        // The error_code overload does not throw, so a failed cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Builds the storage anew with the common folder at path.
    void UseFolder(const std::string& path)
    {
        ::setenv("LUMARAY_COMMON_APPDATA", path.c_str(), 1);
        // Resetting before emplacing destroys the old storage first, and the new one is built
        // after the variable above is set.
        m_profiles.reset();
        m_profiles.emplace();
    }

    std::string FilePath() const { return m_root + "/common/Company name/VellBox/Profile_1.00.dat"; }

    void PutFile(const std::string& bytes) const
    {
        fs::create_directories(fs::path(FilePath()).parent_path());
        // Writes the bytes exactly as given, so a test can plant files that Save would never
        // produce.
        std::ofstream(FilePath(), std::ios::binary) << bytes;
    }

    std::string GetFile() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Vell::Win32::ProfileSystem& Profiles() { return *m_profiles; }

    std::string m_root;
    std::optional<Vell::Win32::ProfileSystem> m_profiles;
    std::optional<std::string> m_savedFolder;
};

TEST(Crc32, IsTheStandardCrcAndContinuesFromASeed)
{
    EXPECT_EQ(Vell::Crc32(0, "abc", 3), 0x352441C2u);
    // 0xCBF43926 is the standard CRC-32 check value of "123456789"; the next line shows that
    // seeding with the CRC of "ab" and adding "c" equals one pass over "abc".
    EXPECT_EQ(Vell::Crc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Vell::Crc32(Vell::Crc32(0, "ab", 2), "c", 1), 0x352441C2u);
    EXPECT_EQ(Vell::Crc32(0, "", 0), 0u);
}

TEST_F(Win32ProfileSystemTest, SavedProfileLoadsBackPrivateToItsOwner)
{
    EXPECT_TRUE(Profiles().IsAvailable());
    EXPECT_EQ(Profiles().GetFolder(), m_root + "/common/");
    EXPECT_EQ(Profiles().GetPath(), FilePath());

    MemoryStream saved("xyz", 3, MemoryStream::AutoResize);
    EXPECT_EQ(Profiles().Save(saved), ProfileSystem::Success);
    EXPECT_EQ(GetFile(), ProfileFile("xyz"));
    // 11 bytes: 4 of CRC, 4 of length and 3 of data.
    EXPECT_EQ(GetFile().size(), 11u);
    struct stat info;
    ASSERT_EQ(::stat(FilePath().c_str(), &info), 0);
    // Only the owner may read and write the saved file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    MemoryStream loaded("previous contents", 17, MemoryStream::AutoResize);
    // Moving to position 5 shows that Load replaces the whole contents and rewinds to 0 instead of
    // writing at the current position.
    loaded.Seek(5, Vell::Stream::Begin);
    EXPECT_EQ(Profiles().Load(loaded), ProfileSystem::Success);
    EXPECT_EQ(Contents(loaded), "xyz");
    EXPECT_EQ(loaded.GetPosition(), 0);
    EXPECT_EQ(Profiles().Check(), ProfileSystem::Success);
    EXPECT_EQ(Profiles().GetStatus(), ProfileSystem::Success);
}

TEST_F(Win32ProfileSystemTest, SavingOverAnOpenFileMakesItPrivate)
{
    PutFile("old");
    ::chmod(FilePath().c_str(), 0644);
    MemoryStream saved("data", 4, MemoryStream::AutoResize);
    // The file planted with mode 0644 must come out as 0600 after Save writes over it.
    EXPECT_EQ(Profiles().Save(saved), ProfileSystem::Success);
    struct stat info;
    ASSERT_EQ(::stat(FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(GetFile(), ProfileFile("data"));
}

TEST_F(Win32ProfileSystemTest, DamagedFilesAreReportedByCheckAndLoad)
{
    std::string flipped = ProfileFile("abcdef");
    // Byte 10 is the third data byte, after the 8-byte header, so the stored CRC no longer matches
    // the data.
    flipped[10] ^= 0x01;
    struct Case {
        const char* what;
        std::optional<std::string> file;
        int check;
        int load;
    };
    // Check and Load differ on one case: bytes after the data pass Check but make Load report
    // Damaged; a header with no data is Damaged for both.
    const Case cases[] = {
        {"no file", std::nullopt, ProfileSystem::NoProfile, ProfileSystem::NoProfile},
        {"empty", std::string(), ProfileSystem::Damaged, ProfileSystem::Damaged},
        {"header only", ProfileFile(""), ProfileSystem::Damaged, ProfileSystem::Damaged},
        {"a flipped data byte", flipped, ProfileSystem::Damaged, ProfileSystem::Damaged},
        {"data cut short", ProfileFile("abcdef", 9), ProfileSystem::Damaged, ProfileSystem::Damaged},
        {"a length past any file", ProfileFile("abcdef", 0xFFFFFFFF), ProfileSystem::Damaged, ProfileSystem::Damaged},
        {"bytes after the data", ProfileFile("abc") + "!", ProfileSystem::Success, ProfileSystem::Damaged},
        {"one byte of data", ProfileFile("a"), ProfileSystem::Success, ProfileSystem::Success},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // Clears the previous case's file; the error_code keeps a missing file from throwing.
        fs::remove(FilePath(), ignored);
        if (c.file)
            PutFile(*c.file);
        EXPECT_EQ(Profiles().Check(), c.check) << c.what;
        MemoryStream loaded("old", 3, MemoryStream::AutoResize);
        EXPECT_EQ(Profiles().Load(loaded), c.load) << c.what;
        // A damaged load empties the stream, while a missing profile leaves its old contents
        // untouched.
        if (c.load == ProfileSystem::Damaged) {
            EXPECT_EQ(loaded.GetSize(), 0) << c.what;
        } else if (c.load == ProfileSystem::NoProfile) {
            EXPECT_EQ(Contents(loaded), "old") << c.what;
        }
    }
}

TEST_F(Win32ProfileSystemTest, RequiredSizeGrowsWithTheFilesSeen)
{
    // With no file seen, the required size is 0x20000 bytes, and a 3-byte save does not change it.
    EXPECT_EQ(Profiles().GetRequiredSize(), 0x20000);
    MemoryStream small("abc", 3, MemoryStream::AutoResize);
    Profiles().Save(small);
    EXPECT_EQ(Profiles().GetRequiredSize(), 0x20000);

    // 1 MiB minus 8 of data plus the 8-byte header makes a file of exactly 1 MiB, which becomes
    // the required size once loaded.
    PutFile(ProfileFile(std::string(1024 * 1024 - 8, 'p')));
    MemoryStream loaded;
    EXPECT_EQ(Profiles().Load(loaded), ProfileSystem::Success);
    EXPECT_EQ(Profiles().GetRequiredSize(), 1024 * 1024);
    EXPECT_EQ(Profiles().CheckFreeSpace(), ProfileSystem::Success);

    MemoryStream larger(std::string(2 * 1024 * 1024, 'q').data(), 2 * 1024 * 1024, MemoryStream::AutoResize);
    Profiles().Save(larger);
    // Two MiB of data plus the header; the later small save keeps this largest size.
    EXPECT_EQ(Profiles().GetRequiredSize(), 2 * 1024 * 1024 + 8);
    Profiles().Save(small);
    EXPECT_EQ(Profiles().GetRequiredSize(), 2 * 1024 * 1024 + 8);
}

TEST_F(Win32ProfileSystemTest, DeleteRemovesTheFileAndKeepsTheStatus)
{
    MemoryStream saved("abc", 3, MemoryStream::AutoResize);
    Profiles().Save(saved);
    EXPECT_EQ(Profiles().Check(), ProfileSystem::Success);
    // Delete returns true while a file was removed and false on the second call; the status still
    // holds the last Check's result until Check runs again.
    EXPECT_TRUE(Profiles().Delete());
    EXPECT_FALSE(fs::exists(FilePath()));
    EXPECT_EQ(Profiles().GetStatus(), ProfileSystem::Success);
    EXPECT_FALSE(Profiles().Delete());
    EXPECT_EQ(Profiles().Check(), ProfileSystem::NoProfile);
}

TEST_F(Win32ProfileSystemTest, WithoutAFolderNothingIsStoredAnywhere)
{
    // The folder cannot be made under a plain file.
    std::ofstream(m_root + "/plain") << "x";
    // The path runs through a plain file, so the folder cannot be created and the storage reports
    // itself unavailable.
    UseFolder(m_root + "/plain/common");
    EXPECT_FALSE(Profiles().IsAvailable());

    MemoryStream saved("abc", 3, MemoryStream::AutoResize);
    EXPECT_EQ(Profiles().Save(saved), ProfileSystem::FileError);
    EXPECT_EQ(Profiles().Check(), ProfileSystem::NoProfile);
    MemoryStream loaded;
    EXPECT_EQ(Profiles().Load(loaded), ProfileSystem::NoProfile);
    EXPECT_EQ(Profiles().CheckFreeSpace(), ProfileSystem::NotEnoughSpace);
    EXPECT_FALSE(Profiles().Delete());
    // Also checks that nothing was created relative to the working directory.
    EXPECT_FALSE(fs::exists("Company name"));
}

TEST_F(Win32ProfileSystemTest, SavingAnEmptyStreamIsFatal)
{
    MemoryStream empty;
    // With the guard active, the failed assertion in Save reaches the catch below as a ReadError
    // carrying file and line.
    Vell::ReadGuard guard;
    try {
        Profiles().Save(empty);
        ADD_FAILURE() << "an empty profile was saved";
    } catch (const Vell::ReadError& error) {
        EXPECT_EQ(error.File(), ".\\Platforms\\Win32\\Win32ProfileSystem");
        EXPECT_EQ(error.Line(), 235);
    }
}

TEST_F(Win32ProfileSystemTest, GrantingAccessLogsWhatFailed)
{
    PutFile("x");
    ::chmod(FilePath().c_str(), 0640);
    {
        LogRecorder log;
        // On an existing file the call logs nothing, and the mode check below shows it leaves the
        // permission bits at 0640.
        Vell::Win32::ProfileSystem::GrantFullAccess(FilePath());
        EXPECT_EQ(log.text, "");
    }
    struct stat info;
    ASSERT_EQ(::stat(FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    LogRecorder log;
    Vell::Win32::ProfileSystem::GrantFullAccess(m_root + "/missing");
    // A missing file logs the failed call and the path, with no line ending.
    EXPECT_EQ(log.text, "::GetNamedSecurityInfoW() failed. File: " + m_root + "/missing");
}

} // namespace
