/*
 * Tests of the engine's Windows file system class, most of them on a temporary directory of their
 * own. They cover error codes and their texts, the mapping of system error numbers onto those
 * codes, open modes and sharing, seeking and truncation, path queries, listing, directory and file
 * operations, the process directories, per-thread last errors, and what the destructor and
 * CloseAllFiles close. Results are read back after each call through GetLastError, GetErrorText
 * and GetSystemErrorText. FailureOf captures the text of a fatal failure or an assertion instead
 * of ending the test. The last test checks the open-file table's bucket function directly.
 */
#include "Win32FileSystem.h"

#include "Application.h"
#include "../../Common/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using FileTest::FailureOf;
using FileTest::TempDir;
using namespace Vell::OpenMode;

// A file system of its own per test: its open-file table starts empty and its destructor runs
// at the end of the test.
class Win32FileSystem : public ::testing::Test {
protected:
    // m_dir / relative builds a path under the test's directory, which is returned as a string for
    // the file system's calls.
    std::string At(const std::string& relative) const { return m_dir / relative; }

    // Declared before m_fs, so it is destroyed after it: the file system closes its open files
    // before the directory object is destroyed.
    TempDir m_dir;
    Vell::Win32::FileSystem m_fs;
};

TEST_F(Win32FileSystem, ErrorTextsOfEveryCode)
{
    // Codes 0 to -10 and -17 to -24 have texts. The second loop checks the edges of the range
    // without texts: -11 and -16 inside the gap, -25 below it and 1 above it, each of which
    // asserts.
    const std::pair<int, const char*> texts[] = {
        {0, "No errors"},
        {-1, "One or more parameters are wrong"},
        {-2, "Operation was canceled"},
        {-3, "Path is too long"},
        {-4, "Media was removed"},
        {-5, "Wrong media was inserted"},
        {-6, "Function (operation) not supported"},
        {-7, "Bundle not loaded"},
        {-8, "Bundle is corrupted"},
        {-9, "Bundle is still in use (some files are opened)"},
        {-10, "File in bundle is duplicated and is in use now"},
        {-17, "File or directory not found"},
        {-18, "File or directory already exists"},
        {-19, "Can not rename/move file or directory"},
        {-20, "Directory is not empty"},
        {-21, "Sharing violation error"},
        {-22, "Access denied"},
        {-23, "Data (CRC) error"},
        {-24, "Unknown system error"},
    };
    for (const auto& [code, text] : texts) {
        m_fs.SetLastError(code);
        EXPECT_STREQ(m_fs.GetErrorText(), text) << code;
    }
    for (int code : {-11, -16, -25, 1}) {
        m_fs.SetLastError(code);
        EXPECT_EQ(FailureOf([&] { m_fs.GetErrorText(); }), "<assertion>") << code;
    }
}

TEST_F(Win32FileSystem, WindowsErrorsMapToCodes)
{
    // Pairs of system error number and engine code. Numbers such as 18, 87 and 267 have no code of
    // their own and fall to -24, the unknown system error.
    const std::pair<DWORD, int> mapping[] = {
        {0, 0},     {2, -17},   {3, -17},   {123, -17}, {5, -22},   {23, -23},  {32, -21},
        {33, -21},  {80, -18},  {183, -18}, {145, -20}, {18, -24},  {87, -24},  {267, -24},
    };
    for (const auto& [error, code] : mapping)
        EXPECT_EQ(Vell::Win32::FileSystem::MapSystemError(error), code) << error;
}

