/*
 * Names the game's two scene files and loads a copy of an actor from them, starting its timeline
 * at a marker when one is given. Also builds composite looks as empty scenes hit by their
 * contents, appending only parts that are not null.
 */
#include "CreatureLook.h"

#include "Graphic.h"
#include "Scene.h"
#include "SceneCache.h"

const char* const CharactersScene = "Data\\characters.scene";
const char* const ItemsScene = "Data\\items.scene";

Vell::Graphic* LoadLook(const std::string& sceneFile, const std::string& actorName, const std::string& marker)
{
    Vell::Graphic* look = LoadActorFromScene(sceneFile, actorName);
    // A null look is returned as it is, and an empty marker leaves the timeline untouched.
    if (look && !marker.empty())
        look->PlayFromMarker(marker);
    return look;
}

Vell::Scene* NewCompositeLook()
{
    auto* composite = new Vell::Scene();
    composite->SetHitTestMethod(Vell::HitTestMethod::Contents);
    return composite;
}

void AppendLookPart(Vell::Scene& composite, Vell::Graphic* part)
{
    if (part)
        composite.GetChildren().Add(part);
}
