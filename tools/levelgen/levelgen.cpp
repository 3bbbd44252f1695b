// levelgen: writes the sample project's levels with the editor's level writer.
//
// Usage: levelgen --out <project directory>
// The project directory must already hold the sample project's data (samplegen's output): the
// levels are built from its scenes, tilesets and tuning variables and written below Data/Levels.
#include "AtomicFile.h"
#include "EditorUtils.h"
#include "LevelFile.h"
#include "SampleLevels.h"

#include "Application.h"
#include "BundleSystem.h"
#include "GameConfig.h"
#include "GameObjectCollection.h"
#include "HostMain.h"
#include "Layer.h"
#include "MemoryStream.h"
#include "SceneCache.h"
#include "Tilesets.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int HostMain(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: levelgen --out <project directory>\n");
        return 2;
    }
    // The looks load textures, which need the renderer: the engine comes up as in the editor.
    Vell::Application::Instance()->Initialize();
    const std::string project = std::filesystem::absolute(argv[2]).string();
    SetProjectDirectory(project);
    Vell::BundleSystem::Instance()->Mount(project);
    g_gameConfig.Load("Config.cfg");
    LoadTilesets(true);
    std::filesystem::create_directories(project + "/Data/Levels");

    int result = 0;
    {
        std::vector<std::unique_ptr<Layer>> layers;
        GameObjectCollection objects(nullptr);
        BuildReefLevel(layers, objects);
        std::vector<Layer*> order;
        for (const auto& layer : layers)
            order.push_back(layer.get());
        Vell::MemoryStream stream(0, Vell::MemoryStream::AutoResize);
        WriteLevel(stream, order, objects);
        std::string error;
        if (!WriteFileAtomically(GetProjectFilePath(kReefLevelPath), stream.GetData(),
                                 static_cast<std::size_t>(stream.GetSize()), error)) {
            std::fprintf(stderr, "levelgen: %s: %s\n", kReefLevelPath, error.c_str());
            result = 1;
        }
    }
    FreeTilesets();
    ClearSceneCache();
    return result;
}
