#include "Hive.h"

#include "CreatureLook.h"

VELL_REGISTER_CLASS(Hive)

Hive::Hive()
{
    SetVisual(LoadLook(ItemsScene, "Hive"));
    SetReferenceRadius(0.47f);
    SetRadius(0.47f);
}

void Hive::RegisterProperties()
{
    AddProperty("Health", &Hive::GetHealth, &Hive::SetHealth);
    AddProperty("ReloadTime", &Hive::GetReloadTime, &Hive::SetReloadTime);
    AddProperty("SpawnDescription", &Hive::GetSpawnDescription, &Hive::SetSpawnDescription);
}
