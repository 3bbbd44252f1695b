// The sample project's pictures: each a file below the project directory, its size in pixels and
// the function that paints it. The scene files of sample/ show them at these sizes (in world
// units), so a change of size here goes with the Size of the actors that use the file.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace SampleGen {

struct Picture {
    std::string path; // below the project directory, '/' separated
    int width;
    int height;
    std::function<void(cairo_t* cr, double width, double height)> paint;
};

inline Picture MakePicture(const char* path, int width, int height, void (*paint)(cairo_t*, double, double))
{
    return {path, width, height, paint};
}

// Data/Characters: creatures, bosses and the avatar.
const std::vector<Picture>& CreaturePictures();
// Data/Items: mechanisms, plants, fruits, coins and junk.
const std::vector<Picture>& ItemPictures();
// Effects, particles, landscape elements, editor icons and the shell's goal icons.
const std::vector<Picture>& SceneryPictures();
// Data/Tilesets/<name>/<piece>.png and the Editor/Tile_<name>.png buttons.
std::vector<Picture> TilePictures();

} // namespace SampleGen
