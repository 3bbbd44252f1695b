// What a test that draws does on a machine without EGL: it fails, naming the platform's error,
// unless VELL_SKIP_EGL_TESTS asks to skip it. Under CI (CI=true) it fails even then, so that a
// green CI run has drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace EglTest {

inline bool RunningInCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

inline bool MaySkip()
{
    return std::getenv("VELL_SKIP_EGL_TESTS") && !RunningInCi();
}

inline std::string FailureText(const std::string& what, const char* platformError)
{
    return what + ": " + platformError +
           (RunningInCi() ? " (CI=true: drawing tests never skip)" : " (set VELL_SKIP_EGL_TESTS=1 to skip these tests)");
}

} // namespace EglTest

// In SetUp or a test body: skips or fails the test, as above, when EGL is missing.
#define VELL_SKIP_OR_FAIL_WITHOUT_EGL(what, platformError)                                                       \
    do {                                                                                                       \
        if (EglTest::MaySkip())                                                                                \
            GTEST_SKIP() << "no EGL: " << (platformError);                                                     \
        FAIL() << EglTest::FailureText(what, platformError);                                                   \
    } while (false)
