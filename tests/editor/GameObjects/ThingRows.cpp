// The rows of the bosses, power-ups, coins and scenery, and of the mechanisms, triggers and
// markers.
#include "GameClassTable.h"

#include "Crusher.h"
#include "GamePropertyEnums.h"

#include "Color.h"
#include "Vector2.h"

#include <cstdint>
#include <string>

namespace {

using Vell::Color;
using Vell::Vector2;

// Each row names a game class and the class it derives from, lists its own properties with the C++
// type of each value, and ends with an optional function that is given the object; that function
// is empty ({}) in every row but Crusher's. Besides GameObject, the rows name Fruit and
// ProgressChainElement as bases. A class with no properties of its own, such as BossFighter or
// Landmark, gives an empty list.
const GameClassRows rows{
    {"BossFighter", "GameObject", {}, {}},
    {"BossSwimmer", "GameObject", {{"PathVertex", typeid(std::string)}}, {}},
    {"BossSeahorse", "GameObject", {}, {}},
    {"BossScout", "GameObject", {{"Final", typeid(bool)}}, {}},
    {"BossStealth", "GameObject", {}, {}},
    {"BossFreezer", "GameObject", {}, {}},
    {"BossSonar", "GameObject", {}, {}},
    {"BossDefenders", "GameObject", {}, {}},
    {"BossDrUrchin",
     "GameObject",
     {{"WeakenMessage", typeid(std::string)}, {"VulnerableMessage", typeid(std::string)}},
     {}},
    {"PlantSpeedBurst", "GameObject", {}, {}},
    {"FruitSpeedBurst", "Fruit", {}, {}},
    {"PlantSuperGlow", "GameObject", {}, {}},
    {"FruitSuperGlow", "Fruit", {}, {}},
    {"PlantZoraBlast", "GameObject", {}, {}},
    {"FruitZoraBlast", "Fruit", {}, {}},
    {"PlantFortune", "GameObject", {}, {}},
    {"FruitFortune", "Fruit", {}, {}},
    {"PlantSticky", "GameObject", {}, {}},
    {"FruitSticky", "Fruit", {}, {}},
    {"Coin", "GameObject", {{"Size", typeid(CoinSize)}, {"IgnoredBySwimmer", typeid(bool)}}, {}},
    {"Avatar", "GameObject", {}, {}},
    {"AnglerFish", "GameObject", {}, {}},
    {"Shell", "GameObject", {}, {}},
    {"BubbleWall", "GameObject", {}, {}},
    {"FishSchool", "GameObject", {{"Count", typeid(std::int32_t)}, {"Visual", typeid(FishSchoolVisual)}}, {}},
    {"ElectricEel",
     "GameObject",
     {{"Rotation", typeid(float)}, {"Scale", typeid(float)}, {"Speed", typeid(float)}},
     {}},
    {"Jellyfish",
     "GameObject",
     {{"Scale", typeid(float)},
      {"UpSpeed", typeid(float)},
      {"DownSpeed", typeid(float)},
      {"Distance", typeid(float)},
      {"AnimationSpeed", typeid(float)},
      {"InitialDelay", typeid(float)}},
     {}},
    {"LostLure", "GameObject", {{"Scale", typeid(float)}}, {}},
    {"ToxicJunk",
     "GameObject",
     {{"Rotation", typeid(float)}, {"Scale", typeid(float)}, {"Visual", typeid(ToxicJunkVisual)}},
     {}},
    {"Tentacle",
     "GameObject",
     {{"Scale", typeid(float)}, {"Rotation", typeid(float)}, {"Amplitude", typeid(float)}},
     {}},
    // A look that limits Distance, with a Distance inside the limit and of the other sign.
    {"Crusher",
     "GameObject",
     {{"Visual", typeid(CrusherVisual)},
      {"Enabled", typeid(bool)},
      {"Horizontal", typeid(bool)},
      {"InitiallyClosed", typeid(bool)},
      {"Distance", typeid(float)},
      {"InitialDelay", typeid(float)},
      {"ForwardDelay", typeid(float)},
      {"BackDelay", typeid(float)},
      {"ForwardSpeed", typeid(float)},
      {"BackwardSpeed", typeid(float)},
      {"SoundPreset", typeid(std::string)}},
     [](Vell::Object& o) {
         // The function receives a plain Vell::Object, so this cast assumes the object is a
         // Crusher, the class this row names.
         auto& crusher = static_cast<Crusher&>(o);
         // The look is set before Distance, so the Distance set next meets the limit of this look.
         crusher.SetVisual(CrusherVisual::CoralBarb2);
         crusher.SetDistance(-1.25f);
     }},
    {"Geyser",
     "GameObject",
     {{"Enabled", typeid(bool)},
      {"Direction", typeid(float)},
      {"InitialDelay", typeid(float)},
      {"IdleTime", typeid(float)},
      {"EruptionTime", typeid(float)}},
     {}},
    {"Light",
     "GameObject",
     {{"Enabled", typeid(bool)}, {"Color", typeid(Color)}, {"Radius", typeid(float)}, {"EnableTime", typeid(float)}},
     {}},
    {"AreaTrigger",
     "GameObject",
     {{"Enabled", typeid(bool)}, {"Size", typeid(Vector2)}, {"SecretAreaScore", typeid(std::int32_t)}},
     {}},
    {"Landmark", "GameObject", {}, {}},
    {"Exit", "ProgressChainElement", {}, {}},
    {"FriendsHouse",
     "ProgressChainElement",
     {{"Count", typeid(std::int32_t)}, {"TakeAllFriends", typeid(bool)}, {"BubbleWallName", typeid(std::string)}},
     {}},
    {"PathVertex", "GameObject", {{"NextVertexName", typeid(std::string)}}, {}},
};

} // namespace
