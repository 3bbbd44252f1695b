// The shared effects scene "Data\effects.scene", authored in world units, from which level
// graphics take copies of named effects.
//
// The scene is loaded on first use and freed at process exit, before the engine's services that
// existed when it was loaded.
#pragma once

#include <string>

namespace Vell {
class Graphic;
}

inline constexpr const char* kEffectsScene = "Data\\effects.scene";

// A new copy of the first actor named name in the effects scene (breadth first), owned by the
// caller, scaled by 1/256 for level units and playing from frame 0. A name the scene lacks is
// the panic "Effect <name> not found."; an effect that is no graphic is refused with an error in
// the log, and the result is null.
Vell::Graphic* FindEffect(const std::string& name);
