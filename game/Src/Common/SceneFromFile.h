// SceneFromFile: a scene loaded from a scene file, in which the "Eyes" of the "Avatar", "Coin"
// and "Exit" parts are wrapped into a SceneIgnoresParentColor, so that tinting those parts leaves
// their eyes' colour alone.
//
// Not registered: written, it is stored as a plain "Vell::Scene".
#pragma once

#include "Scene.h"

#include <string>

class SceneFromFile : public Vell::Scene {
public:
    // Loads the file into this scene; a missing or damaged file is fatal in the engine's scene
    // reader. "Eyes" that are no graphic, or a graphic that a scene cannot take the properties of
    // (an image, say), stay as they are, with a warning.
    explicit SceneFromFile(const std::string& path);
};
