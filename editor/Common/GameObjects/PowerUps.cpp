/*
 * Registers the ten power-up classes and gives each one its look from the items scene. A plant and
 * its fruit differ only in the actor's name: the fruit's name adds "Fruit". No power-up sets
 * scale, rotation or radius here, so each one shows its actor as the scene has it.
 */
#include "PowerUps.h"

#include "LookScenes.h"

// One registration per class, for plants and fruits alike.
VELL_REGISTER_CLASS(PlantSpeedBurst)
VELL_REGISTER_CLASS(FruitSpeedBurst)
VELL_REGISTER_CLASS(PlantSuperGlow)
VELL_REGISTER_CLASS(FruitSuperGlow)
VELL_REGISTER_CLASS(PlantZoraBlast)
VELL_REGISTER_CLASS(FruitZoraBlast)
VELL_REGISTER_CLASS(PlantFortune)
VELL_REGISTER_CLASS(FruitFortune)
VELL_REGISTER_CLASS(PlantSticky)
VELL_REGISTER_CLASS(FruitSticky)

PlantSpeedBurst::PlantSpeedBurst() { TakeLook(*this, kItemsScene, "SpeedBurst"); }
FruitSpeedBurst::FruitSpeedBurst() { TakeLook(*this, kItemsScene, "SpeedBurstFruit"); }
PlantSuperGlow::PlantSuperGlow() { TakeLook(*this, kItemsScene, "SuperGlow"); }
FruitSuperGlow::FruitSuperGlow() { TakeLook(*this, kItemsScene, "SuperGlowFruit"); }
PlantZoraBlast::PlantZoraBlast() { TakeLook(*this, kItemsScene, "ZoraBlast"); }
FruitZoraBlast::FruitZoraBlast() { TakeLook(*this, kItemsScene, "ZoraBlastFruit"); }
PlantFortune::PlantFortune() { TakeLook(*this, kItemsScene, "Fortune"); }
FruitFortune::FruitFortune() { TakeLook(*this, kItemsScene, "FortuneFruit"); }
PlantSticky::PlantSticky() { TakeLook(*this, kItemsScene, "Sticky"); }
FruitSticky::FruitSticky() { TakeLook(*this, kItemsScene, "StickyFruit"); }
