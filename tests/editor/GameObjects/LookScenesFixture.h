// The scene files that the game classes take their looks from, written as small fixtures into
// the mounted data root before the first test runs: every actor that a class names, each a plain
// image unless a test needs more (a marker, a scale of its own, a tint, an inner actor).
//
// A test that needs other scenes under the same names (looks that are no graphics, a coral barb
// without its inner actor) holds a ScopedLookScenes: the variant is written and the scene cache
// emptied while it lives, and the standard scenes come back when it goes.
#pragma once

#include <set>
#include <string>

namespace LookScenes {

// Variants of the standard scenes.
struct Variant {
    // Actors written as plain Vell::Actor (no graphic) under their own names.
    std::set<std::string> notGraphics;
    // The coral barb without the inner actor of the same name.
    bool coralBarbWithoutInner = false;
};

// Writes the scenes (the variant's, or the standard ones) and empties the scene cache.
void Write(const Variant& variant = Variant());

// Every actor name of the look scenes that the given scene file holds ("Data\\items.scene").
const std::set<std::string>& ActorsOf(const std::string& sceneFile);

class ScopedLookScenes {
public:
    explicit ScopedLookScenes(const Variant& variant) { Write(variant); }
    ~ScopedLookScenes() { Write(); }
    ScopedLookScenes(const ScopedLookScenes&) = delete;
    ScopedLookScenes& operator=(const ScopedLookScenes&) = delete;
};

} // namespace LookScenes
