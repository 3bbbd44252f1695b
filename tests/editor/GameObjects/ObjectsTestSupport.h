// Helpers of the game object tests: a data tree mounted once per process for scene fixtures, log
// capture, and a game object that counts its placement hook.
#pragma once

#include "Application.h"
#include "BundleSystem.h"
#include "GameObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Collects every log line of the test while it exists.
class LogCapture : public Vell::ApplicationListener {
public:
    LogCapture() { Vell::Application::Instance()->SetListener(this); }
    ~LogCapture() { Vell::Application::Instance()->SetListener(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    void OnLog(const char* text) override { log += text; }

    std::string log;
};

// A game object (reporting GameObject's description) that counts its placement hook.
class CountingObject : public GameObject {
public:
    void OnPlacementChanged() override { ++placementChanges; }
    int placementChanges = 0;
};

} // namespace ObjectsTest
