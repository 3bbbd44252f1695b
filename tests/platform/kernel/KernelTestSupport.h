// Helpers of the kernel stand-in's file and shell tests: ASCII names in UTF-16 and back, and a
// scratch directory per test.
#pragma once

#include <Win32Kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace KernelTest {

inline std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end()); // the tests use ASCII names only
}

inline std::string Narrow(const WCHAR* text)
{
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A test with a fresh directory under /tmp (m_root), removed with everything in it afterwards;
// the directory is made writable again first, for tests that take that away.
class ScratchDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kernel-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }

    void TearDown() override
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }

    std::string m_root;
};

} // namespace KernelTest
