// The scene cache and the functions that build the looks of game objects.
//
// Every scene file that a look or a preview takes actors from is loaded once per run, by its
// name as given (names compare exactly: two spellings of one path are two entries), and kept
// until ClearSceneCache. Nothing changes a cached scene: looks and previews are deep copies.
//
// Lifetime: the cached scenes hold textures of the engine's texture manager, so they must go
// before the engine's services do. The application clears the cache on exit; should it not, the
// cache clears itself at process exit ahead of every service that existed when its first scene
// was loaded.
//
// Main thread only; nothing is locked.
#pragma once

#include "Aabb2.h"

#include <string>

namespace Vell {
class Graphic;
class Image;
class Scene;
} // namespace Vell

struct CachedScene {
    // The root of the file, updated once with a zero step; owned by the cache.
    Vell::Scene* scene;
    // GetActorBounds of the scene's tree.
    Vell::Aabb2 bounds;
};

// The entry of the file, loading it on first use. A file that cannot be opened or whose root is
// not an actor is fatal (the engine's reader); a root that is an actor but no Vell::Scene is the
// panic "Scene file <name> has no scene at its root".
const CachedScene& GetCachedScene(const std::string& fileName);

// A deep copy of the named actor of the cached scene (searched breadth first), without a parent,
// keeping the scene file's directory as its base path; owned by the caller. An actor that is not
// a Vell::Graphic cannot be a look: the result is null and a warning names actor and file. A
// missing actor is the panic "Actor <actor> not found in scene <file>".
Vell::Graphic* LoadActorFromScene(const std::string& sceneFile, const std::string& actorName);

// A new image of the picture at its natural size, centred on its position; owned by the caller.
// The path is relative to the project directory; a missing picture shows the texture manager's
// placeholder.
Vell::Image* CreateIconGraphic(const std::string& imagePath);

// Deletes every cached scene; the next request for a file loads it again.
void ClearSceneCache();

// The number of cached files.
int GetSceneCacheSize();
