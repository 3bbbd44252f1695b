/*
 * Exercises the shell and security calls of the Win32 kernel layer on a POSIX file system: finding
 * the common application-data folder from environment variables, mapping file access lists to and
 * from Unix permission bits, validating access-list buffers, and free disk space. Each fixture
 * test works in its own scratch directory; FileWithMode writes a file there with a chosen mode and
 * ModeOf reads the bits back, so a test can change access through the list calls and check the
 * mode that results. EnvironmentScope objects restore their variables in reverse order of
 * construction, so nested scopes layer and unwind in order.
 */
#include "KernelTestSupport.h"

#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using KernelTest::Narrow;
using KernelTest::Wide;

// Sets (or, with nullopt, removes) an environment variable for the scope.
class EnvironmentScope {
public:
    // The old value is read before Apply overwrites it. An unset variable leaves m_old empty, so
    // the destructor removes the variable again rather than setting it to an empty string; an
    // empty-string value, by contrast, sets the variable to empty.
    EnvironmentScope(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        Apply(value);
    }
    ~EnvironmentScope() { Apply(m_old); }

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the scope; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class KernelShell : public KernelTest::ScratchDirectoryTest {
protected:
    // Every call writes to the same name in m_root, so a second call in one test reuses the file.
    // The temporary stream is closed at the end of its statement, before chmod runs.
    std::string FileWithMode(mode_t mode)
    {
        const std::string path = m_root + "/file";
        std::ofstream(path) << "x";
        ::chmod(path.c_str(), mode);
        return path;
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat info;
        // Keeps only the nine permission bits. A failed stat gives 01000, which lies outside 0777
        // and so never equals an expected mode.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000;
    }

    static std::optional<std::string> SpecialFolder(BOOL create)
    {
        WCHAR buffer[MAX_PATH];
        // Failure comes back as nullopt, with the error code left for GetLastError; the UTF-16
        // result is narrowed on the assumption that it is ASCII.
        if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_COMMON_APPDATA, create))
            return std::nullopt;
        return Narrow(buffer);
    }
};

// The access-granting step of the engine's profile storage: every identifier of the file's list
// gets an allowed entry with GENERIC_ALL, in a list of the same size.
bool GrantEveryEntryFullAccess(const std::string& path)
{
    const std::u16string name = Wide(path);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The returned descriptor owns the memory dacl points into, which is why it is freed only
    // after the new list has been applied.
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    ACL_SIZE_INFORMATION size{};
    // If this fails, size stays zero from its initializer, the buffer below gets one element, and
    // done short-circuits every later step.
    bool done = GetAclInformation(dacl, &size, sizeof size, AclSizeInformation);
    // Rounds the byte count up to whole DWORDs, which also keeps the list aligned: 44 bytes in use
    // gives 12 elements, or 48 bytes.
    std::vector<DWORD> buffer(size.AclBytesInUse / 4 + 1);
    PACL granted = reinterpret_cast<PACL>(buffer.data());
    done = done && InitializeAcl(granted, size.AclBytesInUse, ACL_REVISION);
    // Each entry, whatever its type, is read through the allowed-entry layout only to reach its
    // SID. An allowance of GENERIC_ALL for that SID is then appended in the same order.
    for (DWORD i = 0; done && i < size.AceCount; ++i) {
        LPVOID ace = nullptr;
        done = GetAce(dacl, i, &ace) &&
               AddAccessAllowedAce(granted, ACL_REVISION, GENERIC_ALL, &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart);
    }
    // An absolute descriptor on the stack carries the new list to SetFileSecurityW; the && chain
    // stops at the first failing step.
    SECURITY_DESCRIPTOR applied;
    done = done && InitializeSecurityDescriptor(&applied, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&applied, TRUE, granted, FALSE) &&
           SetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, &applied);
    LocalFree(descriptor);
    return done;
}

