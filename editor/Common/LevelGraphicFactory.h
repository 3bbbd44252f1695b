// The level graphics that the designer places, made by name: the two built-in circles, and the
// landscape elements, scene files or images below LandscapeElementsFolder. The placement tool's
// prototype comes from here; every placed graphic is a clone of it.
#pragma once

#include <memory>
#include <string>

namespace Vell {
class Graphic;
}

// "GradientCircle" and "OcclusionCircle" (exactly, case-sensitive) give those circles with their
// defaults. Any other name is a path relative to the landscape elements folder: a "scene" file
// (the extension in any letter case) gives a scene loaded from it, anything else an image of its
// natural size; both have their pivot at the top-left corner. Every graphic is hit where it
// draws (Contents) and plays from frame 0. A name of no existing file still gives a graphic: an
// empty scene or an image without a texture.
std::unique_ptr<Vell::Graphic> CreateLevelGraphic(const std::string& name);