TEST_F(Win32FileSystem, FailuresRecordTheCodeAndTheSystemError)
{
    m_dir.Put("exists.txt", "x");
    // A failed open records two things: the engine's code and the system error number, shown as
    // OS[number] followed by the system's message.
    EXPECT_EQ(m_fs.OpenFile(At("missing.txt"), Read | ShareRead), nullptr);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::NotFound);
    EXPECT_STREQ(m_fs.GetErrorText(), "File or directory not found");
    EXPECT_EQ(m_fs.GetSystemErrorText(), "OS[2]: The system cannot find the file specified");

    // Create alone makes only a new file, so opening an existing file this way fails with
    // AlreadyExists.
    EXPECT_EQ(m_fs.OpenFile(At("exists.txt"), Create), nullptr);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AlreadyExists);
    EXPECT_EQ(m_fs.GetSystemErrorText(), "OS[80]: The file exists");

    // SetLastError clears the system error: no system text is left to show.
    m_fs.SetLastError(Vell::FileError::WrongParameters);
    EXPECT_EQ(m_fs.GetSystemErrorText(), "");
    EXPECT_EQ(m_fs.GetSystemError(), 0);
}

TEST_F(Win32FileSystem, OpenModesAreCompleted)
{
    m_dir.Put("old.txt", "old contents");
    // 34 (Truncate + Write) replaces the file and can both read and write it.
    Vell::FileHandle* file = m_fs.OpenFile(At("old.txt"), Truncate | Write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 0);
    // The mode is completed: Truncate with Write gains Create and Read, which is why the read-back
    // below works on the same handle.
    EXPECT_EQ(file->mode, Truncate | Write | Create | Read);
    EXPECT_EQ(m_fs.WriteFile(file, "new", 3), 3);
    // Origin 0 counts from the start of the file; SeekFile returns the new position.
    EXPECT_EQ(m_fs.SeekFile(file, 0, 0), 0);
    char text[8] = {};
    EXPECT_EQ(m_fs.ReadFile(file, text, 8), 3);
    EXPECT_STREQ(text, "new");
    EXPECT_TRUE(m_fs.IsFileAtEof(file));
    m_fs.CloseFile(file);
    EXPECT_EQ(m_dir.Get("old.txt"), "new");

    // 0 reads with share-read: another reader may open it, a writer may not.
    file = m_fs.OpenFile(At("old.txt"), 0);
    ASSERT_NE(file, nullptr);
    // Mode 0 becomes Read | ShareRead.
    EXPECT_EQ(file->mode, Read | ShareRead);
    EXPECT_EQ(file->size, 3);
    Vell::FileHandle* second = m_fs.OpenFile(At("old.txt"), Read | ShareRead);
    EXPECT_NE(second, nullptr);
    m_fs.CloseFile(second);
    // The open reader shares only reading, so a second writer is refused with SharingViolation.
    EXPECT_EQ(m_fs.OpenFile(At("old.txt"), Write), nullptr);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::SharingViolation);
    // Writing through a handle opened for reading fails with -1 and AccessDenied.
    EXPECT_EQ(m_fs.WriteFile(file, "x", 1), -1);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AccessDenied);
    m_fs.CloseFile(file);
    // Closing null is accepted without any failure.
    m_fs.CloseFile(nullptr);
}

TEST_F(Win32FileSystem, CreatePathMakesTheMissingDirectories)
{
    // CreatePath makes both missing directories, a and a/b, before creating the file.
    Vell::FileHandle* file = m_fs.OpenFile(At("a/b/c.txt"), CreatePath);
    ASSERT_NE(file, nullptr);
    m_fs.CloseFile(file);
    EXPECT_TRUE(m_fs.FileExists(At("a/b"), Vell::FileKind::Directory));
    EXPECT_TRUE(m_fs.FileExists(At("a/b/c.txt"), Vell::FileKind::File));

    // A file in the current directory has no directory to make.
    const std::string saved = m_fs.GetCurrentDirectory();
    ASSERT_TRUE(m_fs.SetCurrentDirectory(m_dir.Path()));
    // A bare name has no directory part to make. The current directory is then restored, because
    // it is the whole process's and would affect later tests.
    file = m_fs.OpenFile("here.txt", CreatePath | Truncate);
    EXPECT_NE(file, nullptr);
    m_fs.CloseFile(file);
    ASSERT_TRUE(m_fs.SetCurrentDirectory(saved));
    EXPECT_TRUE(m_dir.Exists("here.txt"));
}

