// libFuzzer target: texture files (DDS, PVR with its hit mask, PNG) decoded into memory
// textures.
//
// The image type comes from the data as a loader would find it by extension: "DDS " and the PNG
// signature at the start; anything else goes to the PVR reader. Loading ends in an image or a
// Vell::ReadError. A loaded image must hold every byte its levels claim (texture memory is
// C-library memory in this build, so ASan checks each level's end), answer GetPixel over the
// whole picture (compressed formats decode texel by texel) and copy; its hit mask must answer
// GetPixel everywhere.
#include "FuzzSupport.h"
#include "HitMaskTexture.h"
#include "MemoryStream.h"
#include "MemoryTexture.h"
#include "ReadGuard.h"
#include "TextureFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

int ImageTypeOf(const std::uint8_t* data, std::size_t size)
{
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return Vell::ImageType_Dds;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) == 0)
        return Vell::ImageType_Png;
    return Vell::ImageType_Pvr;
}

// Samples of a width x height picture, at most 64 along each side, edges included.
template <class Visit>
void Sample(int width, int height, Visit visit)
{
    const int stepX = std::max(1, width / 64);
    const int stepY = std::max(1, height / 64);
    for (int y = -1; y <= height; y += (y < 0 || y + stepY >= height) ? 1 : stepY)
        for (int x = -1; x <= width; x += (x < 0 || x + stepX >= width) ? 1 : stepX)
            visit(x, y);
}

volatile std::uint32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vell::MemoryTexture image;
    {
        Vell::MemoryStream stream(data, static_cast<int>(size), 0);
        Vell::ReadGuard guard;
        try {
            image.Load(stream, ImageTypeOf(data, size));
        } catch (const Vell::ReadError& error) {
            FuzzSupport::NoteRefused(error);
            return 0;
        }
    }
    std::uint32_t sum = 0;
    for (int level = 0; level < image.GetMipCount(); ++level) {
        const std::uint8_t* bytes = image.GetMipData(level);
        const int bytesInLevel = image.GetMipSize(level);
        if (bytes && bytesInLevel > 0)
            sum += bytes[0] + bytes[bytesInLevel - 1];
    }
    Sample(image.GetImageWidth(), image.GetImageHeight(), [&](int x, int y) { sum += image.GetPixel(x, y).Value; });
    if (const Vell::HitMaskTexture* mask = image.GetHitMask())
        Sample(mask->GetImageWidth(), mask->GetImageHeight(),
               [&](int x, int y) { sum += mask->GetPixel(x, y).Value; });
    const Vell::MemoryTexture copy(image);
    sum += copy.GetPixel(0, 0).Value;
    g_sink = sum;
    return 0;
}
