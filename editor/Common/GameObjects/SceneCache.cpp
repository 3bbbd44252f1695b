#include "SceneCache.h"

#include "Actor.h"
#include "Diagnostics.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "Image.h"
#include "Scene.h"
#include "SceneFile.h"
#include "Strings.h"

#include <cstdlib>
#include <map>

namespace {

constexpr const char* kSourceFile = "GameObjects";
constexpr int kActorNotFoundLine = 151;
constexpr int kRootNotSceneLine = 132;

class SceneCacheMap {
public:
    SceneCacheMap() = default;
    SceneCacheMap(const SceneCacheMap&) = delete;
    SceneCacheMap& operator=(const SceneCacheMap&) = delete;
    ~SceneCacheMap() { Clear(); }

    void Clear()
    {
        for (auto& [name, entry] : m_entries)
            delete entry.scene;
        m_entries.clear();
    }

    std::map<std::string, CachedScene>& Entries() { return m_entries; }

private:
    std::map<std::string, CachedScene> m_entries;
};

// Made on first use, so that it is destroyed before the services that were created before it.
SceneCacheMap& Cache()
{
    static SceneCacheMap cache;
    return cache;
}

} // namespace

const CachedScene& GetCachedScene(const std::string& fileName)
{
    auto& entries = Cache().Entries();
    if (auto found = entries.find(fileName); found != entries.end())
        return found->second;

    Vell::Actor* root = Vell::LoadActor(fileName);
    Vell::Scene* scene = Vell::DynamicCast<Vell::Scene>(root);
    if (!scene) {
        delete root;
        Vell::Panic(kSourceFile, kRootNotSceneLine, Vell::Sprintf("Scene file %s has no scene at its root", fileName.c_str()));
    }
    scene->UpdateStep(0);
    // The scenes hold textures and controls of the engine's services: a generation of entries
    // is freed at exit before any service that existed when it began, whatever the application
    // did or forgot at its own exit.
    if (entries.empty())
        std::atexit(&ClearSceneCache);
    return entries.emplace(fileName, CachedScene{scene, GetActorBounds(*scene)}).first->second;
}

Vell::Graphic* LoadActorFromScene(const std::string& sceneFile, const std::string& actorName)
{
    const CachedScene& cached = GetCachedScene(sceneFile);
    const Vell::Actor* found = cached.scene->FindChild(actorName, true);
    if (!found)
        Vell::Panic(kSourceFile, kActorNotFoundLine,
                    Vell::Sprintf("Actor %s not found in scene %s", actorName.c_str(), sceneFile.c_str()));
    if (!Vell::DynamicCast<Vell::Graphic>(found)) {
        Vell::LogWarning(Vell::Sprintf("Actor %s in scene %s is not a graphic and cannot be a look\n",
                                       actorName.c_str(), sceneFile.c_str()));
        return nullptr;
    }
    // The copy takes the base path the actor has in the scene, the file's directory, so that its
    // textures and sources resolve without the scene above it.
    return static_cast<Vell::Graphic*>(found->Clone());
}

Vell::Image* CreateIconGraphic(const std::string& imagePath)
{
    auto* image = new Vell::Image();
    image->SetTexturePath(imagePath);
    Vell::Vector2 size;
    image->SetSize(image->GetNaturalSize(size));
    image->SetPivot(0.5f, 0.5f);
    return image;
}

void ClearSceneCache() { Cache().Clear(); }

int GetSceneCacheSize() { return static_cast<int>(Cache().Entries().size()); }
