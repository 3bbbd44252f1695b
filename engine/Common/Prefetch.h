// Vell::PrefetchLine: asks for the cache line that holds an address ahead of its use.
//
// A hint only, but one the compiler must keep. GCC sees no effect in __builtin_prefetch, so a
// function that does nothing but prefetch counts as free of side effects, and calls to it that
// the compiler can see (in its own file, or anywhere under link-time optimisation) are removed as
// dead code. The empty volatile asm that takes the address is an effect of its own.
#pragma once

namespace Vell {

inline void PrefetchLine(const void* address)
{
    __builtin_prefetch(address);
    asm volatile("" : : "r"(address));
}

} // namespace Vell