TEST_F(Win32FileSystem, SeekingPastTheEndExtendsWithZeros)
{
    m_dir.Put("ten.bin", "0123456789");
    Vell::FileHandle* file = m_fs.OpenFile(At("ten.bin"), Read | Write);
    ASSERT_NE(file, nullptr);
    // Origin 2 counts from the end: 10 + 100 gives 110, and the file grows to that size.
    EXPECT_EQ(m_fs.SeekFile(file, 100, 2), 110);
    EXPECT_EQ(file->size, 110);
    // More than one zero chunk.
    EXPECT_EQ(m_fs.SeekFile(file, 70000, 1), 70110);
    EXPECT_EQ(m_fs.GetFileSize(file), 70110);
    // A negative target within the file clamps to the start; origin 1 with 0 is the position.
    EXPECT_EQ(m_fs.SeekFile(file, -5, 0), 0);
    EXPECT_EQ(m_fs.SeekFile(file, 4, 1), 4);
    EXPECT_EQ(m_fs.SeekFile(file, 0, 1), 4);
    // Truncates at the current position, 4, leaving "0123" on disk.
    EXPECT_TRUE(m_fs.SetEndOfFile(file));
    EXPECT_EQ(file->size, 4);
    m_fs.CloseFile(file);
    EXPECT_EQ(m_dir.Get("ten.bin"), "0123");

    m_dir.Put("ten.bin", "0123456789");
    file = m_fs.OpenFile(At("ten.bin"), Read | Write);
    m_fs.SeekFile(file, 100, 2);
    m_fs.CloseFile(file);
    // The 100 zeros written by extending the file stay after it is closed.
    EXPECT_EQ(m_dir.Get("ten.bin"), "0123456789" + std::string(100, '\0'));

    // A reader cannot extend the file.
    file = m_fs.OpenFile(At("ten.bin"), Read);
    // A handle opened only for reading cannot grow the file, so seeking past the end fails with
    // AccessDenied.
    EXPECT_EQ(m_fs.SeekFile(file, 1, 2), -1);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AccessDenied);
    m_fs.CloseFile(file);
}

TEST_F(Win32FileSystem, BadArgumentsOfReadAndWrite)
{
    m_dir.Put("f.txt", "abc");
    Vell::FileHandle* file = m_fs.OpenFile(At("f.txt"), Read);
    char byte;
    // A negative size is rejected as WrongParameters before any system call, so no system text is
    // left.
    EXPECT_EQ(m_fs.ReadFile(file, &byte, -1), -1);
    EXPECT_STREQ(m_fs.GetErrorText(), "One or more parameters are wrong");
    EXPECT_EQ(m_fs.GetSystemErrorText(), "");
    EXPECT_EQ(m_fs.WriteFile(file, nullptr, 1), -1);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::WrongParameters);
    m_fs.CloseFile(file);
}