TEST_F(KernelShell, CommonAppDataIsTheOverrideThenTheXdgDataFolder)
{
    const std::string home = m_root + "/home";
    EnvironmentScope homeScope("HOME", home);
    {
        EnvironmentScope lumaray("LUMARAY_COMMON_APPDATA", m_root + "/common/");
        EnvironmentScope xdg("XDG_DATA_HOME", m_root + "/xdg");
        // The override names a folder that does not exist yet, so without create the call fails
        // with ERROR_FILE_NOT_FOUND instead of making it.
        EXPECT_EQ(SpecialFolder(FALSE), std::nullopt);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        // With create, the folder is made owner-only (0700) and returned without the trailing
        // slash that the variable carried.
        EXPECT_EQ(SpecialFolder(TRUE), m_root + "/common");
        EXPECT_EQ(ModeOf(m_root + "/common"), 0700u);
    }
    {
        EnvironmentScope lumaray("LUMARAY_COMMON_APPDATA", std::nullopt);
        EnvironmentScope xdg("XDG_DATA_HOME", m_root + "/xdg");
        EXPECT_EQ(SpecialFolder(TRUE), m_root + "/xdg");
    }
    {
        // A relative XDG folder is invalid and ignored.
        EnvironmentScope lumaray("LUMARAY_COMMON_APPDATA", "");
        EnvironmentScope xdg("XDG_DATA_HOME", "relative");
        // The empty override is skipped just like a removed one. With both variables unusable, the
        // result falls back to HOME followed by /.local/share.
        EXPECT_EQ(SpecialFolder(TRUE), home + "/.local/share");
    }
    WCHAR buffer[MAX_PATH];
    // The raw identifier 0x001A is refused even with create set.
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, buffer, 0x001A, TRUE));
}

TEST_F(KernelShell, AccessListsStandForThePermissionBits)
{
    const std::string path = FileWithMode(0640);
    const std::u16string name = Wide(path);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                    &owner, nullptr, &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    ACL_SIZE_INFORMATION size{};
    ASSERT_TRUE(GetAclInformation(dacl, &size, sizeof size, AclSizeInformation));
    EXPECT_EQ(size.AceCount, 2u);
    // No free bytes: the list is sized exactly for the entries the mode needs.
    EXPECT_EQ(size.AclBytesFree, 0u);

    LPVOID first = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &first));
    auto* ownerAce = static_cast<ACCESS_ALLOWED_ACE*>(first);
    EXPECT_EQ(ownerAce->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    // The owner's rw- becomes FILE_GENERIC_READ | FILE_GENERIC_WRITE, with no execute right.
    EXPECT_EQ(ownerAce->Mask, FILE_GENERIC_READ | FILE_GENERIC_WRITE);
    EXPECT_TRUE(EqualSid(&ownerAce->SidStart, owner));
    EXPECT_EQ(GetLengthSid(owner), 16u); // S-1-22-1-uid

    LPVOID none = nullptr;
    // Index 2 is one past the last of the two entries.
    EXPECT_FALSE(GetAce(dacl, 2, &none));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    LocalFree(descriptor);

    // This call reports failure through its return value, not through GetLastError.
    EXPECT_EQ(GetNamedSecurityInfoW(Wide(m_root + "/missing").c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelShell, GrantingFullAccessNeverWidensPermissions)
{
    // Among them: classes that lack what a wider class has (denied entries), and no access at all.
    for (mode_t mode : {0600, 0644, 0604, 0460, 0000, 0777, 0755, 0070}) {
        const std::string path = FileWithMode(mode);
        // Rewriting every entry, denied ones included, as a GENERIC_ALL allowance must give back
        // exactly the bits the file had. std::oct shows the mode in a failure message as it is
        // written in the list.
        EXPECT_TRUE(GrantEveryEntryFullAccess(path)) << std::oct << mode;
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
    }
}

TEST_F(KernelShell, AListCanTakeRightsAwayButNotTurnADenialIntoAnAllowance)
{
    const std::string path = FileWithMode(0644);
    const std::u16string name = Wide(path);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                    nullptr, &descriptor),
              ERROR_SUCCESS);
    // 128 bytes, which is room for the header and one entry with the owner's SID.
    DWORD buffer[32];
    PACL acl = reinterpret_cast<PACL>(buffer);
    ASSERT_TRUE(InitializeAcl(acl, sizeof buffer, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ, owner));
    SECURITY_DESCRIPTOR applied;
    ASSERT_TRUE(InitializeSecurityDescriptor(&applied, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&applied, TRUE, acl, FALSE));
    ASSERT_TRUE(SetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, &applied));
    // Under 0644, group and others could read. With no entry for them their bits clear, and the
    // owner loses write, leaving 0400.
    EXPECT_EQ(ModeOf(path), 0400u);

    // Everyone asked for everything: the owner's lost write right and the others' missing ones
    // stay away.
    BYTE everyone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    // Reinitializing empties the same buffer that applied already refers to, so the descriptor's
    // list need not be set again.
    ASSERT_TRUE(InitializeAcl(acl, sizeof buffer, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, everyone));
    ASSERT_TRUE(SetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, &applied));
    EXPECT_EQ(ModeOf(path), 0400u);

    // A null list grants everything on Windows; here it changes nothing.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&applied, TRUE, nullptr, FALSE));
    // applied now says a list is present but supplies none.
    ASSERT_TRUE(SetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, &applied));
    EXPECT_EQ(ModeOf(path), 0400u);
    // owner points into descriptor, so descriptor is freed last.
    LocalFree(descriptor);
}

