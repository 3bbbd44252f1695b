// Helpers of the file, bundle and stream tests: a temporary directory per test, the bundle root
// that the tests of the bundle-system singleton share, and catching fatal reports.
#pragma once

#include "BundleSystem.h"
#include "ReadGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace FileTest {

namespace fs = std::filesystem;

// A directory under /tmp made for one test and removed with everything in it afterwards.
class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/vell-files-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
        EXPECT_FALSE(m_path.empty());
    }
    ~TempDir()
    {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    void Put(const std::string& relative, const std::string& contents) const
    {
        fs::create_directories(fs::path(*this / relative).parent_path());
        std::ofstream(*this / relative, std::ios::binary) << contents;
    }
    std::string Get(const std::string& relative) const
    {
        std::ifstream in(*this / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const { return fs::exists(*this / relative); }

private:
    std::string m_path;
};

// The bundle-system singleton has no unmount, so the tests that go through it share one root,
// mounted on first use and removed at exit; each test works below it in a directory named
// after the test.
inline const TempDir& SharedBundleRoot()
{
    static TempDir root;
    static const bool mounted = (Vell::BundleSystem::Instance()->Mount(root.Path()), true);
    (void)mounted;
    return root;
}

// Text archive objects of the class nested count deep through the named collection, one object
// to two lines; the innermost holds an empty collection. count objects open 2 x count levels.
inline std::string NestedObjects(const std::string& className, const std::string& collection, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\"" + className + "\" {\r\n\t" + collection + " [\r\n";
    for (int i = 0; i < count; ++i)
        text += "]\r\n}\r\n";
    return text;
}

// The running test's own directory below the shared bundle root, as a bundle path.
inline std::string TestDirectory()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The fatal report the call raises under a read guard; none when it returns normally.
template <typename Call>
std::optional<Vell::ReadError> FatalReportOf(Call&& call)
{
    Vell::ReadGuard guard;
    try {
        call();
    } catch (const Vell::ReadError& error) {
        return error;
    }
    return std::nullopt;
}

// The report's file and line, as "file:line".
inline std::string SiteOf(const Vell::ReadError& report)
{
    return report.File() + ":" + std::to_string(report.Line());
}

// The message of the fatal report the call raises ("<assertion>" for an assertion without a
// message); empty when it returns normally.
template <typename Call>
std::string FailureOf(Call&& call)
{
    const std::optional<Vell::ReadError> report = FatalReportOf(call);
    if (!report)
        return std::string();
    return report->Message().empty() ? std::string("<assertion>") : report->Message();
}

// The message and site of the fatal report the call raises, as "message (file:line)";
// "<no error>" when it returns normally.
template <typename Call>
std::string ReportTextOf(Call&& call)
{
    const std::optional<Vell::ReadError> report = FatalReportOf(call);
    return report ? report->Message() + " (" + SiteOf(*report) + ")" : std::string("<no error>");
}

// The file and line of the fatal report the call raises, as "file:line"; empty when none.
template <typename Call>
std::string FailureSiteOf(Call&& call)
{
    const std::optional<Vell::ReadError> report = FatalReportOf(call);
    return report ? SiteOf(*report) : std::string();
}

} // namespace FileTest