TEST_F(Win32FileSystem, UnregisteredHandlesAreFatal)
{
    // This handle never came from OpenFile, so every call on it is fatal. GetFileSize and
    // IsFileAtEof word the failure differently from the other calls.
    Vell::FileHandle bogus;
    char byte;
    EXPECT_EQ(FailureOf([&] { m_fs.ReadFile(&bogus, &byte, 1); }),
              "Vell::Win32::FileSystem.ReadFile(): file handle is wrong or file is not opened");
    EXPECT_EQ(FailureOf([&] { m_fs.WriteFile(&bogus, &byte, 1); }),
              "Vell::Win32::FileSystem.WriteFile(): file handle is wrong or file is not opened");
    EXPECT_EQ(FailureOf([&] { m_fs.SeekFile(&bogus, 0, 0); }),
              "Vell::Win32::FileSystem.SeekFile(): file handle is wrong or file is not opened");
    EXPECT_EQ(FailureOf([&] { m_fs.SetEndOfFile(&bogus); }),
              "Vell::Win32::FileSystem.SetEndOfFile(): file handle is wrong or file is not opened");
    EXPECT_EQ(FailureOf([&] { m_fs.CloseFile(&bogus); }),
              "Vell::Win32::FileSystem.CloseFile(): file handle is wrong or file is not opened");
    EXPECT_EQ(FailureOf([&] { m_fs.GetFileSize(&bogus); }), "Vell::Win32::FileSystem.GetFileSize(): invalid file handle");
    EXPECT_EQ(FailureOf([&] { m_fs.IsFileAtEof(&bogus); }), "Vell::FileSystem.IsFileAtEof(): invalid file handle");

    // A handle opened on another file system is not this one's.
    m_dir.Put("f.txt", "abc");
    // Each file system checks handles against its own table, so a handle opened on other fails
    // here. The exact text is not checked.
    Vell::Win32::FileSystem other;
    Vell::FileHandle* foreign = other.OpenFile(At("f.txt"), Read);
    EXPECT_NE(FailureOf([&] { m_fs.ReadFile(foreign, &byte, 1); }), "");
    other.CloseFile(foreign);
}

TEST_F(Win32FileSystem, FileExistsAndSizeByPath)
{
    m_dir.Put("dir/file.txt", "12345");
    // AccessDenied is set first to show that FileExists leaves the last error untouched.
    m_fs.SetLastError(Vell::FileError::AccessDenied);
    EXPECT_TRUE(m_fs.FileExists(At("dir/file.txt"), Vell::FileKind::File));
    EXPECT_FALSE(m_fs.FileExists(At("dir/file.txt"), Vell::FileKind::Directory));
    EXPECT_TRUE(m_fs.FileExists(At("dir"), Vell::FileKind::Directory));
    EXPECT_FALSE(m_fs.FileExists(At("dir"), Vell::FileKind::File));
    // Names match regardless of case, and kind 0 accepts either a file or a directory.
    EXPECT_TRUE(m_fs.FileExists(At("DIR/File.TXT"), 0));
    EXPECT_FALSE(m_fs.FileExists(At("none"), 0));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AccessDenied);

    EXPECT_EQ(m_fs.GetFileSize(At("dir/file.txt")), 5);
    // Size by path is -1 when the file is missing, and that records NotFound.
    EXPECT_EQ(m_fs.GetFileSize(At("dir/none.txt")), -1);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::NotFound);
}

TEST_F(Win32FileSystem, FindFilesListsDepthFirstWithoutHiddenEntries)
{
    m_dir.Put("root/b.txt", "");
    m_dir.Put("root/a/x.txt", "");
    m_dir.Put("root/a/deep/y.txt", "");
    m_dir.Put("root/.hidden/z.txt", "");
    m_dir.Put("root/.file", "");
    // The list starts with a stale entry to show that FindFiles replaces its contents.
    std::vector<std::string> list{"stale"};

    // This listing is files only and not recursive. Entries whose names start with a dot are left
    // out, and so is everything under them.
    EXPECT_TRUE(m_fs.FindFiles(list, At("root"), Vell::FindFlags::Files, false));
    EXPECT_EQ(list, (std::vector<std::string>{"b.txt"}));
    EXPECT_TRUE(m_fs.FindFiles(list, At("root"), Vell::FindFlags::Directories, true));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "a/deep"}));
    EXPECT_TRUE(m_fs.FindFiles(list, At("root/"), Vell::FindFlags::Files | Vell::FindFlags::Directories, true));
    // A trailing slash changes nothing. Paths are relative to the root, and each directory comes
    // just before its own contents.
    EXPECT_EQ(list, (std::vector<std::string>{"a", "a/deep", "a/deep/y.txt", "a/x.txt", "b.txt"}));

    m_fs.SetLastError(0);
    // A missing root returns false, empties the list and records NotFound.
    EXPECT_FALSE(m_fs.FindFiles(list, At("missing"), Vell::FindFlags::Files, true));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::NotFound);
}

