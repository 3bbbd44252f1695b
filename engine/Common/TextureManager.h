// Vell::TextureManager: the engine service through which every texture is obtained by name.
//
// A texture is loaded the first time its name is asked for and shared afterwards; users hold it
// by reference count. Names are keys made by NormalizeName (after any region suffix was split
// off): lower case, without extension. Four reserved names, "#a" to "#d", are render targets of
// 256, 256, 512 and 1024 pixels square. A name with no file gets a shared checkerboard stub.
//
// Memory budget: when the textures in use take more than 85 per cent of the budget, loading
// another one first unloads unreferenced textures, the least recently drawn first. Referenced
// textures are never unloaded, so the budget can be exceeded.
//
// Preloading: a list of names can be decoded ahead of time on a worker thread, one file at a
// time; the main thread uploads each result in UpdatePreloading. Nothing else runs off the main
// thread.
#pragma once

#include "ManagedTexture.h"
#include "SubSystemSingleton.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vell {

class TexturePreloadingThread;
namespace Win32 {
class PlainTexture;
}

class TextureManager {
public:
    using Singleton = SubSystemSingleton<TextureManager, TextureManager>;

    // The singleton, created on first use (the program entry creates it at start-up).
    static TextureManager* Instance();

    static constexpr int BucketCount = 2048;
    // 256 MiB.
    static constexpr unsigned int DefaultBudget = 268435456u;
    // The key of the stub texture.
    static constexpr const char* StubName = "<stub>";

    // Starts the preloading thread, which idles until something is preloaded.
    TextureManager();
    // Stops the preloading thread, unloads every unreferenced texture and logs the textures
    // that are still referenced; those are left alive.
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The texture of the key with one reference added for the caller, who gives it back with
    // ManagedTexture::Release; never null. An empty key or a key without a file gives the stub.
    // Loading a file while the renderer is inside a frame is fatal (except in the studio tool).
    // A malformed file is a read error under a read guard, every time it is asked for there;
    // outside a guard it is logged, naming the file, and its name gets the stub from then on
    // outside a guard (its file is not read again there).
    ManagedTexture* GetTexture(const std::string& name);

    // The texture loaded under the key, or null; adds no reference.
    ManagedTexture* FindTexture(const std::string& name) const;

    // The sum of the memory sizes of all loaded textures.
    unsigned int GetUsedMemory() const;
    unsigned int GetBudget() const { return m_budget; }
    void SetBudget(unsigned int bytes) { m_budget = bytes; }

    // Unloads up to the percentage (at least one) of all loaded textures, taking unreferenced
    // ones from the least recently drawn on. True when anything was unloaded.
    bool UnloadUnreferencedTextures(int percentage);

    // The per-frame step of preloading, on the main thread: counts down the start delay, uploads
    // the texture decoded last, and asks for the next one of the list that is not loaded.
    void UpdatePreloading(int milliseconds);

    // The key of a name: a name that begins with '#' is only lower-cased; any other loses its
    // extension and is lower-cased (ASCII letters).
    static std::string NormalizeName(const std::string& name);
    // The bucket of a key in the table.
    static int GetBucket(const std::string& name);

    // The loaded textures, most recently drawn first.
    const ManagedTextureList& GetTextures() const { return m_textures; }
    int GetTextureCount() const { return m_textures.GetCount(); }

    // Preloading: the names (keys) to decode ahead, in order; the start delay in ms after which
    // preloading starts from the first name (negative: none pending); and the record flag, with
    // which every texture loaded from a file by GetTexture is appended to the list.
    const std::vector<std::string>& GetPreloadList() const { return m_preloadList; }
    void SetPreloadList(std::vector<std::string> names);
    void SetPreloadStartDelay(int milliseconds) { m_preloadStartDelay = milliseconds; }
    int GetPreloadStartDelay() const { return m_preloadStartDelay; }
    bool IsPreloadingActive() const { return m_preloadingActive; }
    int GetPreloadIndex() const { return m_preloadIndex; }
    void SetRecording(bool record) { m_recording = record; }
    bool IsRecording() const { return m_recording; }

    TexturePreloadingThread* GetPreloadingThread() const { return m_thread.get(); }

private:
    ManagedTexture* GetStub();
    // The texture of the file; null, with the error logged, when the file is damaged and no read
    // guard is active.
    std::unique_ptr<Win32::PlainTexture> LoadFile(const std::string& name, const std::string& path);
    // Puts a new texture under the key into the table and at the front of the list.
    ManagedTexture* Add(const std::string& name, Texture* texture);
    // Unloads by the percentage when the used memory is above 85 per cent of the budget.
    void ApplyBudget(int percentage);
    void Remove(ManagedTexture* texture);
    bool IsInPreloadList(const std::string& name) const;
    void AcceptPreloadResult();
    void RequestNextPreload();

    std::unique_ptr<ManagedTextureCollection[]> m_buckets;
    ManagedTextureList m_textures;
    unsigned int m_budget = DefaultBudget;
    ManagedTexture* m_stub = nullptr;
    // The keys whose files could not be read outside a read guard: they give the stub outside a
    // guard.
    std::set<std::string> m_unreadable;

    std::vector<std::string> m_preloadList;
    int m_preloadIndex = 0;
    bool m_preloadingActive = false;
    int m_preloadStartDelay = -1;
    bool m_recording = false;
    // The name handed to the preloading thread and not yet answered, for telling a name without
    // a file from no request.
    std::string m_pendingPreload;
    std::unique_ptr<TexturePreloadingThread> m_thread;
};

} // namespace Vell
