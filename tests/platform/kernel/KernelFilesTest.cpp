/*
 * Tests that the kernel layer's file functions behave as Windows does. The areas covered are
 * creation dispositions, error numbers, reads, writes and seeks, case-insensitive name lookup,
 * sharing, attributes, directory searches, directory creation and removal, move and copy, the
 * current directory, and system message text. The KernelFiles fixture resolves every relative name
 * under m_root, the scratch directory from ScratchDirectoryTest. Put and Get prepare and inspect
 * files through std streams rather than the kernel, so setup and checks stand apart from the calls
 * under test. Each expectation on GetLastError comes directly after the call it checks.
 */
#include "KernelTestSupport.h"

#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using KernelTest::Narrow;
using KernelTest::Wide;

// Helpers that all resolve names against m_root. At turns a relative name into the wide path the
// kernel calls take, Open wraps CreateFileW, ReadAll reads one handle, and Search collects every
// name a wildcard matches.
class KernelFiles : public KernelTest::ScratchDirectoryTest {
protected:
    // The path under the temporary directory, in Windows form when asked.
    std::u16string At(const std::string& relative) const { return Wide(m_root + "/" + relative); }

    void Put(const std::string& relative, const std::string& contents) const
    {
        // Missing parent directories are made first, so a nested name such as "dir/sub/x" can be
        // written in one call.
        fs::create_directories(fs::path(m_root + "/" + relative).parent_path());
        // Binary mode keeps the bytes exact. The temporary stream is closed at the end of the
        // statement, before any test opens the file.
        std::ofstream(m_root + "/" + relative, std::ios::binary) << contents;
    }

