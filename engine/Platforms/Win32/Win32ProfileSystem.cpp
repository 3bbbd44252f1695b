/*
 * Keeps the profile in one file under the common application-data folder: an 8-byte header, then
 * the data. Check and Load read the whole file and test the header's length and checksum, and Load
 * copies the data into the caller's stream. Save writes the header and data after RestrictToOwner,
 * and calls GrantFullAccess only once both are complete. Check, Load, Save and CheckFreeSpace
 * return what SetStatus returns, and each read or save raises the size CheckFreeSpace demands.
 */
#include "Win32ProfileSystem.h"

#include "Diagnostics.h"
#include "FileSystem.h"
#include "MemoryStream.h"
#include "Strings.h"
#include "VarManager.h"

#include <Win32Kernel.h>

#include <cstring>
#include <vector>

namespace Vell {

ProfileSystem* ProfileSystem::Instance()
{
    return Singleton::Instance();
}

namespace Win32 {

namespace {

// The header is a Crc32 of the data followed by the data's length, each a little-endian 32-bit
// word.
constexpr std::int64_t kHeaderSize = 8;

struct FileContents {
    std::vector<std::uint8_t> bytes;
    std::int64_t read = 0; // what ReadFile reported
};

// Reads the whole open file and closes it.
FileContents ReadAndClose(Vell::FileSystem* files, FileHandle* file, std::int64_t size)
{
    FileContents contents;
    // A size of zero, a negative one or one beyond INT32_MAX reads nothing and leaves read at 0,
    // which callers take as damaged; the file is closed either way.
    if (size > 0 && size <= INT32_MAX) {
        contents.bytes.resize(static_cast<std::size_t>(size));
        contents.read = files->ReadFile(file, contents.bytes.data(), static_cast<int>(size));
    }
    files->CloseFile(file);
    return contents;
}

// Little-endian: bytes 01 02 03 04 give 0x04030201.
std::uint32_t ReadWord(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteWord(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The length in the header, and whether the CRC of that many bytes after it matches. The
// caller has checked that at least the header was read.
bool HeaderMatches(const FileContents& contents, std::int64_t& length)
{
    // The length is at most 2^32 - 1, so length + kHeaderSize cannot overflow. A read of 20 with
    // length 12 passes, and the checksum then covers bytes 8 to 19.
    length = ReadWord(contents.bytes.data() + 4);
    if (contents.read < length + kHeaderSize)
        return false;
    return Crc32(0, contents.bytes.data() + kHeaderSize, static_cast<std::size_t>(length)) == ReadWord(contents.bytes.data());
}

} // namespace

ProfileSystem::ProfileSystem()
{
    WCHAR folder[MAX_PATH];
    // TRUE creates the folder when it is missing. On failure the storage stays unavailable and
    // paths are built on an empty folder.
    if (::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE)) {
        m_folder = WideToUtf8(folder) + "/";
        m_available = true;
    }
}

ProfileSystem::~ProfileSystem() = default;

std::string ProfileSystem::GetPath()
{
    VarManager* vars = VarManager::Instance();
    // Rebuilt on each call, so changed variables move the profile; m_path keeps the last path
    // built.
    m_path = Sprintf("%s%s/%s/Profile_%s.dat", m_folder.c_str(), vars->GetString("CompanyName").c_str(),
                     vars->GetString("ProductName").c_str(), vars->GetString("ProductVersion").c_str());
    return m_path;
}

int ProfileSystem::Check()
{
    Vell::FileSystem* files = Vell::FileSystem::Instance();
    const std::string path = GetPath();
    if (!m_available || !files->FileExists(path, FileKind::File))
        return SetStatus(NoProfile);
    const std::int64_t size = files->GetFileSize(path);
    // A file no longer than the header, such as exactly 8 bytes, counts as damaged without being
    // opened.
    if (size <= kHeaderSize)
        return SetStatus(Damaged);
    RaiseRequiredSize(size);
    FileHandle* file = files->OpenFile(path, OpenMode::Read);
    if (!file)
        return SetStatus(FileError);
    const FileContents contents = ReadAndClose(files, file, size);
    std::int64_t length = 0;
    // A read shorter than the header is damaged before HeaderMatches, which relies on those eight
    // bytes being present.
    if (contents.read < kHeaderSize || !HeaderMatches(contents, length))
        return SetStatus(Damaged);
    return SetStatus(Success);
}

int ProfileSystem::Load(Stream& stream)
{
    Vell::FileSystem* files = Vell::FileSystem::Instance();
    // There is no existence check here: any failure to open, including unavailable storage, is
    // reported as NoProfile rather than FileError.
    FileHandle* file = m_available ? files->OpenFile(GetPath(), OpenMode::Read) : nullptr;
    if (!file)
        return SetStatus(NoProfile);
    // The stream is emptied only once the file is open, so a damaged profile leaves it empty and a
    // missing one leaves it untouched.
    stream.Seek(0, Stream::Begin);
    stream.SetSize(0);
    const std::int64_t size = files->GetFileSize(file);
    RaiseRequiredSize(size);
    const FileContents contents = ReadAndClose(files, file, size);
    std::int64_t length = 0;
    // Bytes after the data make the file damaged here, though Check accepts them.
    if (contents.read < kHeaderSize + 1 || !HeaderMatches(contents, length) || contents.read != length + kHeaderSize)
        return SetStatus(Damaged);
    // The length is at most read - 8, which ReadAndClose kept within INT32_MAX, so the cast holds.
    stream.Write(contents.bytes.data() + kHeaderSize, static_cast<int>(length));
    stream.Seek(0, Stream::Begin);
    return SetStatus(Success);
}

int ProfileSystem::Save(MemoryStream& stream)
{
    const int size = stream.GetSize();
    if (size == 0)
        AssertFailed(".\\Platforms\\Win32\\Win32ProfileSystem", 235);
    // The header counts toward the space a save needs.
    RaiseRequiredSize(static_cast<std::int64_t>(size) + kHeaderSize);
    Vell::FileSystem* files = Vell::FileSystem::Instance();
    const std::string path = GetPath();
    FileHandle* file =
        m_available ? files->OpenFile(path, OpenMode::CreatePath | OpenMode::Truncate | OpenMode::Write) : nullptr;
    if (!file)
        return SetStatus(FileError);
    RestrictToOwner(path);

    std::uint8_t header[kHeaderSize];
    // This is the layout HeaderMatches reads: the checksum in bytes 0 to 3 and the length in bytes
    // 4 to 7.
    WriteWord(header, Crc32(0, stream.GetData(), static_cast<std::size_t>(size)));
    WriteWord(header + 4, static_cast<std::uint32_t>(size));
    const int headerWritten = files->WriteFile(file, header, kHeaderSize);
    const int dataWritten = files->WriteFile(file, stream.GetData(), size);
    files->CloseFile(file);

    // Anything short of the whole profile is a failed save, not a damaged file left behind.
    if (headerWritten != kHeaderSize || dataWritten != size) {
        // Delete removes the partial file; storage is available here, since without it the open
        // above returned FileError.
        Delete();
        return SetStatus(FileError);
    }
    GrantFullAccess(path);
    return SetStatus(Success);
}

bool ProfileSystem::Delete()
{
    // Without the folder the path would be relative to the current directory.
    if (!m_available)
        return false;
    return Vell::FileSystem::Instance()->DeleteFile(GetPath());
}

int ProfileSystem::CheckFreeSpace()
{
    if (!m_available)
        return SetStatus(NotEnoughSpace);
    // Free space is asked for the current directory's drive, counting the space available to the
    // caller.
    const std::string directory = Vell::FileSystem::Instance()->GetCurrentDirectory();
    ULARGE_INTEGER available;
    if (!::GetDiskFreeSpaceExA(directory.c_str(), &available, nullptr, nullptr) ||
        available.QuadPart < static_cast<ULONGLONG>(GetRequiredSize()))
        return SetStatus(NotEnoughSpace);
    return SetStatus(Success);
}

void ProfileSystem::GrantFullAccess(const std::string& path)
{
    const std::u16string name = Utf8ToWide(path);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor) != ERROR_SUCCESS) {
        LogMessage(Sprintf("::GetNamedSecurityInfoW() failed. File: %s", path.c_str()));
        return;
    }
    // Frees the descriptor on every return below; the list and the accounts collected from it
    // point into that descriptor.
    struct DescriptorOwner {
        PSECURITY_DESCRIPTOR descriptor;
        ~DescriptorOwner() { ::LocalFree(descriptor); }
    } owner{descriptor};
    // A file with no list at all is left as it is.
    if (!dacl)
        return;

