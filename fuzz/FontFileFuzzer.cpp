// libFuzzer target: font files (".fnt" texts) over a fixed 64 x 32 image, read through the
// bundle system from a mounted scratch directory. The font's texture needs a Direct3D device:
// the stand-in's, headless on EGL (llvmpipe in CI).
//
// Reading ends in a font or a Vell::ReadError. A font must then measure, wrap and kern any text
// made of its own characters and others.
#include "BundleSystem.h"
#include "Font.h"
#include "FuzzSupport.h"
#include "ReadGuard.h"
#include "TextureDevice.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string WhitePng(int width, int height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0xFF);
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels.data(), 0, nullptr))
        FuzzSupport::Fail("cannot size the font image");
    std::string png(bytes, '\0');
    if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, pixels.data(), 0, nullptr))
        FuzzSupport::Fail("cannot encode the font image");
    png.resize(bytes);
    return png;
}

const FuzzSupport::ScratchDirectory& Data()
{
    static FuzzSupport::ScratchDirectory directory("fonts");
    static const bool ready = [] {
        if (const std::string failure = TextureTest::InstallProcessTextureDevice(); !failure.empty())
            FuzzSupport::Fail("for the font textures: " + failure);
        directory.Put("fonts/fuzz.png", WhitePng(64, 32));
        Vell::BundleSystem::Instance()->Mount(directory.Path());
        return true;
    }();
    (void)ready;
    return directory;
}

volatile float g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Data().Put("fonts/fuzz.fnt", std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<Vell::Font> font;
    {
        Vell::ReadGuard guard;
        try {
            font = std::make_unique<Vell::Font>("fonts/fuzz");
        } catch (const Vell::ReadError& error) {
            FuzzSupport::NoteRefused(error);
            return 0;
        }
    }
    // The font's own characters (the first 64), a blank, a line feed and characters it lacks.
    std::u16string text;
    for (const Vell::FontChar* glyph : font->GetCharacters()) {
        if (text.size() == 64)
            break;
        text += glyph->GetCharCode();
    }
    text += u" \nAV\u263A";
    text += text;
    float sum = 0.0f;
    Vell::Vector2 extent;
    font->MeasureText(extent, text, 16.0f);
    sum += extent.X + extent.Y;
    // Wrapping must end at every width (a hang is a timeout).
    for (float width : {-1.0f, 0.0f, 20.0f, 1000.0f})
        sum += font->MeasureWrappedHeight(text, width, 16.0f, 2.0f);
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        sum += font->GetKerning(text[i], text[i + 1]) + font->GetAdvance(text[i], 16.0f);
    g_sink = sum;
    return 0;
}
