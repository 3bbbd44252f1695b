// The scene files of the project that the looks of the game classes are copied from, and the
// step that most of their constructors share.
#pragma once

#include "Effects.h" // kEffectsScene

#include <string>

class GameObject;

namespace Vell {
class Graphic;
} // namespace Vell

inline constexpr const char* kCharactersScene = "Data\\characters.scene";
inline constexpr const char* kItemsScene = "Data\\items.scene";

// Makes a copy of the named actor of the scene file the object's look and, when a marker is
// given, starts the look's timeline there. Returns the look, which the object owns; null when
// the actor is not a graphic (LoadActorFromScene has warned), and the object then has no look.
Vell::Graphic* TakeLook(GameObject& object, const std::string& sceneFile, const std::string& actorName,
                        const std::string& marker = std::string());

// The look's Rotation in degrees and its Scale on both axes; nothing for an object without a
// look.
void TurnLook(GameObject& object, float degrees);
void ScaleLook(GameObject& object, float scale);
