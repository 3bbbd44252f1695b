// Containers on the C heap for the stand-in's own tables: programs replace operator new with the
// engine's memory manager, and the tables outlive every static object (exit handlers use them).
// Internal to the kernel stand-in.
#pragma once

#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>

namespace KernelDetail {

template <typename T>
struct SystemAllocator {
    using value_type = T;
    SystemAllocator() = default;
    template <typename U>
    SystemAllocator(const SystemAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count)
    {
        if (void* memory = std::malloc(count * sizeof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
    template <typename U>
    bool operator==(const SystemAllocator<U>&) const noexcept
    {
        return true;
    }
};

using SystemString = std::basic_string<char, std::char_traits<char>, SystemAllocator<char>>;
template <typename K, typename V>
using SystemMap = std::map<K, V, std::less<K>, SystemAllocator<std::pair<const K, V>>>;

} // namespace KernelDetail
