// The shell's special folder, free disk space, and file security over POSIX permissions.
#include "KernelFileNames.h"
#include "Win32Kernel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

using KernelFiles::ErrorFromErrno;
using KernelFiles::ResolvedPath;
using KernelFiles::ResolvePath;
using KernelFiles::ToUtf16;
using KernelFiles::ToUtf8;

namespace {

// Records the error and returns FALSE, so failing paths can read return Fail(...).
BOOL Fail(DWORD error)
{
    ::SetLastError(error);
    return FALSE;
}

//-----------------------------------------------------------------------------
// Special folder
//-----------------------------------------------------------------------------

std::string Environment(const char* name)
{
    // An unset variable and an empty one both give an empty string.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string CommonAppDataFolder()
{
    // The program's own variable comes first and is used even when it is relative. Only the
    // fallbacks below are checked for an absolute path.
    std::string folder = Environment("LUMARAY_COMMON_APPDATA");
    if (folder.empty()) {
        // Relative values of XDG_DATA_HOME are invalid by the XDG rules and ignored.
        folder = Environment("XDG_DATA_HOME");
        if (folder.empty() || folder[0] != '/') {
            std::string home = Environment("HOME");
            // HOME is preferred; the password database is asked only when HOME is unset or empty.
            if (home.empty()) {
                if (const passwd* entry = ::getpwuid(::getuid()))
                    home = entry->pw_dir ? entry->pw_dir : "";
            }
            // With no home directory at all, the folder is unknown and the caller fails.
            if (home.empty())
                return "";
            folder = home + "/.local/share";
        }
    }
    // A relative value is made absolute against the working directory. A working directory longer
    // than the buffer makes getcwd fail, and the folder comes back empty.
    if (folder[0] != '/') {
        char current[4096];
        if (!::getcwd(current, sizeof current))
            return "";
        folder = std::string(current) + "/" + folder;
    }
    // Trailing slashes are dropped but a lone root is kept: data// under /tmp becomes /tmp/data.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Creates the missing directories of an absolute path, private to the user.
bool CreateDirectories(const std::string& path)
{
    // Walks each prefix after the root: /a/b/c tries /a, then /a/b, then the whole path, since
    // substr with npos takes all of it. The path must start with a slash.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // Components that already exist are passed over. The 0700 mode applies only to directories
        // made here, further narrowed by the umask.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

//-----------------------------------------------------------------------------
// Identifiers and access lists
//-----------------------------------------------------------------------------

// Samba's identifiers for POSIX accounts: S-1-22-1-uid (users) and S-1-22-2-gid (groups).
constexpr BYTE kUnixAuthority = 22;
// S-1-1-0, the well-known Everyone identifier.
constexpr BYTE kWorldAuthority = 1;
constexpr DWORD kUnixUser = 1;
constexpr DWORD kUnixGroup = 2;

// At most 15 sub-authorities, as in a Windows SID; a count byte above this marks an identifier
// invalid.
constexpr DWORD kMaxSubAuthorities = 15;
// The largest multiple of 4 that fits the 16-bit AclSize field.
constexpr DWORD kMaxAclSize = 65532;

std::vector<BYTE> MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities)
{
    // Layout: revision 1, the sub-authority count, a 6-byte authority with only its last byte set,
    // then each sub-authority in host byte order. UserSid(1000) is 16 bytes: 1, 2, five zeros, 22,
    // then the values 1 and 1000.
    std::vector<BYTE> bytes(8 + 4 * subAuthorities.size());
    bytes[0] = 1;
    bytes[1] = static_cast<BYTE>(subAuthorities.size());
    bytes[7] = authority;
    std::size_t offset = 8;
    for (DWORD sub : subAuthorities) {
        std::memcpy(&bytes[offset], &sub, 4);
        offset += 4;
    }
    return bytes;
}

std::vector<BYTE> UserSid(uid_t uid)
{
    return MakeSid(kUnixAuthority, {kUnixUser, static_cast<DWORD>(uid)});
}

std::vector<BYTE> GroupSid(gid_t gid)
{
    return MakeSid(kUnixAuthority, {kUnixGroup, static_cast<DWORD>(gid)});
}

std::vector<BYTE> EveryoneSid()
{
    return MakeSid(kWorldAuthority, {0});
}

bool SidMatches(PSID sid, const std::vector<BYTE>& expected)
{
    // GetLengthSid gives 0 for an invalid identifier, and every expected identifier is at least 8
    // bytes long, so an invalid one never matches.
    return ::GetLengthSid(sid) == expected.size() && std::memcmp(sid, expected.data(), expected.size()) == 0;
}

// Permission bits of one class: 4 read, 2 write, 1 execute.
ACCESS_MASK MaskFromBits(unsigned bits)
{
    // All three bits map to full control rather than the union of the generic masks, and
    // BitsFromMask turns FILE_ALL_ACCESS back into 7.
    if (bits == 7)
        return FILE_ALL_ACCESS;
    ACCESS_MASK mask = 0;
    if (bits & 4)
        mask |= FILE_GENERIC_READ;
    if (bits & 2)
        mask |= FILE_GENERIC_WRITE;
    if (bits & 1)
        mask |= FILE_GENERIC_EXECUTE;
    return mask;
}

// Only the specific rights decide: the standard rights that the generic file masks share
// (SYNCHRONIZE, READ_CONTROL) would make a denial of writing deny reading as well.
unsigned BitsFromMask(ACCESS_MASK mask)
{
    unsigned bits = 0;
    // FILE_GENERIC_WRITE carries FILE_WRITE_DATA and so gives 2, FILE_GENERIC_READ gives 4, and a
    // mask holding only SYNCHRONIZE gives 0.
    if (mask & (GENERIC_ALL | GENERIC_READ | FILE_READ_DATA))
        bits |= 4;
    if (mask & (GENERIC_ALL | GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA))
        bits |= 2;
    if (mask & (GENERIC_ALL | GENERIC_EXECUTE | FILE_EXECUTE))
        bits |= 1;
    return bits;
}

// The entries of a list after checking that they lie inside it; false for a damaged list.
bool CollectAces(PACL acl, std::vector<ACE_HEADER*>& aces, DWORD& bytesInUse)
{
    // Both list revisions are accepted; a list smaller than its own header counts as damaged.
    if (!acl || (acl->AclRevision != ACL_REVISION && acl->AclRevision != ACL_REVISION_DS) ||
        acl->AclSize < sizeof(ACL))
        return false;
    BYTE* base = reinterpret_cast<BYTE*>(acl);
    DWORD offset = sizeof(ACL);
    aces.clear();
    for (WORD i = 0; i < acl->AceCount; ++i) {
        // Each entry must hold at least its header and end inside AclSize. A header claiming fewer
        // bytes than itself would stop the walk from moving on.
        if (offset + sizeof(ACE_HEADER) > acl->AclSize)
            return false;
        auto* header = reinterpret_cast<ACE_HEADER*>(base + offset);
        if (header->AceSize < sizeof(ACE_HEADER) || offset + header->AceSize > acl->AclSize)
            return false;
        aces.push_back(header);
        offset += header->AceSize;
    }
    // The byte just past the last entry, where AddAccessAllowedAce appends.
    bytesInUse = offset;
    return true;
}

// The identifier of an allowed or denied entry, when it fits in the entry.
PSID AceSid(ACE_HEADER* header)
{
    // Other entry types carry no identifier that this code reads, so EvaluateClass skips them.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
        return nullptr;
    // Allowed and denied entries share one layout. This size check also ensures that the
    // identifier's first four bytes, including its count byte, lie inside the entry.
    if (header->AceSize < sizeof(ACCESS_ALLOWED_ACE))
        return nullptr;
    auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    PSID sid = &ace->SidStart;
    const DWORD room = header->AceSize - offsetof(ACCESS_ALLOWED_ACE, SidStart);
    auto* bytes = static_cast<const BYTE*>(sid);
    // The identifier's claimed length must fit in the bytes after SidStart, so SidMatches never
    // reads past the entry.
    if (bytes[1] > kMaxSubAuthorities || 8u + 4u * bytes[1] > room)
        return nullptr;
    return sid;
}

// What the list grants a class whose members are the given identifiers: entries in order, a
// right decided by the first entry that names it.
unsigned EvaluateClass(const std::vector<ACE_HEADER*>& aces, const std::vector<const std::vector<BYTE>*>& members)
{
    unsigned granted = 0;
    unsigned denied = 0;
    for (ACE_HEADER* header : aces) {
        PSID sid = AceSid(header);
        if (!sid)
            continue;
        bool applies = false;
        // An entry counts if it names any member of the class.
        for (const std::vector<BYTE>* member : members)
            applies = applies || SidMatches(sid, *member);
        if (!applies)
            continue;
        const unsigned bits = BitsFromMask(reinterpret_cast<ACCESS_ALLOWED_ACE*>(header)->Mask);
        // A right already granted cannot be denied later, and one already denied cannot be granted
        // later. Deny write, then allow rwx, gives denied 2 and then granted 7 & ~2 = 5.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE)
            denied |= bits & ~granted;
        else
            granted |= bits & ~denied;
    }
    return granted;
}

void AppendAce(std::vector<BYTE>& acl, BYTE type, ACCESS_MASK mask, const std::vector<BYTE>& sid)
{
    // Header plus mask plus identifier. Identifier lengths are multiples of 4, so every entry
    // keeps the list 4-byte aligned.
    const WORD size = static_cast<WORD>(offsetof(ACCESS_ALLOWED_ACE, SidStart) + sid.size());
    const std::size_t offset = acl.size();
    acl.resize(offset + size);
    ACE_HEADER header{type, 0, size};
    std::memcpy(&acl[offset], &header, sizeof header);
    std::memcpy(&acl[offset + offsetof(ACCESS_ALLOWED_ACE, Mask)], &mask, sizeof mask);
    std::memcpy(&acl[offset + offsetof(ACCESS_ALLOWED_ACE, SidStart)], sid.data(), sid.size());
}

// The list that stands for a file's permission bits (see the header).
std::vector<BYTE> AclFromMode(const struct stat& info)
{
    const unsigned owner = (info.st_mode >> 6) & 7;
    const unsigned group = (info.st_mode >> 3) & 7;
    const unsigned others = info.st_mode & 7;
    std::vector<BYTE> acl(sizeof(ACL));
    // Denials come before any allowance, so first-match evaluation gives each class exactly its
    // bits. The owner is denied what the group or others have beyond its own bits, and the group
    // is denied what others have beyond its bits. Mode 0604 denies the group read, then allows the
    // owner rw and Everyone r; EvaluateClass gives owner 6, group 0 and others 4.
    if (const unsigned lacking = (group | others) & ~owner)
        AppendAce(acl, ACCESS_DENIED_ACE_TYPE, MaskFromBits(lacking), UserSid(info.st_uid));
    if (const unsigned lacking = others & ~group)
        AppendAce(acl, ACCESS_DENIED_ACE_TYPE, MaskFromBits(lacking), GroupSid(info.st_gid));
    if (owner)
        AppendAce(acl, ACCESS_ALLOWED_ACE_TYPE, MaskFromBits(owner), UserSid(info.st_uid));
    if (group)
        AppendAce(acl, ACCESS_ALLOWED_ACE_TYPE, MaskFromBits(group), GroupSid(info.st_gid));
    if (others)
        AppendAce(acl, ACCESS_ALLOWED_ACE_TYPE, MaskFromBits(others), EveryoneSid());
    // The header is written last, once the total size and the entry count are known. The count
    // comes from walking the entry sizes just appended.
    ACL header{static_cast<BYTE>(ACL_REVISION), 0, 0, 0, 0};
    header.AclSize = static_cast<WORD>(acl.size());
    std::size_t count = 0;
    for (std::size_t offset = sizeof(ACL); offset < acl.size(); ++count)
        offset += reinterpret_cast<const ACE_HEADER*>(&acl[offset])->AceSize;
    header.AceCount = static_cast<WORD>(count);
    std::memcpy(acl.data(), &header, sizeof header);
    return acl;
}

// The file a security call names, with its status.
DWORD StatFile(LPCWSTR name, std::string& path, struct stat& info)
{
    if (!name)
        return ERROR_INVALID_PARAMETER;
    // The name is converted to UTF-8 and resolved, and stat follows symbolic links. path is set
    // only on success.
    ResolvedPath resolved = ResolvePath(ToUtf8(name));
    if (resolved.error != ERROR_SUCCESS)
        return resolved.error;
    if (::stat(resolved.path.c_str(), &info) != 0)
        return ErrorFromErrno(errno);
    path = resolved.path;
    return ERROR_SUCCESS;
}

std::size_t AlignUp(std::size_t value)
{
    // Rounds up to a multiple of 8: 12 becomes 16, and 16 stays 16.
    return (value + 7) & ~std::size_t(7);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Shell and security
//-----------------------------------------------------------------------------

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int folder, BOOL create)
{
    if (!path)
        return Fail(ERROR_INVALID_PARAMETER);
    // Only the common application data folder is known; every other folder id fails.
    if (folder != CSIDL_COMMON_APPDATA)
        return Fail(ERROR_NOT_SUPPORTED);
    const std::string found = CommonAppDataFolder();
    if (found.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    struct stat info;
    // Any stat failure counts as missing: with create the folder is made, and without it the call
    // fails. An existing non-directory is rejected.
    if (::stat(found.c_str(), &info) != 0) {
        if (!create)
            return Fail(ERROR_FILE_NOT_FOUND);
        if (!CreateDirectories(found))
            return Fail(ErrorFromErrno(errno));
    } else if (!S_ISDIR(info.st_mode)) {
        return Fail(ERROR_DIRECTORY);
    }
    const std::u16string wide = ToUtf16(found);
    // The caller's buffer is taken to hold MAX_PATH characters, and this check leaves room for the
    // terminator copied below.
    if (wide.size() >= MAX_PATH)
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    std::memcpy(path, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, ULARGE_INTEGER* freeBytesAvailableToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes)
{
    // A null or empty directory means the working directory.
    std::string path = ".";
    if (directory && *directory) {
        ResolvedPath resolved = ResolvePath(directory);
        if (resolved.error != ERROR_SUCCESS)
            return Fail(resolved.error);
        path = resolved.path.empty() ? "." : resolved.path;
    }
    struct statvfs info;
    if (::statvfs(path.c_str(), &info) != 0)
        return Fail(ErrorFromErrno(errno));
    // statvfs counts blocks in f_frsize units, and f_bsize serves when that is 0. With 4096-byte
    // units and 1000 available blocks, the caller sees 4,096,000 bytes. f_bavail leaves out blocks
    // reserved for the superuser, which f_bfree includes.
    const ULONGLONG unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (freeBytesAvailableToCaller)
        freeBytesAvailableToCaller->QuadPart = static_cast<ULONGLONG>(info.f_bavail) * unit;
    if (totalBytes)
        totalBytes->QuadPart = static_cast<ULONGLONG>(info.f_blocks) * unit;
    if (totalFreeBytes)
        totalFreeBytes->QuadPart = static_cast<ULONGLONG>(info.f_bfree) * unit;
    ::SetLastError(ERROR_SUCCESS);
    return TRUE;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T size)
{
    // A zero size still gets one byte, so success always returns a non-null block. LMEM_ZEROINIT
    // selects calloc, and other flags are ignored. The handle is the pointer itself, which is why
    // LocalFree is a plain free.
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    if (!block)
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HLOCAL LocalFree(HLOCAL block)
{
    std::free(block);
    // A null return reports success.
    return nullptr;
}

BOOL IsValidSid(PSID sid)
{
    if (!sid)
        return FALSE;
    auto* bytes = static_cast<const BYTE*>(sid);
    // Only the revision and the sub-authority count are checked. The first two bytes are read, so
    // sid must point at readable memory.
    return bytes[0] == 1 && bytes[1] <= kMaxSubAuthorities;
}

DWORD GetLengthSid(PSID sid)
{
    if (!IsValidSid(sid))
        return 0;
    // 8 header bytes plus 4 per sub-authority, so two sub-authorities give 16.
    return 8 + 4 * static_cast<const BYTE*>(sid)[1];
}

BOOL EqualSid(PSID a, PSID b)
{
    if (!IsValidSid(a) || !IsValidSid(b))
        return FALSE;
    const DWORD length = GetLengthSid(a);
    // The whole identifier is compared, authority bytes included.
    return length == GetLengthSid(b) && std::memcmp(a, b, length) == 0;
}

DWORD GetNamedSecurityInfoW(LPCWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION information, PSID* owner,
                            PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor)
{
    // A descriptor pointer is required; the owner, group, dacl and sacl outputs are each optional.
    if (type != SE_FILE_OBJECT || !descriptor)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    struct stat info;
    if (DWORD error = StatFile(name, path, info))
        return error;

    // All three parts are built whatever information asks for, but only the requested ones are
    // linked into the descriptor.
    const std::vector<BYTE> ownerSid = UserSid(info.st_uid);
    const std::vector<BYTE> groupSid = GroupSid(info.st_gid);
    const std::vector<BYTE> acl = AclFromMode(info);

    // One block: the descriptor, then the owner, the group and the list.
    const std::size_t ownerOffset = AlignUp(sizeof(SECURITY_DESCRIPTOR));
    const std::size_t groupOffset = ownerOffset + AlignUp(ownerSid.size());
    const std::size_t aclOffset = groupOffset + AlignUp(groupSid.size());
    // One zeroed block holds everything, so a single LocalFree releases the descriptor, the
    // identifiers and the list together. Fields that were not requested, and Control, start empty.
    auto* block = static_cast<BYTE*>(::LocalAlloc(LMEM_ZEROINIT, aclOffset + acl.size()));
    if (!block)
        return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(block + ownerOffset, ownerSid.data(), ownerSid.size());
    std::memcpy(block + groupOffset, groupSid.data(), groupSid.size());
    std::memcpy(block + aclOffset, acl.data(), acl.size());

    // The descriptor is in absolute form, with its pointers aimed into the same block.
    auto* result = reinterpret_cast<SECURITY_DESCRIPTOR*>(block);
    result->Revision = static_cast<BYTE>(SECURITY_DESCRIPTOR_REVISION);
    if (information & OWNER_SECURITY_INFORMATION)
        result->Owner = block + ownerOffset;
    if (information & GROUP_SECURITY_INFORMATION)
        result->Group = block + groupOffset;
    if (information & DACL_SECURITY_INFORMATION) {
        result->Dacl = reinterpret_cast<PACL>(block + aclOffset);
        result->Control |= SE_DACL_PRESENT;
    }
    if (owner)
        *owner = result->Owner;
    if (group)
        *group = result->Group;
    if (dacl)
        *dacl = result->Dacl;
    // No system list is produced.
    if (sacl)
        *sacl = nullptr;
    *descriptor = result;
    return ERROR_SUCCESS;
}

BOOL GetAclInformation(PACL acl, LPVOID information, DWORD length, ACL_INFORMATION_CLASS informationClass)
{
    std::vector<ACE_HEADER*> aces;
    DWORD bytesInUse = 0;
    if (!information)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!CollectAces(acl, aces, bytesInUse))
        return Fail(ERROR_INVALID_ACL);
    switch (informationClass) {
    case AclSizeInformation: {
        if (length < sizeof(ACL_SIZE_INFORMATION))
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        auto* size = static_cast<ACL_SIZE_INFORMATION*>(information);
        size->AceCount = static_cast<DWORD>(aces.size());
        size->AclBytesInUse = bytesInUse;
        // The room left within AclSize after the last entry.
        size->AclBytesFree = acl->AclSize - bytesInUse;
        return TRUE;
    }
    case AclRevisionInformation:
        if (length < sizeof(ACL_REVISION_INFORMATION))
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        static_cast<ACL_REVISION_INFORMATION*>(information)->AclRevision = acl->AclRevision;
        return TRUE;
    }
    // Other information classes are not supported.
    return Fail(ERROR_INVALID_PARAMETER);
}

BOOL GetAce(PACL acl, DWORD index, LPVOID* ace)
{
    std::vector<ACE_HEADER*> aces;
    DWORD bytesInUse = 0;
    if (!ace)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!CollectAces(acl, aces, bytesInUse))
        return Fail(ERROR_INVALID_ACL);
    // An out-of-range index fails. On success the pointer handed back points into the list itself,
    // not at a copy, so it is valid only as long as the list is.
    if (index >= aces.size())
        return Fail(ERROR_INVALID_PARAMETER);
    *ace = aces[index];
    return TRUE;
}

BOOL InitializeAcl(PACL acl, DWORD size, DWORD revision)
{
    if (!acl)
        return Fail(ERROR_INVALID_PARAMETER);
    if (size < sizeof(ACL))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    // The size must be 4-byte aligned and fit AclSize. Only the header is written; the space after
    // it is left as it was.
    if (size > kMaxAclSize || size % 4 != 0 || (revision != ACL_REVISION && revision != ACL_REVISION_DS))
        return Fail(ERROR_INVALID_PARAMETER);
    acl->AclRevision = static_cast<BYTE>(revision);
    acl->Sbz1 = 0;
    acl->AclSize = static_cast<WORD>(size);
    acl->AceCount = 0;
    acl->Sbz2 = 0;
    return TRUE;
}

BOOL AddAccessAllowedAce(PACL acl, DWORD revision, ACCESS_MASK mask, PSID sid)
{
    std::vector<ACE_HEADER*> aces;
    DWORD bytesInUse = 0;
    // The revision argument is only validated; the list keeps its own revision.
    if (revision != ACL_REVISION && revision != ACL_REVISION_DS)
        return Fail(ERROR_UNKNOWN_REVISION);
    if (!IsValidSid(sid))
        return Fail(ERROR_INVALID_SID);
    if (!CollectAces(acl, aces, bytesInUse))
        return Fail(ERROR_INVALID_ACL);
    const DWORD aceSize = static_cast<DWORD>(offsetof(ACCESS_ALLOWED_ACE, SidStart)) + GetLengthSid(sid);
    // The entry goes just past the last one, so it is evaluated after every existing entry and
    // cannot override an earlier denial. An identifier with one sub-authority is 12 bytes, making
    // a 20-byte entry.
    if (bytesInUse + aceSize > acl->AclSize)
        return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
    BYTE* at = reinterpret_cast<BYTE*>(acl) + bytesInUse;
    ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(aceSize)};
    std::memcpy(at, &header, sizeof header);
    std::memcpy(at + offsetof(ACCESS_ALLOWED_ACE, Mask), &mask, sizeof mask);
    std::memcpy(at + offsetof(ACCESS_ALLOWED_ACE, SidStart), sid, GetLengthSid(sid));
    ++acl->AceCount;
    return TRUE;
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision)
{
    if (!descriptor)
        return Fail(ERROR_INVALID_PARAMETER);
    if (revision != SECURITY_DESCRIPTOR_REVISION)
        return Fail(ERROR_UNKNOWN_REVISION);
    // Zeroed, so there is no owner, group or list, and no control flags are set.
    auto* result = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    *result = SECURITY_DESCRIPTOR{};
    result->Revision = static_cast<BYTE>(revision);
    return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted)
{
    auto* target = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (!target || target->Revision != SECURITY_DESCRIPTOR_REVISION)
        return Fail(ERROR_INVALID_SECURITY_DESCR);
    // Both flags are cleared first so a stale defaulted flag never survives; defaulted is recorded
    // only when a list is present.
    target->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
    if (present) {
        target->Control |= SE_DACL_PRESENT;
        if (defaulted)
            target->Control |= SE_DACL_DEFAULTED;
        // Only the pointer is stored, so the list must outlive every use of the descriptor.
        target->Dacl = dacl;
    } else {
        target->Dacl = nullptr;
    }
    return TRUE;
}

BOOL SetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor)
{
    auto* source = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
    if (!source || source->Revision != SECURITY_DESCRIPTOR_REVISION)
        return Fail(ERROR_INVALID_SECURITY_DESCR);
    std::string path;
    struct stat info;
    // The file is checked before anything else, so a missing file fails even when there is nothing
    // to apply.
    if (DWORD error = StatFile(name, path, info))
        return Fail(error);
    // Only the list is applied: the owner and group in the descriptor are ignored, and an absent
    // list leaves the file unchanged.
    if (!(information & DACL_SECURITY_INFORMATION) || !(source->Control & SE_DACL_PRESENT) || !source->Dacl) {
        ::SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    std::vector<ACE_HEADER*> aces;
    DWORD bytesInUse = 0;
    if (!CollectAces(source->Dacl, aces, bytesInUse))
        return Fail(ERROR_INVALID_ACL);

    const std::vector<BYTE> ownerSid = UserSid(info.st_uid);
    const std::vector<BYTE> groupSid = GroupSid(info.st_gid);
    const std::vector<BYTE> everyone = EveryoneSid();
    // The owner and group classes also match Everyone entries; others match only those.
    const unsigned owner = EvaluateClass(aces, {&ownerSid, &everyone});
    const unsigned group = EvaluateClass(aces, {&groupSid, &everyone});
    const unsigned others = EvaluateClass(aces, {&everyone});
    // Never more than the file grants already.
    const mode_t current = info.st_mode & 0777;
    // For example, 0644 with a list allowing only Everyone read gives 0444. A list with no entries
    // grants nothing and yields 000.
    const mode_t wanted = static_cast<mode_t>((owner << 6) | (group << 3) | others) & current;
    // The setuid, setgid and sticky bits are kept, and chmod is skipped when nothing changes.
    if (wanted != current && ::chmod(path.c_str(), (info.st_mode & 07000) | wanted) != 0)
        return Fail(ErrorFromErrno(errno));
    ::SetLastError(ERROR_SUCCESS);
    return TRUE;
}
