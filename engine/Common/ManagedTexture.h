// Vell::ManagedTexture: the shared, named handle of one texture of the texture manager.
//
// It owns the texture it wraps and copies the wrapped texture's sizes, scale and pixel format
// when it is made. Users hold it by reference count (AddRef, Release); a texture whose count is
// 0 stays loaded until the manager unloads it. Drawing a texture (GetSystemHandle) makes it the
// most recent one of the manager's least-recently-used list; looking it up does not.
//
// Main thread only.
#pragma once

#include "Collection.h"
#include "Texture.h"

#include <string>

namespace Vell {

class ManagedTexture;

// The manager's textures, most recently drawn first. It owns none of them: a managed texture
// unlinks itself when it is deleted.
class ManagedTextureList {
public:
    ManagedTextureList() = default;
    ManagedTextureList(const ManagedTextureList&) = delete;
    ManagedTextureList& operator=(const ManagedTextureList&) = delete;

    ManagedTexture* GetFirst() const { return m_first; }
    ManagedTexture* GetLast() const { return m_last; }
    int GetCount() const { return m_count; }

    void PushFront(ManagedTexture* texture);
    void MoveToFront(ManagedTexture* texture);
    void Unlink(ManagedTexture* texture);

private:
    ManagedTexture* m_first = nullptr;
    ManagedTexture* m_last = nullptr;
    int m_count = 0;
};

class ManagedTexture : public Texture {
public:
    // Takes ownership of the texture. The reference count starts at 0; the texture joins no list
    // until the manager links it.
    ManagedTexture(const std::string& name, Texture* texture);
    // Unlinks itself from its list and deletes the wrapped texture.
    ~ManagedTexture() override;
    ManagedTexture(const ManagedTexture&) = delete;
    ManagedTexture& operator=(const ManagedTexture&) = delete;

    // The order of the virtual operations is the engine's.
    int GetMemorySize() const override;
    // Makes this the most recently drawn texture of its list, then gives the wrapped texture's
    // handle.
    void* GetSystemHandle() override;
    Color GetPixel(int x, int y) const override;

    void AddRef() { ++m_refCount; }
    // Releasing a texture that nobody references is a panic.
    void Release();
    int GetRefCount() const { return m_refCount; }

    // The key under which the manager finds it.
    const std::string& GetName() const { return m_name; }
    Texture* GetTexture() const { return m_texture; }

    ManagedTextureList* GetList() const { return m_list; }
    // Toward the most recently drawn texture, and toward the least recently drawn one.
    ManagedTexture* GetPrevious() const { return m_previous; }
    ManagedTexture* GetNext() const { return m_next; }

private:
    friend class ManagedTextureList;

    std::string m_name;
    Texture* m_texture;
    int m_refCount = 0;
    ManagedTextureList* m_list = nullptr;
    ManagedTexture* m_previous = nullptr;
    ManagedTexture* m_next = nullptr;
};

// One bucket of the manager's table: managed textures it does not own.
class ManagedTextureCollection : public Collection<ManagedTextureCollection, ManagedTexture> {
public:
    ManagedTextureCollection() : Collection(nullptr) { SetOwnsItems(false); }
};

} // namespace Vell