    ACL_SIZE_INFORMATION size{};
    if (!::GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) {
        LogMessage(Sprintf("::GetAclInformation() failed. File: %s", path.c_str()));
        return;
    }
    std::vector<PSID> accounts;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        LPVOID ace = nullptr;
        if (!::GetAce(dacl, i, &ace)) {
            LogMessage(Sprintf("::GetAce() failed. File: %s. ACE index: %d", path.c_str(), static_cast<int>(i)));
            return;
        }
        accounts.push_back(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart);
    }

    // Each entry keeps its size: an allowed entry for the same account fits where the old one was.
    std::vector<DWORD> buffer(size.AclBytesInUse / sizeof(DWORD) + 1);
    PACL granted = reinterpret_cast<PACL>(buffer.data());
    if (!::InitializeAcl(granted, size.AclBytesInUse, ACL_REVISION)) {
        LogMessage(Sprintf("::InitializeAcl() failed. Buffer size: %d. Error: %d", static_cast<int>(size.AclBytesInUse),
                           static_cast<int>(::GetLastError())));
        return;
    }
    for (PSID account : accounts) {
        // A list missing an account would take its access away.
        if (!::AddAccessAllowedAce(granted, ACL_REVISION, GENERIC_ALL, account))
            return;
    }
    SECURITY_DESCRIPTOR applied;
    if (!::InitializeSecurityDescriptor(&applied, SECURITY_DESCRIPTOR_REVISION)) {
        LogMessage("::InitializeSecurityDescriptor() failed");
        return;
    }
    // The new list is present and not defaulted; SetFileSecurityW then replaces only the file's
    // list, not its owner.
    if (!::SetSecurityDescriptorDacl(&applied, TRUE, granted, FALSE)) {
        LogMessage("::SetSecurityDescriptorDacl() failed");
        return;
    }
    if (!::SetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, &applied))
        LogMessage(Sprintf("::SetFileSecurityW() failed. File: %s", path.c_str()));
}

