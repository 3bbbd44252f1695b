#include "TextureManager.h"

#include "Diagnostics.h"
#include "FileAttributes.h"
#include "MemoryTexture.h"
#include "PathUtils.h"
#include "PlatformRenderer.h"
#include "ReadGuard.h"
#include "Strings.h"
#include "Studio.h"
#include "TextureFiles.h"
#include "TexturePreloadingThread.h"
#include "Win32Texture.h"

#include <algorithm>
#include <cstdint>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/TextureManager";
constexpr int kLoadInFrameLine = 176;

// Unloading percentages: a quarter-ish of the textures when a texture is loaded by GetTexture,
// less for a preloaded one, everything at shut-down.
constexpr int kLoadUnloadPercentage = 30;
constexpr int kPreloadUnloadPercentage = 20;
constexpr double kBudgetThreshold = 0.85;

constexpr int kStubSize = 128;

// The render targets "#a" to "#d": the edge of each square texture, or 0 for any other name.
int GetRenderTargetSize(const std::string& name)
{
    if (name.size() != 2 || name[0] != '#')
        return 0;
    switch (name[1]) {
    case 'a':
    case 'b':
        return 256;
    case 'c':
        return 512;
    case 'd':
        return 1024;
    default:
        return 0;
    }
}

// The load flags a texture's file attributes ask for.
int GetLoadFlags(const std::string& path)
{
    FileAttributes* attributes = FileAttributes::Instance();
    int flags = 0;
    if (attributes->GetBool(path, "PixelAccess", false))
        flags |= PlainTexture::PixelAccess;
    if (attributes->GetBool(path, "MipMaps", false))
        flags |= PlainTexture::MipMaps;
    return flags;
}

} // namespace

TextureManager* TextureManager::Instance()
{
    return Singleton::Instance();
}

TextureManager::TextureManager() : m_buckets(new ManagedTextureCollection[BucketCount])
{
    m_thread = std::make_unique<TexturePreloadingThread>();
    m_thread->Create(0, true, 0);
    m_thread->Resume();
}

TextureManager::~TextureManager()
{
    m_thread->Stop();
    if (m_stub)
        m_stub->Release();
    UnloadUnreferencedTextures(100);

    if (const int remaining = m_textures.GetCount()) {
        LogMessage(Sprintf("%d textures are still referenced:\n", remaining));
        int number = 1;
        for (ManagedTexture* texture = m_textures.GetFirst(); texture; texture = texture->GetNext())
            LogMessage(std::to_string(number++) + ": " + texture->GetName() + "\n");
        // They stay alive for whoever still holds them, but leave the list that dies with the
        // manager.
        while (ManagedTexture* texture = m_textures.GetFirst())
            m_textures.Unlink(texture);
    }
    m_buckets.reset();
    m_thread.reset();
}

//-----------------------------------------------------------------------------
// Names and the table
//-----------------------------------------------------------------------------
std::string TextureManager::NormalizeName(const std::string& name)
{
    if (!name.empty() && name[0] == '#')
        return ToLower(name);
    return ToLower(RemoveFileExtension(name));
}

int TextureManager::GetBucket(const std::string& name)
{
    std::uint32_t hash = 5381;
    for (char c : name)
        hash = hash * 33 + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return static_cast<int>(hash & (BucketCount - 1));
}

ManagedTexture* TextureManager::FindTexture(const std::string& name) const
{
    for (ManagedTexture* texture : m_buckets[GetBucket(name)])
        if (texture->GetName() == name)
            return texture;
    return nullptr;
}

ManagedTexture* TextureManager::Add(const std::string& name, Texture* texture)
{
    auto* managed = new ManagedTexture(name, texture);
    m_buckets[GetBucket(name)].Add(managed);
    m_textures.PushFront(managed);
    return managed;
}

void TextureManager::Remove(ManagedTexture* texture)
{
    m_buckets[GetBucket(texture->GetName())].Remove(texture);
    delete texture;
}

//-----------------------------------------------------------------------------
// Getting textures
//-----------------------------------------------------------------------------
ManagedTexture* TextureManager::GetTexture(const std::string& name)
{
    ManagedTexture* texture = nullptr;
    if (name.empty()) {
        texture = GetStub();
    } else if ((texture = FindTexture(name))) {
    } else if (const int size = GetRenderTargetSize(name)) {
        ApplyBudget(kLoadUnloadPercentage);
        texture = Add(name, new Win32::RenderTargetTexture(size, size));
    } else {
        if (PlatformRenderer::IsInFrame() && !IsStudio())
            AssertFailed(kSourceFile, kLoadInFrameLine);
        // A name whose file could not be read gets the stub outside a guard without reading it
        // again; under a guard the file is read again, so that the guard's owner gets its read
        // error whether or not a paint or a preview met the file first.
        const bool unreadable = m_unreadable.count(name) != 0 && !ReadGuard::IsActive();
        const std::string path = unreadable ? std::string() : FindTextureFile(name);
        std::unique_ptr<Win32::PlainTexture> plain = path.empty() ? nullptr : LoadFile(name, path);
        if (!plain) {
            texture = GetStub();
        } else {
            ApplyBudget(kLoadUnloadPercentage);
            if (m_recording && !IsInPreloadList(name))
                m_preloadList.push_back(name);
            texture = Add(name, plain.release());
        }
    }
    texture->AddRef();
    return texture;
}

