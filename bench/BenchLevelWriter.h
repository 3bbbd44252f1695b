// The level of BenchLevel.h written as a level file into a project directory, and as a TMX map
// for Tiled beside it, by a writer process of its own: the bench program started again with
// kWriterFlag. Apart, so that the memory building the level takes is counted in no figure of the
// bench. Needs the editor's libraries and VELL_SAMPLE_PROJECT_DIR.
#pragma once

#include "AtomicFile.h"
#include "BenchLevel.h"
#include "EditorUtils.h"
#include "LevelFile.h"

#include "Application.h"
#include "BundleSystem.h"
#include "GameConfig.h"
#include "MemoryStream.h"
#include "SceneCache.h"
#include "Tilesets.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace BenchLevelWriter {

constexpr char kWriterFlag[] = "--write-level";

// The engine as the editor brings it up, over the project directory with the sample project
// mounted behind it for the scenes and tilesets.
inline void OpenProject(const std::string& project)
{
    Vell::Application::Instance()->Initialize();
    SetProjectDirectory(project);
    Vell::BundleSystem::Instance()->Mount(project);
    if (project != VELL_SAMPLE_PROJECT_DIR)
        Vell::BundleSystem::Instance()->Mount(VELL_SAMPLE_PROJECT_DIR);
    g_gameConfig.Load("Config.cfg");
    LoadTilesets(true);
}

// The writer process's work: builds the level over the sample project and writes it to
// levelPath in the project with the editor's level writer, and, when Tiled is installed, as
// bench.tmx into tmxDirectory. 0 on success.
inline int Write(const std::string& project, const std::string& levelPath, const std::string& tmxDirectory)
{
    OpenProject(project);
    int result = 0;
    {
        std::vector<std::unique_ptr<Layer>> layers;
        GameObjectCollection objects(nullptr);
        BenchLevel::Build(layers, objects);
        std::vector<Layer*> order;
        for (const auto& layer : layers)
            order.push_back(layer.get());
        Vell::MemoryStream stream(0, Vell::MemoryStream::AutoResize);
        WriteLevel(stream, order, objects);
        const std::string path = GetProjectFilePath(levelPath);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string error;
        if (!WriteFileAtomically(path, stream.GetData(), static_cast<std::size_t>(stream.GetSize()), error)) {
            std::fprintf(stderr, "bench level writer: %s: %s\n", path.c_str(), error.c_str());
            result = 1;
        }
        if (!TiledPeer::Find().empty()) {
            std::filesystem::create_directories(tmxDirectory);
            if (BenchLevel::WriteTmx(tmxDirectory, layers, objects).empty())
                std::fprintf(stderr, "bench level writer: the level's TMX map could not be written\n");
        }
    }
    FreeTilesets();
    ClearSceneCache();
    return result;
}

// Runs this program as the writer process with the arguments after the flag, and waits for it.
inline bool Run(const std::vector<std::string>& arguments)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words = {self, kWriterFlag};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, pointers.data(), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace BenchLevelWriter