void ProfileSystem::RestrictToOwner(const std::string& path)
{
    const std::u16string name = Utf8ToWide(path);
    PSID account = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &account, nullptr, nullptr,
                                nullptr, &descriptor) != ERROR_SUCCESS) {
        LogMessage(Sprintf("::GetNamedSecurityInfoW() failed. File: %s", path.c_str()));
        return;
    }
    // The list header, one allowed entry without the DWORD its SID replaces, and the SID, rounded
    // up to four bytes: 8 + 12 - 4 + a 28-byte SID gives 44.
    const DWORD aclSize = (sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + ::GetLengthSid(account) + 3) & ~3u;
    std::vector<DWORD> buffer(aclSize / sizeof(DWORD));
    PACL acl = reinterpret_cast<PACL>(buffer.data());
    SECURITY_DESCRIPTOR applied;
    // The steps stop at the first failure, every failure gets the same message, and the descriptor
    // is freed in every case; the owner is given only read and write here.
    const bool done = account && ::InitializeAcl(acl, aclSize, ACL_REVISION) &&
                      ::AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ | GENERIC_WRITE, account) &&
                      ::InitializeSecurityDescriptor(&applied, SECURITY_DESCRIPTOR_REVISION) &&
                      ::SetSecurityDescriptorDacl(&applied, TRUE, acl, FALSE) &&
                      ::SetFileSecurityW(name.c_str(), DACL_SECURITY_INFORMATION, &applied);
    ::LocalFree(descriptor);
    if (!done)
        LogMessage(Sprintf("::SetFileSecurityW() failed. File: %s", path.c_str()));
}

} // namespace Win32

} // namespace Vell