std::unique_ptr<Win32::PlainTexture> TextureManager::LoadFile(const std::string& name, const std::string& path)
{
    // Textures load on demand: from a level view's paint, a graphic's preview or the game's
    // frame, outside any read guard, where a damaged file's fatal report would end the program
    // with every open level. The name gets the stub instead, and its file is not read again at
    // every paint.
    auto plain = std::make_unique<Win32::PlainTexture>();
    if (ReadOrLogError("The texture \"" + path + "\" cannot be loaded", [&] { plain->LoadFromFile(path); })) {
        // Read at last (mended on disk meanwhile, and asked for under a guard).
        m_unreadable.erase(name);
        return plain;
    }
    m_unreadable.insert(name);
    return nullptr;
}

ManagedTexture* TextureManager::GetStub()
{
    if (m_stub)
        return m_stub;
    MemoryTexture image(kStubSize, kStubSize, PixelFormat_R8G8B8, 1.0f, 1.0f, 1);
    std::uint8_t* pixel = image.GetMipData(0);
    for (int y = 0; y < kStubSize; ++y) {
        for (int x = 0; x < kStubSize; ++x, pixel += 3) {
            // Blue, green, red in memory: white cells alternate with blue ones.
            const bool white = (((x >> 3) ^ (y >> 3)) & 1) == 0;
            pixel[0] = 255;
            pixel[1] = white ? 255 : 51;
            pixel[2] = white ? 255 : 51;
        }
    }
    auto plain = std::make_unique<Win32::PlainTexture>();
    plain->Upload(image, 0);
    m_stub = Add(StubName, plain.release());
    m_stub->AddRef();
    return m_stub;
}

//-----------------------------------------------------------------------------
// Memory budget
//-----------------------------------------------------------------------------
unsigned int TextureManager::GetUsedMemory() const
{
    unsigned int used = 0;
    for (ManagedTexture* texture = m_textures.GetFirst(); texture; texture = texture->GetNext())
        used += static_cast<unsigned int>(texture->GetMemorySize());
    return used;
}

void TextureManager::ApplyBudget(int percentage)
{
    if (static_cast<double>(GetUsedMemory()) > kBudgetThreshold * static_cast<double>(m_budget))
        UnloadUnreferencedTextures(percentage);
}

bool TextureManager::UnloadUnreferencedTextures(int percentage)
{
    int toUnload = std::max(1, m_textures.GetCount() * percentage / 100);
    bool unloaded = false;
    ManagedTexture* texture = m_textures.GetLast();
    while (texture && toUnload > 0) {
        ManagedTexture* moreRecent = texture->GetPrevious();
        if (texture->GetRefCount() == 0) {
            Remove(texture);
            unloaded = true;
            --toUnload;
        }
        texture = moreRecent;
    }
    return unloaded;
}

//-----------------------------------------------------------------------------
// Preloading
//-----------------------------------------------------------------------------
void TextureManager::SetPreloadList(std::vector<std::string> names)
{
    m_preloadList = std::move(names);
}

bool TextureManager::IsInPreloadList(const std::string& name) const
{
    return std::find(m_preloadList.begin(), m_preloadList.end(), name) != m_preloadList.end();
}

void TextureManager::UpdatePreloading(int milliseconds)
{
    if (m_preloadStartDelay >= 0) {
        m_preloadStartDelay -= milliseconds;
        if (m_preloadStartDelay < milliseconds) {
            m_preloadIndex = 0;
            m_preloadingActive = true;
        }
    }
    if (!m_preloadingActive || m_preloadIndex >= static_cast<int>(m_preloadList.size()) || !m_thread->IsDone())
        return;
    AcceptPreloadResult();
    RequestNextPreload();
}

void TextureManager::AcceptPreloadResult()
{
    const std::string& name = m_thread->GetRequestedName();
    if (name.empty()) {
        // The thread found no file for the name asked for: go past it rather than asking for it
        // again on every update.
        if (!m_pendingPreload.empty() && m_preloadIndex < static_cast<int>(m_preloadList.size()) &&
            m_preloadList[m_preloadIndex] == m_pendingPreload)
            ++m_preloadIndex;
        m_pendingPreload.clear();
        return;
    }
    m_pendingPreload.clear();
    const MemoryTexture* image = m_thread->GetResult();
    if (!image || FindTexture(name))
        return;
    ApplyBudget(kPreloadUnloadPercentage);
    auto plain = std::make_unique<Win32::PlainTexture>();
    plain->Upload(*image, GetLoadFlags(name));
    Add(name, plain.release());
}

void TextureManager::RequestNextPreload()
{
    const int count = static_cast<int>(m_preloadList.size());
    while (m_preloadIndex < count && FindTexture(m_preloadList[m_preloadIndex]))
        ++m_preloadIndex;
    if (m_preloadIndex < count) {
        m_pendingPreload = m_preloadList[m_preloadIndex];
        m_thread->Request(m_pendingPreload);
    }
}

} // namespace Vell
