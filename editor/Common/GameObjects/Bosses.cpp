#include "Bosses.h"

#include "LookScenes.h"

// Registers each boss class and gives each its look from a scene file. Most take an actor of the
// characters scene, and the stealth helper's timeline starts at its marker "Show". The defenders
// and Dr. Urchin take the actor "Demo" of their own scene files. The swimmer, the scout and Dr.
// Urchin register their stored settings by name, each through its getter and setter.
VELL_REGISTER_CLASS(BossFighter)
VELL_REGISTER_CLASS(BossSwimmer)
VELL_REGISTER_CLASS(BossSeahorse)
VELL_REGISTER_CLASS(BossScout)
VELL_REGISTER_CLASS(BossStealth)
VELL_REGISTER_CLASS(BossFreezer)
VELL_REGISTER_CLASS(BossSonar)
VELL_REGISTER_CLASS(BossDefenders)
VELL_REGISTER_CLASS(BossDrUrchin)

BossFighter::BossFighter() { TakeLook(*this, kCharactersScene, "FighterEnemy"); }

BossSwimmer::BossSwimmer() { TakeLook(*this, kCharactersScene, "BadSwimer"); }

void BossSwimmer::RegisterProperties()
{
    // Only the vertex's name is stored; the editor does not look it up here.
    AddProperty("PathVertex", &BossSwimmer::GetPathVertex, &BossSwimmer::SetPathVertex);
}

BossSeahorse::BossSeahorse() { TakeLook(*this, kCharactersScene, "Seahorse"); }

BossScout::BossScout() { TakeLook(*this, kCharactersScene, "BadScout"); }

void BossScout::RegisterProperties() { AddProperty("Final", &BossScout::GetFinal, &BossScout::SetFinal); }

BossStealth::BossStealth() { TakeLook(*this, kCharactersScene, "BadStealthHelper", "Show"); }

BossFreezer::BossFreezer() { TakeLook(*this, kCharactersScene, "BadFreezer"); }

BossSonar::BossSonar() { TakeLook(*this, kCharactersScene, "BadSonar"); }

// Looks from a scene file of its own rather than the characters scene.
BossDefenders::BossDefenders() { TakeLook(*this, "Data\\bad_turtles_demo.scene", "Demo"); }

BossDrUrchin::BossDrUrchin() { TakeLook(*this, "Data\\dr_urchin_demo.scene", "Demo"); }

void BossDrUrchin::RegisterProperties()
{
    AddProperty("WeakenMessage", &BossDrUrchin::GetWeakenMessage, &BossDrUrchin::SetWeakenMessage);
    AddProperty("VulnerableMessage", &BossDrUrchin::GetVulnerableMessage, &BossDrUrchin::SetVulnerableMessage);
}