    std::string Get(const std::string& relative) const
    {
        std::ifstream in(m_root + "/" + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    HANDLE Open(const std::string& relative, DWORD access, DWORD share, DWORD disposition) const
    {
        // No security attributes and no template file. On failure the result is
        // INVALID_HANDLE_VALUE, and the reason is left in GetLastError for the caller to check.
        return CreateFileW(At(relative).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::string ReadAll(HANDLE file) const
    {
        // A single read of at most 256 bytes, which is enough for the short files these tests
        // write.
        char buffer[256];
        DWORD read = 0;
        // A failed read is recorded as a test failure, but the function still returns whatever
        // count read holds, which starts at zero.
        EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
        return std::string(buffer, read);
    }

    std::vector<std::string> Search(const std::string& pattern) const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAW data;
        // The pattern may contain wildcards. When a handle comes back, data already holds the
        // first match.
        HANDLE search = FindFirstFileW(At(pattern).c_str(), &data);
        // When nothing matches there is no handle to close, so an empty list is returned.
        if (search == INVALID_HANDLE_VALUE)
            return names;
        // A do-while loop is used because data already holds the first entry; a plain while loop
        // would skip it.
        do
            names.push_back(Narrow(data.cFileName));
        while (FindNextFileW(search, &data));
        // The loop ends when FindNextFileW fails. This error number tells a normal end of list
        // apart from any other failure.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return names;
    }
};

TEST_F(KernelFiles, DispositionsCreateOpenAndReplaceAsWindowsDoes)
{
    // CREATE_NEW on a fresh name succeeds and leaves GetLastError at ERROR_SUCCESS.
    HANDLE file = Open("new.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    EXPECT_TRUE(CloseHandle(file));

    // A second CREATE_NEW on the same name is refused with ERROR_FILE_EXISTS.
    EXPECT_EQ(Open("new.txt", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    // OPEN_ALWAYS opens the existing file without changing it. It succeeds yet still sets
    // ERROR_ALREADY_EXISTS.
    file = Open("new.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadAll(file), "hello");
    CloseHandle(file);

    // CREATE_ALWAYS on an existing file truncates it to zero bytes, and it too reports
    // ERROR_ALREADY_EXISTS while succeeding.
    file = Open("new.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 0);
    CloseHandle(file);
}

TEST_F(KernelFiles, FailuresCarryTheWindowsErrorNumbers)
{
    // This makes "dir" a directory and "dir/file.txt" a file, which the path cases below depend
    // on.
    Put("dir/file.txt", "x");
    struct Case {
        const char* path;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {"missing.txt", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"nodir/file.txt", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"nodir/file.txt", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"dir/file.txt/inner", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"bad?name.txt", CREATE_ALWAYS, ERROR_INVALID_NAME},
        {"bad|name.txt", OPEN_EXISTING, ERROR_INVALID_NAME},
        {"dir", OPEN_EXISTING, ERROR_ACCESS_DENIED},
    };
    // Every case opens with read-write access and no sharing. A missing leaf gives FILE_NOT_FOUND.
    // A missing parent, or a parent that is a file, gives PATH_NOT_FOUND. A name containing ? or |
    // gives INVALID_NAME. A directory opened as a file gives ACCESS_DENIED.
    for (const Case& c : cases) {
        // The path is added to any failure message, so the failing case can be identified.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Open(c.path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(KernelFiles, ReadWriteSeekAndSetEnd)
{
    HANDLE file = Open("data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(file, "abc", 3, &count, nullptr));

    // Past the end: allowed, and the gap reads as zeros once written beyond it.
    LARGE_INTEGER distance{};
    LARGE_INTEGER position{};
    // After writing "abc" the size is 3, so a seek of 7 from the end lands at offset 10.
    distance.QuadPart = 7;
    EXPECT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 10);
    // Writing at offset 10 fills offsets 3 to 9 with zeros: "abc", seven zero bytes, then "z", for
    // 11 bytes in all.
    ASSERT_TRUE(WriteFile(file, "z", 1, &count, nullptr));
    // Get reads through a separate std stream while the handle is still open, so the write must
    // already be visible on disk.
    EXPECT_EQ(Get("data.bin"), std::string("abc\0\0\0\0\0\0\0z", 11));

    // From position 11, a move of -20 would reach -9, so the call fails with ERROR_NEGATIVE_SEEK.
    distance.QuadPart = -20;
    EXPECT_FALSE(SetFilePointerEx(file, distance, &position, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

    distance.QuadPart = 2;
    // Moving to offset 2 and then calling SetEndOfFile cuts the file down to "ab", a size of 2.
    EXPECT_TRUE(SetFilePointerEx(file, distance, &position, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 2);

    // Reading at the end succeeds with nothing.
    char byte = 0;
    // The pointer sits at 2, which is now the end of the file. ReadFile therefore succeeds with a
    // count of 0 rather than failing.
    EXPECT_TRUE(ReadFile(file, &byte, 1, &count, nullptr));
    EXPECT_EQ(count, 0u);
    CloseHandle(file);

    // A handle is limited to the access it was opened with.
    file = Open("data.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // This handle has GENERIC_READ only, so both the write and the truncation are refused.
    EXPECT_FALSE(WriteFile(file, "q", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetEndOfFile(file));
    CloseHandle(file);
    file = Open("data.bin", GENERIC_WRITE, 0, OPEN_EXISTING);
    // The reverse case: a handle opened with GENERIC_WRITE only cannot read.
    EXPECT_FALSE(ReadFile(file, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(file);
}

TEST_F(KernelFiles, NamesAreFoundWithoutRegardToCaseOrSeparator)
{
    // The file is stored in mixed case. Each spelling below differs by case or separator, or adds
    // "..", "." or a doubled slash, and each must reach this one file.
    Put("Data/Tilesets/Rock.txt", "rock");
    for (const char* name : {"Data/Tilesets/Rock.txt", "data\\tilesets\\rock.TXT", "DATA/TileSets/ROCK.txt",
                             "nowhere/../Data/./tilesets//rock.txt"}) {
        SCOPED_TRACE(name);
        HANDLE file = Open(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(ReadAll(file), "rock");
        CloseHandle(file);
    }

    // A new file goes into the directory that exists under another case, with its own spelling.
    HANDLE file = Open("data/TILESETS/Sand.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The check uses the exact on-disk spelling, so a separate "data/TILESETS" directory created
    // beside "Data/Tilesets" would fail it.
    EXPECT_TRUE(fs::exists(m_root + "/Data/Tilesets/Sand.txt"));
    // Replacing a file named in another case replaces that file rather than adding a second one.
    file = Open("data/tilesets/ROCK.TXT", GENERIC_WRITE, 0, CREATE_ALWAYS);
    CloseHandle(file);
    // CREATE_ALWAYS emptied the stored Rock.txt. The next line confirms that no ROCK.TXT was made
    // beside it.
    EXPECT_EQ(Get("Data/Tilesets/Rock.txt"), "");
    EXPECT_FALSE(fs::exists(m_root + "/Data/Tilesets/ROCK.TXT"));
}

TEST_F(KernelFiles, AnAmbiguousNameTakesTheExactSpellingElseTheBytewiseSmallest)
{
    // These three names match one another without regard to case. Each gets distinct contents, so
    // a read shows which file was chosen.
    Put("dir/aB.txt", "aB");
    Put("dir/Ab.txt", "Ab");
    Put("dir/ab.TXT", "abTXT");
    struct Case {
        const char* name;
        const char* contents;
    } cases[] = {{"dir/aB.txt", "aB"}, {"dir/ab.TXT", "abTXT"}, {"dir/AB.TXT", "Ab"}, {"dir/ab.txt", "Ab"}};
    // An exact spelling picks that file, as with "aB.txt" and "ab.TXT". A spelling that matches
    // none exactly, such as "AB.TXT" or "ab.txt", gets the bytewise smallest name, "Ab.txt",
    // because 'A' (0x41) sorts before 'a' (0x61).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE file = Open(c.name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(ReadAll(file), c.contents);
        CloseHandle(file);
    }
}

TEST_F(KernelFiles, SharingModesBindTheHandlesOfThisProcess)
{
    Put("shared.txt", "s");
    HANDLE reader = Open("shared.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // A different case names the same file. Both handles share reading, so the second open
    // succeeds.
    HANDLE second = Open("SHARED.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
    // A writer is refused while a reader does not share writing, and a reader that does not
    // share reading is refused while a reader is open.
    EXPECT_EQ(Open("shared.txt", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    // The open reader shares only reading, so a writer is refused.
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // This handle would share nothing, which conflicts with the reader that is already open.
    EXPECT_EQ(Open("shared.txt", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // An open file can be neither deleted nor moved.
    EXPECT_FALSE(DeleteFileW(At("shared.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(MoveFileW(At("shared.txt").c_str(), At("moved.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Closing the last handle lifts the sharing restriction, so the delete that follows succeeds.
    CloseHandle(reader);

    EXPECT_TRUE(DeleteFileW(At("shared.txt").c_str()));
}

TEST_F(KernelFiles, AttributesAndTheReadOnlyFlag)
{
    Put("dir/file.txt", "f");
    Put("dir/.hidden", "h");
    // A directory reports only FILE_ATTRIBUTE_DIRECTORY. A file reports ARCHIVE, and a name that
    // starts with a dot also reports HIDDEN.
    EXPECT_EQ(GetFileAttributesW(At("dir").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(At("DIR/FILE.TXT").c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(At("dir/.hidden").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    // A missing leaf in an existing directory gives FILE_NOT_FOUND, while a missing parent gives
    // PATH_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesW(At("dir/none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(At("none/none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Read-only binds whoever runs the test, as on Windows.
    EXPECT_TRUE(SetFileAttributesW(At("dir/file.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // Setting READONLY keeps ARCHIVE in the reported attributes.
    EXPECT_EQ(GetFileAttributesW(At("dir/file.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Open("dir/file.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileW(At("dir/file.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Read-only blocks writing and deleting, but opening for reading still works.
    HANDLE reader = Open("dir/file.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    // Setting the attributes to ARCHIVE alone clears READONLY, and the delete that follows needs
    // that.
    EXPECT_TRUE(SetFileAttributesW(At("dir/file.txt").c_str(), FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(DeleteFileW(At("dir/file.txt").c_str()));
}

TEST_F(KernelFiles, SearchesListDotEntriesFirstThenNamesInByteOrder)
{
    Put("dir/b.txt", "bb");
    Put("dir/a.TXT", "a");
    Put("dir/.hid", "");
    Put("dir/sub/x", "");
    // "*.*" matches every name, including "sub", which has no dot. "." and ".." come first, then
    // names in byte order; '.' (0x2E) puts ".hid" ahead of "a.TXT".
    EXPECT_EQ(Search("dir/*.*"), (std::vector<std::string>{".", "..", ".hid", "a.TXT", "b.txt", "sub"}));
    // Pattern matching ignores case and accepts a backslash separator. "?" stands for exactly one
    // character.
    EXPECT_EQ(Search("DIR\\*.txt"), (std::vector<std::string>{"a.TXT", "b.txt"}));
    EXPECT_EQ(Search("dir/?.txt"), (std::vector<std::string>{"a.TXT", "b.txt"}));

    WIN32_FIND_DATAW data;
    // Searching for an exact name returns that one entry with its size, 2 bytes for "bb", and its
    // attributes.
    HANDLE search = FindFirstFileW(At("dir/b.txt").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 2u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    FindClose(search);
    search = FindFirstFileW(At("dir/*.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The two FindNextFileW calls step past "." and "..", leaving ".hid" in data.
    FindNextFileW(search, &data);
    FindNextFileW(search, &data);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    FindClose(search);

    // No match in an existing directory gives FILE_NOT_FOUND. A pattern under a missing directory
    // gives PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileW(At("dir/*.png").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(At("missing/*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(KernelFiles, DirectoriesAreCreatedAndRemovedWithTheirErrors)
{
    EXPECT_TRUE(CreateDirectoryW(At("made").c_str(), nullptr));
    // "MADE" names the same directory as "made", so it already exists.
    EXPECT_FALSE(CreateDirectoryW(At("MADE").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // CreateDirectoryW does not make missing parents.
    EXPECT_FALSE(CreateDirectoryW(At("a/b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    Put("made/file.txt", "");
    // A non-empty directory cannot be removed. RemoveDirectoryW on a file gives ERROR_DIRECTORY,
    // and DeleteFileW on a directory gives ACCESS_DENIED.
    EXPECT_FALSE(RemoveDirectoryW(At("made").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectoryW(At("made/file.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(DeleteFileW(At("made").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Deleting the file under another case empties the directory, so it can then be removed.
    // Removing it a second time reports FILE_NOT_FOUND.
    EXPECT_TRUE(DeleteFileW(At("Made/File.txt").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(At("made").c_str()));
    EXPECT_FALSE(RemoveDirectoryW(At("made").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFiles, MoveAndCopy)
{
    Put("one.txt", "1");
    Put("two.txt", "2");
    // "TWO.txt" matches the existing two.txt, and MoveFileW does not replace an existing file.
    EXPECT_FALSE(MoveFileW(At("one.txt").c_str(), At("TWO.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(MoveFileW(At("none.txt").c_str(), At("x.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A change of case is a rename of the same file.
    EXPECT_TRUE(MoveFileW(At("one.txt").c_str(), At("ONE.txt").c_str()));
    EXPECT_EQ(Get("ONE.txt"), "1");
    // The on-disk spelling changes to "ONE.txt".
    EXPECT_FALSE(fs::exists(m_root + "/one.txt"));
    // "one.txt" still reaches ONE.txt through case-insensitive lookup, so this moves that file to
    // three.txt.
    EXPECT_TRUE(MoveFileW(At("one.txt").c_str(), At("three.txt").c_str()));
    EXPECT_EQ(Get("three.txt"), "1");

    // When the third argument is TRUE, an existing destination is refused with ERROR_FILE_EXISTS.
    // With FALSE it is overwritten.
    EXPECT_FALSE(CopyFileW(At("three.txt").c_str(), At("two.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(CopyFileW(At("three.txt").c_str(), At("two.txt").c_str(), FALSE));
    EXPECT_EQ(Get("two.txt"), "1");
    EXPECT_TRUE(CopyFileW(At("three.txt").c_str(), At("four.txt").c_str(), TRUE));
    EXPECT_EQ(Get("four.txt"), "1");
    // CopyFileW does not make the destination's missing parent directory.
    EXPECT_FALSE(CopyFileW(At("three.txt").c_str(), At("no/four.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(KernelFiles, CurrentDirectoryRoundTripsAndAnchorsRelativeNames)
{
    // The current directory is shared by the whole process, so it is saved here and restored at
    // the end.
    WCHAR saved[4096];
    ASSERT_GT(GetCurrentDirectoryW(4096, saved), 0u);
    Put("Sub/rel.txt", "r");
    // The directory is "Sub" on disk. "sub" reaches it, and GetCurrentDirectoryW then reports the
    // canonical path spelled "Sub".
    ASSERT_TRUE(SetCurrentDirectoryW(At("sub").c_str()));
    WCHAR now[4096];
    DWORD length = GetCurrentDirectoryW(4096, now);
    EXPECT_EQ(Narrow(now), fs::canonical(m_root + "/Sub").string());
    // On success the return value is the length without the terminating null.
    EXPECT_EQ(length, Narrow(now).size());
    WCHAR tiny[2];
    // When the buffer is too small, the return value is the size needed including the null, which
    // is length + 1.
    EXPECT_EQ(GetCurrentDirectoryW(2, tiny), length + 1);
    // A bare relative name resolves against the current directory, without regard to case.
    HANDLE file = CreateFileW(u"REL.TXT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // Naming a file instead of a directory fails with ERROR_DIRECTORY.
    EXPECT_FALSE(SetCurrentDirectoryW(u"rel.txt"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    ASSERT_TRUE(SetCurrentDirectoryW(saved));
}

TEST(KernelFileMessages, SystemMessagesEndAsWindowsFormatsThem)
{
    WCHAR buffer[512];
    const DWORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
    // With the max-width flag, the message's trailing line break becomes one space, so the text
    // ends in ". ". The return value counts characters without the null.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                  nullptr, ERROR_FILE_NOT_FOUND, language, buffer, 512, nullptr);
    EXPECT_EQ(Narrow(buffer), "The system cannot find the file specified. ");
    EXPECT_EQ(length, Narrow(buffer).size());
    // Without that flag the message keeps its "\r\n" ending.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, language, buffer, 512, nullptr);
    EXPECT_EQ(Narrow(buffer), "Access is denied.\r\n");
    // For an id that has no message, the call returns 0 and sets ERROR_MR_MID_NOT_FOUND.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, language, buffer, 512, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

} // namespace
