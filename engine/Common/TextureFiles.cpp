/*
 * Maps texture names and paths to files. It tells the image type from the extension, finds the
 * first existing file among the candidate extensions, and parses the region rectangle off a name's
 * suffix.
 */
#include "TextureFiles.h"

#include "BundleSystem.h"
#include "PathUtils.h"
#include "StringUtils.h"

namespace Vell {

namespace {

// '?' and four groups of three hex digits.
constexpr std::size_t kRegionSuffixLength = 13;

// The bundle system's FileExists kind for files (not directories).
constexpr int kFileKind = 1;

} // namespace

int GetImageType(const std::string& path)
{
    const std::string extension = ToLower(GetFileExtension(path));
    if (extension == "png")
        return ImageType_Png;
    if (extension == "dds")
        return ImageType_Dds;
    if (extension == "pvr")
        return ImageType_Pvr;
    return ImageType_Unknown;
}

std::string FindTextureFile(const std::string& name)
{
    // The order sets the preference when several files share the name.
    for (const char* extension : {".dds", ".pvr", ".png"}) {
        std::string path = name + extension;
        if (BundleSystem::Instance()->FileExists(path, kFileKind))
            return path;
    }
    return std::string();
}

float ParseTextureRegionValue(const char* digits)
{
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = digits[i];
        // Digits must be lowercase. For "800": 8 * 256 = 2048, and 2048 / 2048 = 1.
        value = value * 16 + (c >= 'a' ? c - 'a' + 10 : c - '0');
    }
    return static_cast<float>(value) / 2048.0f;
}

std::string SplitTextureRegion(const std::string& name, Aabb2& region)
{
    // Names that are shorter than the suffix, or that have no '?' at the suffix position, keep the
    // whole image.
    if (name.size() < kRegionSuffixLength || name[name.size() - kRegionSuffixLength] != '?') {
        region = Aabb2(0.0f, 0.0f, 1.0f, 1.0f);
        return name;
    }
    const char* digits = name.c_str() + name.size() - kRegionSuffixLength + 1;
    region = Aabb2(ParseTextureRegionValue(digits), ParseTextureRegionValue(digits + 3),
                   ParseTextureRegionValue(digits + 6), ParseTextureRegionValue(digits + 9));
    // "pic?000000800800" gives "pic" and the region (0, 0)-(1, 1).
    return name.substr(0, name.size() - kRegionSuffixLength);
}

} // namespace Vell
