// libFuzzer target: a whole level file, opened as the editor opens one, saved, opened and saved
// again.
//
// The build's sample project is mounted as the editor's project directory (its scenes, landscape
// elements, effects, tilesets and tuning variables), with a scratch directory over it that holds
// the input as "Data\Levels\fuzz.lml", so that a level graphic's Source may name the level itself.
// Opening is the editor's model part of it, without a view: the three sections are read and the
// level graphics installed (LevelFile.h) under one read guard, the game objects go into the main
// layer's scene, missing tiles are regenerated, and the layers get an update of no time. A level
// refused stops there. An opened level must save, what it saved must open again, and saving that
// must give the same bytes.
#include "FileStream.h"
#include "FuzzSupport.h"
#include "LevelFile.h"

#include "Application.h"
#include "BundleSystem.h"
#include "EngineClasses.h"
#include "GameConfig.h"
#include "GameObject.h"
#include "GameObjectCollection.h"
#include "Layer.h"
#include "MemoryStream.h"
#include "ReadGuard.h"
#include "Scene.h"
#include "TileGrid.h"
#include "Tilesets.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// The path the editor would open, and where the scratch directory holds it.
const char* const kLevelPath = "Data\\Levels\\fuzz.lml";
const char* const kLevelFile = "Data/Levels/fuzz.lml";

const FuzzSupport::ScratchDirectory& Project()
{
    static FuzzSupport::ScratchDirectory directory("level-file");
    static const bool ready = [] {
        // The looks of game objects load textures, which need the renderer: the engine comes up as
        // in the editor.
        Vell::RegisterEngineClasses();
        Vell::Application::Instance()->Initialize();
        Vell::BundleSystem::Instance()->Mount(VELL_SAMPLE_PROJECT_DIR);
        Vell::BundleSystem::Instance()->Mount(directory.Path());
        g_gameConfig.Load("Config.cfg");
        Vell::ReadGuard guard;
        try {
            LoadTilesets(true);
        } catch (const Vell::ReadError& error) {
            FuzzSupport::Fail("the sample project's tilesets do not load: " + error.Message());
        }
        return true;
    }();
    (void)ready;
    return directory;
}

// A level opened without a view, in the order the view tears one down.
class OpenLevel {
public:
    OpenLevel() : m_objects(nullptr) { m_layers.SetName("Layers"); }
    ~OpenLevel()
    {
        for (GameObject* object : m_objects)
            object->SetParentScene(nullptr);
        m_layers.GetChildren().Clear();
        m_objects.Clear();
        Vell::Actor::FlushDeferredDeletes();
    }
    OpenLevel(const OpenLevel&) = delete;
    OpenLevel& operator=(const OpenLevel&) = delete;

    // False when the level is refused.
    bool Open(Vell::Stream& stream)
    {
        LevelContent content;
        {
            Vell::ReadGuard guard;
            try {
                ReadLevel(stream, kLevelPath, content, m_objects);
                InstallLevelGraphics(content, kLevelPath);
            } catch (const Vell::ReadError& error) {
                FuzzSupport::NoteRefused(error);
                return false;
            }
        }
        Layer* main = nullptr;
        for (auto& layer : content.Layers) {
            // Of several main layers the last one wins, as in the view.
            if (layer->Main)
                main = layer.get();
            m_order.push_back(layer.get());
            m_layers.GetChildren().Add(layer.release());
        }
        for (GameObject* object : m_objects)
            object->SetParentScene(main->GetGameObjects());
        for (Layer* layer : m_order)
            if (TileGrid* grid = layer->GetTileGrid())
                grid->RegenerateMissingTiles();
        m_layers.Update(0);
        return true;
    }

    std::string Save()
    {
        Vell::MemoryStream stream(0, Vell::MemoryStream::AutoResize);
        WriteLevel(stream, m_order, m_objects);
        return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
    }

private:
    Vell::Scene m_layers;
    std::vector<Layer*> m_order;
    GameObjectCollection m_objects;
};

} // namespace

// Bringing the engine up takes seconds (the renderer's device among them): before the first input,
// so that it does not count against that input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Project();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Project().Put(kLevelFile, std::string(reinterpret_cast<const char*>(data), size));
    std::string saved;
    {
        OpenLevel level;
        std::unique_ptr<Vell::FileStream> file;
        {
            Vell::ReadGuard guard;
            try {
                file = std::make_unique<Vell::FileStream>(kLevelPath, Vell::OpenMode::Read | Vell::OpenMode::ShareRead);
            } catch (const Vell::ReadError& error) {
                FuzzSupport::Fail("the input cannot be opened: " + error.Message());
            }
        }
        if (!level.Open(*file))
            return 0;
        saved = level.Save();
    }

    OpenLevel again;
    Vell::MemoryStream stream(saved.data(), static_cast<int>(saved.size()), 0);
    if (!again.Open(stream))
        FuzzSupport::Fail("a saved level does not open again:\n" + saved);
    if (again.Save() != saved)
        FuzzSupport::Fail("a saved level, opened and saved again, changed:\n" + saved);
    return 0;
}
