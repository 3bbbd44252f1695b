// Helpers of the game object tests: a data tree mounted once per process for scene fixtures, log
// capture, and a game object that counts its placement hook.
#pragma once

#include "CommaLocale.h"
#include "Application.h"
#include "BundleSystem.h"
#include "GameObject.h"
#include "LogCapture.h"
#include "Object.h"
#include "StreamText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace ObjectsTest {

// The bundle system cannot unmount, so every test that needs files writes them below this one
// directory, mounted on first use and removed at exit; file names are unique per test.
class DataRoot {
public:
    static DataRoot& Get()
    {
        static DataRoot root;
        return root;
    }

    // Writes the file at a path relative to the mounted root ('/' separators).
    void Put(const std::string& relative, const std::string& contents) const
    {
        const std::filesystem::path path = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

private:
    DataRoot()
    {
        char pattern[] = "/tmp/lumaray-objects-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
        EXPECT_FALSE(m_path.empty());
        Vell::BundleSystem::Instance()->Mount(m_path);
    }
    ~DataRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::string m_path;
};

using CommaLocale = TestSupport::CommaLocale;

// Skips the test without a comma locale, except under CI (CI=true), where it fails.
#define OBJECTS_SKIP_OR_FAIL_WITHOUT(locale)                                                                   \
    do {                                                                                                       \
        if (!(locale).Active()) {                                                                              \
            const char* ci = std::getenv("CI");                                                                \
            if (ci && std::strcmp(ci, "true") == 0)                                                            \
                FAIL() << "no locale with a decimal comma (scripts/install-deps makes de_DE.UTF-8)";           \
            GTEST_SKIP() << "no locale with a decimal comma";                                                  \
        }                                                                                                      \
    } while (false)

// The object that the text archive holds, as a T; null when it is no T. sourceName names the
// text in read errors.
template <class T = Vell::Object>
std::unique_ptr<T> ReadObject(const std::string& text, const std::string& sourceName)
{
    std::unique_ptr<Vell::Object> object = TestSupport::ReadText(text, sourceName);
    if (!Vell::DynamicCast<T>(object.get()))
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// A game object (reporting GameObject's description) that counts its placement hook.
class CountingObject : public GameObject {
public:
    void OnPlacementChanged() override { ++placementChanges; }
    int placementChanges = 0;
};

} // namespace ObjectsTest
