// What the creature classes build their looks from: the game's scene files and two small steps
// shared by their constructors.
//
// A look that the scene files cannot supply as a graphic (LoadActorFromScene gives null and has
// logged a warning naming actor and file) is left out: the creature is shown without it, or
// without that part of a composite look, and nothing is ever done to a missing graphic.
#pragma once

#include <string>

namespace Vell {
class Graphic;
class Scene;
} // namespace Vell

extern const char* const CharactersScene;
extern const char* const ItemsScene;

// A copy of the named actor of the scene file with its timeline started at the marker (left
// as it is when marker is empty or the actor has no marker of that name); null when the actor is
// no graphic. A missing actor is fatal as in LoadActorFromScene.
Vell::Graphic* LoadLook(const std::string& sceneFile, const std::string& actorName, const std::string& marker = "");

// A new empty scene to hold the parts of a composite look; it is hit wherever one of its parts
// is hit.
Vell::Scene* NewCompositeLook();

// Appends the part behind the composite's other parts (enabled); a null part is left out.
void AppendLookPart(Vell::Scene& composite, Vell::Graphic* part);