TEST_F(Win32FileSystem, DirectoriesAreCreatedAndDeletedRecursively)
{
    // Without recursion the missing parents make creation fail with NotFound.
    EXPECT_FALSE(m_fs.CreateDirectory(At("p/q/r"), false));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::NotFound);
    EXPECT_TRUE(m_fs.CreateDirectory(At("p/q/r"), true));
    EXPECT_TRUE(m_fs.CreateDirectory(At("p/q/r/"), false)); // exists already
    m_dir.Put("p/q/r/file.txt", "f");
    m_dir.Put("p/.hidden", "h");
    m_dir.Put("p/locked.txt", "l");
    // The read-only attribute is set through the wide-character system call on the converted path.
    ASSERT_TRUE(::SetFileAttributesW(Vell::Utf8ToWide(At("p/locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY));

    // A non-recursive delete of a directory that is not empty fails with DirectoryNotEmpty.
    EXPECT_FALSE(m_fs.DeleteDirectory(At("p"), false));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::DirectoryNotEmpty);
    // DeleteFile refuses a read-only file with AccessDenied, while the recursive delete below
    // removes it.
    EXPECT_FALSE(m_fs.DeleteFile(At("p/locked.txt")));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AccessDenied);
    // Hidden and read-only entries go too.
    EXPECT_TRUE(m_fs.DeleteDirectory(At("p"), true));
    EXPECT_FALSE(m_dir.Exists("p"));
    // The second recursive delete finds nothing and records NotFound.
    EXPECT_FALSE(m_fs.DeleteDirectory(At("p"), true));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::NotFound);
}

TEST_F(Win32FileSystem, CopyMoveAndDelete)
{
    m_dir.Put("one.txt", "1");
    m_dir.Put("two.txt", "2");
    // The third argument true refuses to overwrite an existing target.
    EXPECT_FALSE(m_fs.CopyFile(At("one.txt"), At("two.txt"), true));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AlreadyExists);
    EXPECT_TRUE(m_fs.CopyFile(At("one.txt"), At("two.txt"), false));
    EXPECT_EQ(m_dir.Get("two.txt"), "1");
    // MoveFile does not overwrite: two.txt exists, so the move fails with AlreadyExists.
    EXPECT_FALSE(m_fs.MoveFile(At("one.txt"), At("two.txt")));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AlreadyExists);
    EXPECT_TRUE(m_fs.MoveFile(At("one.txt"), At("three.txt")));
    EXPECT_EQ(m_dir.Get("three.txt"), "1");
    EXPECT_TRUE(m_fs.DeleteFile(At("three.txt")));
    EXPECT_FALSE(m_fs.DeleteFile(At("three.txt")));
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::NotFound);
}

TEST_F(Win32FileSystem, DirectoriesOfTheProcess)
{
    const std::string current = m_fs.GetCurrentDirectory();
    ASSERT_FALSE(current.empty());
    // The current directory always ends in a slash and is normalised.
    EXPECT_EQ(current.back(), '/');
    EXPECT_EQ(current, Vell::NormalizePath(std::filesystem::current_path().string() + "/"));

    char exe[4096] = {};
    // readlink does not add a terminator, so the buffer is zeroed and one byte is kept free.
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(m_fs.GetBinaryDirectory(), Vell::GetDirectory(exe));

    // Absolute paths are only normalised; relative ones are taken from the current directory.
    EXPECT_EQ(m_fs.GetFullPath("/x/../y\\z"), "/y/z");
    // A drive-letter path counts as absolute too.
    EXPECT_EQ(m_fs.GetFullPath("C:\\x\\..\\y"), "C:/y");
    EXPECT_EQ(m_fs.GetFullPath("a/./b"), current + "a/b");
}

