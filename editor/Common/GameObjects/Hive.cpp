/*
 * Builds a hive creature from the items scene with its Radius equal to its 0.47 reference, so it
 * starts at scale 1. Health, ReloadTime and SpawnDescription are registered as persisted
 * properties.
 */
#include "Hive.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(Hive)

Hive::Hive()
{
    TakeLook(*this, kItemsScene, "Hive");
    SetReferenceRadius(0.47f);
    SetRadius(0.47f);
}

void Hive::RegisterProperties()
{
    AddProperty("Health", &Hive::GetHealth, &Hive::SetHealth);
    AddProperty("ReloadTime", &Hive::GetReloadTime, &Hive::SetReloadTime);
    AddProperty("SpawnDescription", &Hive::GetSpawnDescription, &Hive::SetSpawnDescription);
}
