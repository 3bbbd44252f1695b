/*
 * Builds a dragon fish creature whose look starts at marker "Normal", with a starting Radius of
 * 0.6 against the 0.82 reference. MaxFriends and PathVertex are registered as its persisted
 * properties.
 */
#include "DragonFish.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(DragonFish)

DragonFish::DragonFish()
{
    TakeLook(*this, kCharactersScene, "DragonFish", "Normal");
    SetReferenceRadius(0.82f);
    SetRadius(0.6f);
}

void DragonFish::RegisterProperties()
{
    AddProperty("MaxFriends", &DragonFish::GetMaxFriends, &DragonFish::SetMaxFriends);
    AddProperty("PathVertex", &DragonFish::GetPathVertex, &DragonFish::SetPathVertex);
}
