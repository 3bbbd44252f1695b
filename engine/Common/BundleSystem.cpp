/*
 * Implements the virtual file system as a bundle over the list of mounted bundles, with every
 * operation under the one critical section. Name-based reads search from the newest mount
 * backwards. Opens with a write bit, directory creation and deletions go to the bundle
 * GetWriteBundle picks, and listings merge every bundle's sorted results. OpenFile stores the
 * chosen bundle in the handle, and ForHandle later routes the handle's operations there. Several
 * methods call GetWriteBundle while already holding m_lock, which works because a Win32 critical
 * section lets its owning thread enter it again.
 */
#include "BundleSystem.h"

#include "PlainBundle.h"

#include <algorithm>
#include <iterator>

namespace Vell {

namespace {

// The mode bits that make an open a write.
constexpr int kWriteModes = OpenMode::Write | OpenMode::Create | OpenMode::Truncate;

// Runs a handle operation on the bundle that opened the handle. A handle without a bundle was
// opened on the platform file system directly (or is not a handle at all): the platform file
// system answers, and rejects what it does not know.
template <typename Operation>
auto ForHandle(FileHandle* handle, Operation operation)
{
    // The generic lambda is instantiated once for Bundle& and once for FileSystem&. Both branches
    // must return the same type for the auto return to deduce, and the virtual call reaches the
    // owning bundle's own implementation.
    if (handle && handle->bundle)
        return operation(*handle->bundle);
    return operation(*FileSystem::Instance());
}

} // namespace

BundleSystem::~BundleSystem() = default;

void BundleSystem::Mount(const std::string& directory)
{
    ScopedLock lock(m_lock);
    m_bundles.push_back(std::make_unique<PlainBundle>(directory));
}

Bundle* BundleSystem::GetWriteBundle()
{
    ScopedLock lock(m_lock);
    if (m_bundles.empty())
        return nullptr;
    // An empty write root means the newest mount, the last element of m_bundles.
    if (m_writeRoot.empty())
        return m_bundles.back().get();
    // The write root is normalised the same way Mount normalises roots, so another spelling of a
    // mounted directory still matches. A write root that no mount has gives null, and every write
    // then fails.
    const std::string root = PlainBundle::MakeRoot(m_writeRoot);
    for (const std::unique_ptr<Bundle>& bundle : m_bundles) {
        if (bundle->GetRoot() == root)
            return bundle.get();
    }
    return nullptr;
}

void BundleSystem::SetWriteRoot(const std::string& root)
{
    ScopedLock lock(m_lock);
    m_writeRoot = root;
}

std::string BundleSystem::GetWriteRoot()
{
    ScopedLock lock(m_lock);
    return m_writeRoot;
}

int BundleSystem::GetBundleCount()
{
    ScopedLock lock(m_lock);
    return static_cast<int>(m_bundles.size());
}

Bundle* BundleSystem::GetBundle(int index)
{
    ScopedLock lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_bundles.size()))
        return nullptr;
    return m_bundles[static_cast<std::size_t>(index)].get();
}

bool BundleSystem::FileExists(const std::string& path, int kind)
{
    ScopedLock lock(m_lock);
    // Reverse order gives newer mounts precedence, so a file in a later mount hides one of the
    // same name in an earlier mount.
    for (auto bundle = m_bundles.rbegin(); bundle != m_bundles.rend(); ++bundle) {
        if ((*bundle)->FileExists(path, kind))
            return true;
    }
    return false;
}

bool BundleSystem::FindFiles(std::vector<std::string>& list, const std::string& directory, int flags, bool recursive)
{
    ScopedLock lock(m_lock);
    // The list starts empty, so the first union copies the first bundle's sorted names. Each round
    // unions into merged and swaps, which keeps list sorted with shared names once; for example
    // {a,c} then {b,c} gives {a,b,c}. A failing bundle returns false with list holding what the
    // earlier bundles gave.
    list.clear();
    std::vector<std::string> found;
    std::vector<std::string> merged;
    for (const std::unique_ptr<Bundle>& bundle : m_bundles) {
        found.clear();
        if (!bundle->FindFiles(found, directory, flags, recursive))
            return false;
        std::sort(found.begin(), found.end());
        merged.clear();
        std::set_union(list.begin(), list.end(), found.begin(), found.end(), std::back_inserter(merged));
        list.swap(merged);
    }
    return true;
}