TEST_F(KernelShell, AccessListBuffersAreChecked)
{
    DWORD buffer[8];
    PACL acl = reinterpret_cast<PACL>(buffer);
    struct Case {
        DWORD size;
        DWORD revision;
        DWORD error; // 0: succeeds
    };
    // 4 bytes is smaller than the list header; 10 is not a multiple of 4; 65536 does not fit the
    // list's 16-bit size field; revision 3 is refused; 8, the bare header, succeeds.
    const Case cases[] = {
        {4, ACL_REVISION, ERROR_INSUFFICIENT_BUFFER},
        {10, ACL_REVISION, ERROR_INVALID_PARAMETER},
        {65536, ACL_REVISION, ERROR_INVALID_PARAMETER},
        {32, 3, ERROR_INVALID_PARAMETER},
        {8, ACL_REVISION, 0},
    };
    for (const Case& c : cases) {
        // The error is cleared first, so a success that leaves it untouched reads as 0.
        SetLastError(0);
        EXPECT_EQ(InitializeAcl(acl, c.size, c.revision), c.error == 0 ? TRUE : FALSE) << c.size;
        EXPECT_EQ(GetLastError(), c.error) << c.size;
    }

    // An 8-byte list has no room for an entry; a 32-byte one for exactly one with a 16-byte SID.
    BYTE sid[16] = {1, 2, 0, 0, 0, 0, 0, 22, 1, 0, 0, 0, 7, 0, 0, 0};
    // The buffer still holds the last case's 8-byte list, which is header only.
    EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid));
    EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);
    ASSERT_TRUE(InitializeAcl(acl, 32, ACL_REVISION));
    // 32 = 8-byte list header + 4-byte entry header + 4-byte mask + 16-byte SID.
    EXPECT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid));
    ACL_SIZE_INFORMATION size{};
    ASSERT_TRUE(GetAclInformation(acl, &size, sizeof size, AclSizeInformation));
    EXPECT_EQ(size.AceCount, 1u);
    EXPECT_EQ(size.AclBytesInUse, 32u);
    EXPECT_EQ(size.AclBytesFree, 0u);

    acl->AceCount = 2; // a damaged list: the second entry would lie outside it
    // Walking the entries must stop at the list's size, so a count of 2 is caught as damage.
    EXPECT_FALSE(GetAclInformation(acl, &size, sizeof size, AclSizeInformation));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ACL);
}

TEST_F(KernelShell, FreeDiskSpaceOfADirectory)
{
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(m_root.c_str(), &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    // The two size outputs are optional; a path that does not exist fails.
    EXPECT_FALSE(GetDiskFreeSpaceExA((m_root + "/missing/dir").c_str(), &available, nullptr, nullptr));
}

} // namespace
