// Vell::SubSystemSingleton: one instance of an engine service, created on first use and
// destroyed at process exit in the reverse order of creation.
//
// Two exit handlers per service: OnDestroyed, registered before the construction, and the
// destructor, registered after it (by the function-local static), so the destructor runs first
// and the service is marked destroyed only when it is gone. Misuse is fatal: use after
// destruction, re-entrant use during construction, a second construction.
#pragma once

#include "Diagnostics.h"
#include "Strings.h"
#include "TypeName.h"

#include <cstdlib>

namespace Vell {

template <typename Interface, typename Implementation>
class SubSystemSingleton {
public:
    static Interface* Instance()
    {
        if (!s_instance)
            Create();
        return s_instance;
    }

    // True once the service was destroyed at exit; never cleared.
    static bool IsDestroyed() { return s_destroyed; }
    // True while the service's constructor runs.
    static bool IsConstructing() { return s_constructing; }
    // The service when it exists, without creating it.
    static Interface* Peek() { return s_instance; }

private:
    class DescendantHelper : public Implementation {
    public:
        DescendantHelper() = default;
        ~DescendantHelper() = default;
    };

    static void Create()
    {
        if (s_destroyed)
            AssertFailed("Common/CoreUtils", 253,
                         Sprintf("Trying to access %s singleton but it was already destructed",
                                 GetTypeName<Interface>().c_str()));
        if (s_instance)
            AssertFailed("Common/CoreUtils", 255,
                         Sprintf("%s is a singleton, so it can not be constructed twice",
                                 GetTypeName<Interface>().c_str()));
        if (s_constructing)
            AssertFailed("Common/CoreUtils", 257,
                         Sprintf("Trying to access %s singleton during its construction",
                                 GetTypeName<Interface>().c_str()));
        s_constructing = true;
        std::atexit(&OnDestroyed);
        static DescendantHelper service;
        s_constructing = false;
        s_instance = &service;
    }

    static void OnDestroyed()
    {
        s_instance = nullptr;
        s_destroyed = true;
    }

    static inline Interface* s_instance = nullptr;
    static inline bool s_destroyed = false;
    static inline bool s_constructing = false;
};

} // namespace Vell
