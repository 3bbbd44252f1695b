// The engine's thread-local slots: Vell::Detail::TLSManager and Vell::ThreadVar.
//
// A slot (an index from 0 to 255) is registered once with a constructor, a destructor, user
// data and an instance size. Each thread gets its own instance of a slot on its first GetData:
// allocated, then built by the constructor. Instances die with their thread (when it exits, is
// terminated, or its object is destroyed) or when the slot is freed. Independent of the
// system's thread-local storage.
//
// Threads that the engine did not create (the sound library's and the GUI toolkit's) have no
// thread object; their instances live in a table of their own that is destroyed when the
// thread ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace Vell {

class Thread;

namespace Detail {

// Called on a new instance as (instance, size, user data) and on a dying one as (instance, size).
using TLSConstructor = void (*)(void* instance, std::size_t size, void* userData);
using TLSDestructor = void (*)(void* instance, std::size_t size);

// One thread's instances: 8 arrays of 32 instance pointers, each allocated on first use.
struct ThreadLocalTable {
    static constexpr int kArrayCount = 8;
    static constexpr int kArraySize = 32;
    void** arrays[kArrayCount] = {};
};

class TLSManager {
public:
    static constexpr int kIndexCount = ThreadLocalTable::kArrayCount * ThreadLocalTable::kArraySize;
    // Reserved at the first registration and never handed out.
    static constexpr int kReservedIndex = 31;

    // Returns the lowest free index. Fatal when 255 indexes are in use. The first call starts
    // leak tracking.
    static int RegisterVar(std::size_t size, TLSConstructor constructor, void* userData, TLSDestructor destructor);
    // Destroys every thread's instance of the index, then frees it. Indexes out of range or not
    // in use are ignored.
    static void FreeVar(int index);
    // The calling thread's instance, created on first use; null for an index out of range.
    // Fatal for an index that is not in use. Takes no lock: a thread changes only its own table.
    static void* GetData(int index);

    // Destroys every instance in a thread's table (the thread is exiting, terminated or its
    // object destroyed). A null thread is fatal.
    static void DestroyThreadData(Thread* thread);

    // Indexes in use, the reserved one included (0 before the first registration).
    static int GetVarCount();
};

} // namespace Detail

// A thread-local variable: every thread sees its own copy, which starts as the initial value.
// The variable's object must outlive every use; it frees its slot when destroyed (or by Free).
template <typename T>
class ThreadVar {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "instances are copied bytewise and never destroyed");

public:
    explicit ThreadVar(const T& initial = T())
        : m_initial(initial), m_index(Detail::TLSManager::RegisterVar(sizeof(T), &Construct, &m_initial, nullptr))
    {
    }
    ~ThreadVar() { Free(); }

    ThreadVar(const ThreadVar&) = delete;
    ThreadVar& operator=(const ThreadVar&) = delete;

    T& Get() { return *static_cast<T*>(Detail::TLSManager::GetData(m_index)); }
    void Set(const T& value) { Get() = value; }

    // Frees the slot now; every thread's copy is gone. The variable must not be used afterwards.
    void Free()
    {
        if (m_index >= 0)
            Detail::TLSManager::FreeVar(m_index);
        m_index = -1;
    }

    int GetIndex() const { return m_index; }

private:
    static void Construct(void* instance, std::size_t, void* initial) { new (instance) T(*static_cast<T*>(initial)); }

    T m_initial;
    int m_index;
};

} // namespace Vell
