// Helpers of the font tests: ".fnt" texts and their images written into a directory mounted as
// a bundle, with a Direct3D device for the fonts' textures.
#pragma once

#include "../Platforms/Win32/TextureDeviceTestSupport.h"
#include "Strings.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace FontTest {

// A glyph record in pixels, as a ".fnt" file lists it.
inline std::string Glyph(int code, float x, float y, float w, float h, float a, float c)
{
    return Vell::Sprintf("\t\t\"Vell::FontChar\" {\n\t\t\tCharCode %d\n\t\t\tTexPosition [ %g %g ]\n"
                         "\t\t\tTexSize [ %g %g ]\n\t\t\tACWidths [ %g %g ]\n\t\t}\n",
                         code, x, y, w, h, a, c);
}

inline std::string Pair(int left, int right, float delta)
{
    return Vell::Sprintf("\t\t\"Vell::FontCharPair\" { CharCodeL %d CharCodeR %d Delta %g }\n", left, right, delta);
}

// A font object with the two collections in the order given (Characters first unless told).
inline std::string FontText(const std::string& characters, const std::string& pairs, bool pairsFirst = false)
{
    const std::string characterList = "\tCharacters [\n" + characters + "\t]\n";
    const std::string pairList = pairs.empty() ? std::string() : "\tPairs [\n" + pairs + "\t]\n";
    return "\"Vell::Font\" {\n" + (pairsFirst ? pairList + characterList : characterList + pairList) + "}\n";
}

// The image of the test fonts: 64 x 32 RGBA, opaque white.
inline TextureTest::Bytes FontImage()
{
    TextureTest::PngImage picture;
    picture.width = 64;
    picture.height = 32;
    picture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    picture.fillRow = [](png_bytep row, int) {
        for (int i = 0; i < 64 * 4; ++i)
            row[i] = 0xFF;
    };
    return TextureTest::EncodePng(picture);
}

// The font of most tests, in a 64 x 32 image with glyphs 16 pixels high; at size 16 one pixel is
// one unit of length:
// - 'A': A 1, B 8, C 1 (advance 10); 'V': B 8 (advance 8); ' ': C 4 (advance 4);
// - 'B' twice: the later record (B 6) replaces the earlier (B 4) in the glyph table;
// - U+263A on the page 0x26: B 16;
// - one kerning pair: 'A' then 'V' closer by 2.
inline std::string KernedFontText()
{
    return FontText(Glyph('A', 0, 0, 8, 16, 1, 1) + Glyph('V', 8, 0, 8, 16, 0, 0) + Glyph(' ', 16, 0, 0, 16, 0, 4) +
                        Glyph('B', 16, 0, 4, 16, 0, 0) + Glyph('B', 20, 0, 6, 16, 0, 0) +
                        Glyph(0x263A, 32, 16, 16, 16, 0, 0),
                    Pair('A', 'V', -2));
}

// Each test writes its fonts into a directory of its own, mounted as the newest bundle and
// removed afterwards (bundles stay mounted, so names must not repeat within the binary).
class FontFilesTest : public TextureTest::TextureDeviceTest {
protected:
    void SetUp() override
    {
        TextureDeviceTest::SetUp();
        m_root = TextureTest::MountTemporaryDirectory();
    }

    void TearDown() override
    {
        TextureTest::RemoveTemporaryDirectory(m_root);
        TextureDeviceTest::TearDown();
    }

    // Writes <path>.fnt with the text and, when asked, <path>.png with the test image; path is
    // relative to the bundle's root.
    void WriteFont(const std::string& path, const std::string& text, bool withImage = true)
    {
        const std::filesystem::path file = std::filesystem::path(m_root) / path;
        std::filesystem::create_directories(file.parent_path());
        TextureTest::WriteFile(file.parent_path().string(), file.filename().string() + ".fnt", text);
        if (withImage)
            TextureTest::WriteFile(file.parent_path().string(), file.filename().string() + ".png", FontImage());
    }

    void RemoveFile(const std::string& path) { std::filesystem::remove(std::filesystem::path(m_root) / path); }

    std::string m_root;
};

} // namespace FontTest
