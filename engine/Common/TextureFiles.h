// Finding a texture's file by name, telling the file's image type, and the texture-region
// suffix of texture names.
#pragma once

#include "Aabb2.h"

#include <string>

namespace Vell {

// Image types of texture files, from their extension.
enum ImageType : int {
    ImageType_Unknown = 0,
    ImageType_Png = 1,
    ImageType_Dds = 2,
    ImageType_Pvr = 3,
};

// The lower-cased extension of the path: "png", "dds", "pvr", anything else ImageType_Unknown.
int GetImageType(const std::string& path);

// The texture file of a name given without extension: the name with ".dds", ".pvr" and then
// ".png" appended, the first that the bundle system holds as a file. Empty when there is none.
std::string FindTextureFile(const std::string& name);

// A texture name may end in a region suffix: '?' and twelve lowercase hex digits, four groups of
// three giving the left, top, right and bottom texture coordinates in 1/2048 steps.
// Returns the name without the suffix; region receives the rectangle, (0, 0)-(1, 1) for a name
// without one. The digits are not checked: other characters give meaningless values.
std::string SplitTextureRegion(const std::string& name, Aabb2& region);

// One group of three hex digits as a texture coordinate (0 to 0xFFF, divided by 2048).
float ParseTextureRegionValue(const char* digits);

} // namespace Vell
