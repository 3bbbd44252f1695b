// Vell::KeyEventChanges: a process-wide count of the changes that decide which objects have key
// events to fire.
//
// An object's key events can fire only through an animator of its collection that applies to
// it and whose property has a key callback. What that depends on changes only when an animator
// joins or leaves a collection, an animator is bound anew, a property's key callback is
// registered anew, or an actor joins or leaves a collection. Each of those notes itself here.
// An actor's timeline reads the count before it applies its children's animators and again
// while it fires their key events: as long as the count stands still, a child whose animators
// had no key callback when they were applied still has none, and the timeline passes it over
// instead of reading its animators a second time (Vell::Actor).
#pragma once

#include <atomic>
#include <cstdint>

namespace Vell {

class KeyEventChanges {
public:
    static void Note() { s_count.fetch_add(1, std::memory_order_relaxed); }
    static std::uint64_t Get() { return s_count.load(std::memory_order_relaxed); }

private:
    // Atomic: scenes may be built on another thread while the main thread plays its own. 64
    // bits, so that the count never comes round to a value a timeline holds.
    static inline std::atomic<std::uint64_t> s_count{0};
};

} // namespace Vell
