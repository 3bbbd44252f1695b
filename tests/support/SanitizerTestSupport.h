// Tests that cannot run in a sanitizer build skip there, saying why; everywhere else they run.
//
// - Tests of the engine's own operator new (blocks from the current heap, the heap's overflow,
//   the final leak report of what new left behind) need that operator new. Sanitizer builds keep
//   the C library's allocator instead (VELL_SYSTEM_ALLOCATOR), so that the sanitizer sees every
//   block.
// - Tests that limit the process's address space (ulimit -v) cannot start a sanitized program,
//   which reserves terabytes of shadow memory first (VELL_SANITIZED).
// - Tests of the C library's heap (its thresholds, what it keeps and gives back) need glibc's
//   malloc, which a sanitizer replaces with its own allocator (VELL_SANITIZED).
#pragma once

#include <gtest/gtest.h>

#ifdef VELL_SYSTEM_ALLOCATOR
#define VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW()                                                                  \
    GTEST_SKIP() << "needs the engine's operator new; this build keeps the C library's allocator "          \
                    "(VELL_SYSTEM_ALLOCATOR)"
#else
#define VELL_SKIP_WITHOUT_ENGINE_OPERATOR_NEW() static_cast<void>(0)
#endif

#ifdef VELL_SANITIZED
#define VELL_SKIP_WHEN_ADDRESS_SPACE_IS_LIMITED()                                                                \
    GTEST_SKIP() << "limits the address space, which a sanitized program needs for its shadow memory "      \
                    "(VELL_SANITIZED)"
#else
#define VELL_SKIP_WHEN_ADDRESS_SPACE_IS_LIMITED() static_cast<void>(0)
#endif

#ifdef VELL_SANITIZED
#define VELL_SKIP_WITHOUT_GLIBC_HEAP()                                                                           \
    GTEST_SKIP() << "measures glibc's heap, which the sanitizer's allocator replaces (VELL_SANITIZED)"
#else
#define VELL_SKIP_WITHOUT_GLIBC_HEAP() static_cast<void>(0)
#endif
