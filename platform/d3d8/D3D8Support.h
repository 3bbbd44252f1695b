// Memory and lifetime helpers of the Direct3D 8 stand-in: everything it allocates comes from
// the C allocator, because programs replace operator new with the engine's memory manager and
// texture memory must not count against (or outlive) the engine's heaps.
#pragma once

#include "D3D8.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace D3D8Impl {

// Objects of classes deriving from this live on the C heap. Only the non-throwing form of
// new exists: a failed allocation becomes E_OUTOFMEMORY, never an exception.
struct SystemAllocated {
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
    static void operator delete(void* memory) noexcept { std::free(memory); }
    static void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
};

// A growable array of plain values on the C heap.
template <typename T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    ~PodArray() { std::free(m_data); }

    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    T& operator[](std::size_t index) { return m_data[index]; }
    const T& operator[](std::size_t index) const { return m_data[index]; }

    bool Reserve(std::size_t capacity)
    {
        if (capacity <= m_capacity)
            return true;
        std::size_t grown = m_capacity < 16 ? 16 : m_capacity * 2;
        if (grown < capacity)
            grown = capacity;
        T* data = static_cast<T*>(std::realloc(m_data, grown * sizeof(T)));
        if (!data)
            return false;
        m_data = data;
        m_capacity = grown;
        return true;
    }
    bool Resize(std::size_t size)
    {
        if (!Reserve(size))
            return false;
        m_size = size;
        return true;
    }
    bool PushBack(const T& value)
    {
        if (!Reserve(m_size + 1))
            return false;
        m_data[m_size++] = value;
        return true;
    }
    void EraseAt(std::size_t index)
    {
        std::memmove(m_data + index, m_data + index + 1, (m_size - index - 1) * sizeof(T));
        --m_size;
    }
    void Clear() { m_size = 0; }
    // Frees the memory, not just the contents.
    void Release()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Direct3D's two kinds of references: external ones are the application's (AddRef/Release,
// the counts Direct3D reports); internal ones are the device's bindings (a texture on a stage,
// the render target) and a resource's hold on its device. An object ends when both reach 0.
// A device reset asks only whether the application still holds something.
class RefCounted : public SystemAllocated {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    ULONG AddExternalRef() { return ++m_external; }
    ULONG ReleaseExternalRef()
    {
        if (m_external == 0)
            return 0; // released once too often: Direct3D would crash later; ignore it here
        ULONG left = --m_external;
        if (left == 0) {
            // Held across the hook so that releasing bindings cannot end the object under it.
            ++m_internal;
            OnExternalRefsGone();
            ReleaseInternalRef();
        }
        return left;
    }
    ULONG ExternalRefs() const { return m_external; }
    void AddInternalRef() { ++m_internal; }
    void ReleaseInternalRef()
    {
        if (--m_internal == 0 && m_external == 0)
            delete this;
    }

protected:
    // The application has let go: drop whatever this object holds that might hold it back.
    virtual void OnExternalRefsGone() {}

private:
    ULONG m_external = 1;
    ULONG m_internal = 0;
};

} // namespace D3D8Impl
