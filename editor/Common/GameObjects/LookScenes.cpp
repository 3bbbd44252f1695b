/*
 * Gives game objects their look as a copy of a scene actor, and turns or scales that look later.
 * TakeLook sets the object's look even when it is null. TurnLook and ScaleLook then do nothing.
 */
#include "LookScenes.h"

#include "GameObject.h"
#include "Graphic.h"
#include "SceneCache.h"

Vell::Graphic* TakeLook(GameObject& object, const std::string& sceneFile, const std::string& actorName,
                        const std::string& marker)
{
    Vell::Graphic* look = LoadActorFromScene(sceneFile, actorName);
    object.SetVisual(look);
    // The timeline is started only for a real copy and a non-empty marker.
    if (look && !marker.empty())
        look->PlayFromMarker(marker);
    return look;
}

void TurnLook(GameObject& object, float degrees)
{
    if (Vell::Graphic* look = object.GetVisual())
        look->SetRotation(degrees);
}

void ScaleLook(GameObject& object, float scale)
{
    if (Vell::Graphic* look = object.GetVisual())
        look->SetScale(scale, scale);
}
