// Checks, in a child process, a path that ends the process when it goes wrong (a fatal report
// outside any read guard): the test stays alive to report the fault.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace TestSupport {

// Runs body in a child process and expects it to return: body answers what it saw, the child
// writes that to stderr and exits with 0, and what it wrote must match the pattern (a gtest
// regular expression; the child's log lines come before the answer). The child is a fresh run of
// the test program (gtest's "threadsafe" style), so that the devices and threads of the test's
// set-up are its own rather than a fork's copies.
template <typename Body>
void ExpectChildReport(Body&& body, const std::string& pattern)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [&] {
        const std::string seen = body();
        std::fprintf(stderr, "%s\n", seen.c_str());
        std::fflush(stderr);
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(0), pattern);
    GTEST_FLAG_SET(death_test_style, style);
}

// How many times the text occurs in the log.
inline int CountOf(const std::string& log, const std::string& text)
{
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

} // namespace TestSupport