TEST_F(Win32FileSystem, LastErrorsBelongToTheirThread)
{
    // The last error is per thread: a new thread starts at 0, records its own system error (2) for
    // the missing file, and leaves this thread's AccessDenied as it was.
    m_fs.SetLastError(Vell::FileError::AccessDenied);
    int seen = 1;
    int systemSeen = -1;
    std::thread([&] {
        seen = m_fs.GetLastError();
        m_fs.OpenFile(At("missing.txt"), Read);
        systemSeen = m_fs.GetSystemError();
    }).join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(systemSeen, 2);
    EXPECT_EQ(m_fs.GetLastError(), Vell::FileError::AccessDenied);
}

class LogCapture : public Vell::ApplicationListener {
public:
    void OnLog(const char* text) override { lines += text; }
    std::string lines;
};

TEST_F(Win32FileSystem, DestroyingItClosesWhatIsOpenAndSaysHowMuch)
{
    m_dir.Put("a.txt", "a");
    m_dir.Put("b.txt", "b");
    LogCapture capture;
    // The application's listener collects the log text and is removed before capture is destroyed.
    Vell::Application::Instance()->SetListener(&capture);
    {
        // Leaving this scope destroys fs with both files still open. Its destructor closes them
        // and logs their count.
        Vell::Win32::FileSystem fs;
        EXPECT_NE(fs.OpenFile(At("a.txt"), Read), nullptr);
        EXPECT_NE(fs.OpenFile(At("b.txt"), Read), nullptr);
    }
    Vell::Application::Instance()->SetListener(nullptr);
    EXPECT_NE(capture.lines.find("Warning: 2 file(s) were closed automatically at program termination (OS FS)\n"),
              std::string::npos)
        << capture.lines;
    // The files were really closed: they can be opened without sharing.
    Vell::FileHandle* file = m_fs.OpenFile(At("a.txt"), Truncate | Write);
    EXPECT_NE(file, nullptr);
    m_fs.CloseFile(file);
}

TEST_F(Win32FileSystem, CloseAllFilesCountsTheHandles)
{
    m_dir.Put("a.txt", "a");
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(m_fs.OpenFile(At("a.txt"), Read), nullptr);
    // CloseAllFiles returns how many handles it closed: 3 here, and 0 once none are left.
    EXPECT_EQ(m_fs.CloseAllFiles(), 3);
    EXPECT_EQ(m_fs.CloseAllFiles(), 0);
}

TEST(FileHandleTable, BucketsComeFromTheAddress)
{
    auto handle = [](std::uintptr_t address) { return reinterpret_cast<const Vell::FileHandle*>(address); };
    // h = ((a >> 16) ^ (a & ~3)) & 0xFFFF, bucket = (h >> 8) ^ (h & 0xFF)
    EXPECT_EQ(Vell::FileHandleTable::BucketOf(handle(0x00000000)), 0);
    // For 0x1234, a >> 16 is 0 and a & ~3 is 0x1234, so h = 0x1234 and the bucket is 0x12 ^ 0x34 =
    // 0x26.
    EXPECT_EQ(Vell::FileHandleTable::BucketOf(handle(0x00001234)), 0x12 ^ 0x34);
    // The two low bits are masked off, so 0x1237 lands in the same bucket as 0x1234.
    EXPECT_EQ(Vell::FileHandleTable::BucketOf(handle(0x00001237)), 0x12 ^ 0x34);
    // For 0xAB0000, a >> 16 gives 0xAB and the masked address contributes 0 to the low 16 bits.
    // That makes h = 0x00AB, and the bucket is 0x00 ^ 0xAB = 0xAB.
    EXPECT_EQ(Vell::FileHandleTable::BucketOf(handle(0x00AB0000)), 0xAB);
}

} // namespace