std::int64_t BundleSystem::GetFileSize(const std::string& path)
{
    ScopedLock lock(m_lock);
    for (auto bundle = m_bundles.rbegin(); bundle != m_bundles.rend(); ++bundle) {
        // The size comes from the newest bundle that has the name as a file, the same one a
        // read-only OpenFile would choose.
        if ((*bundle)->FileExists(path, FileKind::File))
            return (*bundle)->GetFileSize(path);
    }
    return -1;
}

FileHandle* BundleSystem::OpenFile(const std::string& path, int mode)
{
    ScopedLock lock(m_lock);
    Bundle* opener = nullptr;
    // Any write bit sends the open to the write bundle, even when the file exists only in another
    // mount. A read-only mode takes the newest bundle that has the file.
    if (mode & kWriteModes) {
        opener = GetWriteBundle();
    } else {
        for (auto bundle = m_bundles.rbegin(); bundle != m_bundles.rend() && !opener; ++bundle) {
            if ((*bundle)->FileExists(path, FileKind::File))
                opener = bundle->get();
        }
    }
    if (!opener)
        return nullptr;
    FileHandle* handle = opener->OpenFile(path, mode);
    // Records the opener so that later handle calls through ForHandle go back to the same bundle.
    if (handle)
        handle->bundle = opener;
    return handle;
}

std::int64_t BundleSystem::GetFileSize(FileHandle* handle)
{
    ScopedLock lock(m_lock);
    return ForHandle(handle, [handle](auto& owner) { return owner.GetFileSize(handle); });
}

void BundleSystem::CloseFile(FileHandle* handle)
{
    // A null handle returns before locking; the other handle methods pass null on to the platform
    // file system.
    if (!handle)
        return;
    ScopedLock lock(m_lock);
    ForHandle(handle, [handle](auto& owner) { owner.CloseFile(handle); });
}

std::int64_t BundleSystem::SeekFile(FileHandle* handle, std::int64_t offset, int origin)
{
    ScopedLock lock(m_lock);
    return ForHandle(handle, [=](auto& owner) { return owner.SeekFile(handle, offset, origin); });
}

bool BundleSystem::SetEndOfFile(FileHandle* handle)
{
    ScopedLock lock(m_lock);
    return ForHandle(handle, [handle](auto& owner) { return owner.SetEndOfFile(handle); });
}

int BundleSystem::ReadFile(FileHandle* handle, void* buffer, int count)
{
    ScopedLock lock(m_lock);
    return ForHandle(handle, [=](auto& owner) { return owner.ReadFile(handle, buffer, count); });
}

int BundleSystem::WriteFile(FileHandle* handle, const void* buffer, int count)
{
    ScopedLock lock(m_lock);
    return ForHandle(handle, [=](auto& owner) { return owner.WriteFile(handle, buffer, count); });
}

bool BundleSystem::CreateDirectory(const std::string& path, bool recursive)
{
    ScopedLock lock(m_lock);
    // Deletion and creation touch only the write bundle, so a copy in another mount stays visible
    // to FileExists and reads afterwards.
    Bundle* bundle = GetWriteBundle();
    return bundle && bundle->CreateDirectory(path, recursive);
}

bool BundleSystem::DeleteDirectory(const std::string& path, bool recursive)
{
    ScopedLock lock(m_lock);
    Bundle* bundle = GetWriteBundle();
    return bundle && bundle->DeleteDirectory(path, recursive);
}

bool BundleSystem::DeleteFile(const std::string& path)
{
    ScopedLock lock(m_lock);
    Bundle* bundle = GetWriteBundle();
    return bundle && bundle->DeleteFile(path);
}

} // namespace Vell
