#include "Font.h"

#include "AnimationTestClasses.h"
#include "FontTestSupport.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vell;
using AnimationTest::ReadErrorOf;
using FontTest::FontText;
using FontTest::Glyph;
using FontTest::Pair;

namespace {

constexpr float kSize = 16.0f;

class FontLoadingTest : public FontTest::FontFilesTest {
protected:
    std::unique_ptr<Font> LoadKerned()
    {
        WriteFont("Kerned", FontTest::KernedFontText());
        return std::make_unique<Font>("Kerned");
    }
};

// Test that loading converts pixels to font units: texture coordinates of the 64 x 32 image,
// widths in glyph heights.
TEST_F(FontLoadingTest, GlyphsAreConvertedToFontUnits)
{
    const std::unique_ptr<Font> font = LoadKerned();
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(font->GetTexture()->GetImageWidth(), 64);
    ASSERT_EQ(font->GetCharacters().GetCount(), 6u);
    EXPECT_EQ(font->GetPairs().GetCount(), 1u);

    const FontChar& a = font->GetChar(u'A');
    EXPECT_EQ(a.GetIndex(), 0);
    EXPECT_FLOAT_EQ(a.GetTexPosition().X, 0.0f);
    EXPECT_FLOAT_EQ(a.GetTexSize().X, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(a.GetTexSize().Y, 16.0f / 32.0f);
    EXPECT_FLOAT_EQ(a.GetACWidths().X, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(a.GetACWidths().Y, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(a.GetGlyphSize().X, 0.5f);
    EXPECT_FLOAT_EQ(a.GetGlyphSize().Y, 1.0f);
    EXPECT_FLOAT_EQ(a.GetInverseHeight(), 1.0f / 16.0f);

    const FontChar& smiley = font->GetChar(u'\u263A');
    EXPECT_EQ(smiley.GetIndex(), 5);
    EXPECT_FLOAT_EQ(smiley.GetTexPosition().X, 0.5f);
    EXPECT_FLOAT_EQ(smiley.GetTexPosition().Y, 0.5f);

    // The kerning delta is in font units too.
    EXPECT_FLOAT_EQ(font->GetPairs()[0]->GetDelta(), -2.0f / 16.0f);

    // The renderer sees the same glyph through its font interface.
    const TextFont& text = *font;
    const GlyphMetrics metrics = text.GetGlyph(u'A');
    EXPECT_EQ(metrics.CharCode, u'A');
    EXPECT_FLOAT_EQ(metrics.AWidth, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(metrics.BWidth, 0.5f);
    EXPECT_FLOAT_EQ(metrics.CWidth, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(metrics.Height, 1.0f);
    EXPECT_FLOAT_EQ(metrics.TexSize.X, 8.0f / 64.0f);
}

// Test that the glyph table finds codes on every page, lets a later record of a code replace an
// earlier one, and answers the default glyph (code 0, no metrics) for codes the font lacks.
TEST_F(FontLoadingTest, GlyphTableLookup)
{
    const std::unique_ptr<Font> font = LoadKerned();
    EXPECT_EQ(font->GetChar(u'\u263A').GetCharCode(), u'\u263A');
    EXPECT_FLOAT_EQ(font->GetChar(u'B').GetBWidth(), 6.0f / 16.0f);
    EXPECT_EQ(font->GetChar(u'B').GetIndex(), 4);
    for (char16_t missing : {u'Z', u'\u2639', u'\u4E00', u'\0', u'\n'}) {
        const FontChar& glyph = font->GetChar(missing);
        EXPECT_EQ(glyph.GetCharCode(), 0) << int(missing);
        EXPECT_EQ(glyph.GetIndex(), -1);
        EXPECT_FLOAT_EQ(glyph.GetAdvance(), 0.0f);
        EXPECT_FLOAT_EQ(font->GetAdvance(missing, kSize), 0.0f);
    }
    EXPECT_FLOAT_EQ(font->GetAdvance(u'A', kSize), 10.0f);
    EXPECT_FLOAT_EQ(font->GetAdvance(u' ', kSize), 4.0f);
}

TEST_F(FontLoadingTest, KerningAndMeasuring)
{
    const std::unique_ptr<Font> font = LoadKerned();
    struct KerningCase {
        char16_t left;
        char16_t right;
        float delta;
    };
    const KerningCase pairs[] = {
        {u'A', u'V', -2.0f / 16.0f},
        {u'V', u'A', 0.0f}, // pairs are ordered
        {u'A', u'A', 0.0f},
        {u'Z', u'V', 0.0f}, // no glyph on the left
        {u'A', u'\0', 0.0f},
    };
    for (const KerningCase& row : pairs)
        EXPECT_FLOAT_EQ(font->GetKerning(row.left, row.right), row.delta) << int(row.left) << "," << int(row.right);

    struct MeasureCase {
        std::u16string text;
        float width;
    };
    const MeasureCase lines[] = {
        {u"", 0.0f},
        {u"A", 10.0f},
        {u"AV", 16.0f},
        {u"VA", 18.0f},
        {u"AVA", 26.0f},
        // A missing character takes no space and breaks the pair.
        {u"AZV", 18.0f},
        // Line feeds are ordinary (missing) characters here.
        {u"A\nV", 18.0f},
        {u"A V", 22.0f},
    };
    for (const MeasureCase& row : lines) {
        Vector2 size(-1.0f, -1.0f);
        font->MeasureText(size, row.text, kSize);
        EXPECT_FLOAT_EQ(size.X, row.width) << row.text.size();
        EXPECT_FLOAT_EQ(size.Y, kSize);
        EXPECT_FLOAT_EQ(font->MeasureLine(row.text, 2.0f * kSize).X, 2.0f * row.width);
    }
}

// Advances at size 16 in "AV AV AV": A 10, V 8 (6 after A), blank 4.
TEST_F(FontLoadingTest, FindLineBreak)
{
    const std::unique_ptr<Font> font = LoadKerned();
    struct BreakCase {
        const char16_t* text;
        int start;
        float width;
        int end;
    };
    const BreakCase cases[] = {
        {u"AV AV AV", 0, 100.0f, 8}, // everything fits
        {u"AV AV AV", 0, 56.0f, 8},  // exactly
        {u"AV AV AV", 0, 35.0f, 2},  // before the last blank that fitted
        {u"AV AV AV", 3, 35.0f, 5},
        {u"AV AV AV", 6, 35.0f, 8},
        {u"AV AV AV", 0, 20.0f, 2},  // the blank itself overflows: still the break
        {u"AVAVAV", 0, 30.0f, 3},    // no blank: before the character that overflowed
        {u"AVAVAV", 0, 5.0f, 1},     // narrower than one glyph: one character per line
        {u"AVAVAV", 2, 5.0f, 3},
        {u"AV\nAV", 0, 100.0f, 2},   // a line feed ends the line
        {u"\nAV", 0, 100.0f, 0},     // an empty first line
        {u" AVAV", 0, 30.0f, 3},     // a blank at index 0 is no candidate
        // A width of 0 or less still takes one character per line.
        {u"AVAV", 0, 0.0f, 1},
        {u"AVAV", 1, -5.0f, 2},
        {u"AV AV", 0, 0.0f, 1},
        {u"\nAV", 0, 0.0f, 0},
        {u"AV\nAV", 2, 0.0f, 2},
    };
    for (const BreakCase& row : cases) {
        EXPECT_EQ(font->FindLineBreak(row.start, row.width, row.text, kSize), row.end)
            << "start " << row.start << ", width " << row.width << ", length "
            << std::char_traits<char16_t>::length(row.text);
    }
}

TEST_F(FontLoadingTest, MeasureWrappedHeight)
{
    const std::unique_ptr<Font> font = LoadKerned();
    const float spacing = 2.0f;
    struct HeightCase {
        const char16_t* text;
        float width;
        int lines;
    };
    const HeightCase cases[] = {
        {u"", 100.0f, 0},
        {u"AV", 100.0f, 1},
        {u"AV AV AV", 35.0f, 3},
        {u"AV\nAV", 100.0f, 2},
        {u"\nAV", 100.0f, 2},
        {u"AV\n\nAV", 100.0f, 3},
        {u"AVAVAV", 5.0f, 6},
        // Wrapping ends whatever the width: one character per line, blanks dropped at breaks.
        {u"AV AV AV", 0.0f, 6},
        {u"AV AV AV", -10.0f, 6},
    };
    for (const HeightCase& row : cases) {
        const float expected = row.lines == 0 ? 0.0f : kSize + (row.lines - 1) * (kSize + spacing);
        EXPECT_FLOAT_EQ(font->MeasureWrappedHeight(row.text, row.width, kSize, spacing), expected)
            << "width " << row.width << ", length " << std::char_traits<char16_t>::length(row.text);
    }
}

// Test that a font without image or file loads empty: it measures nothing and has no texture.
TEST_F(FontLoadingTest, MissingFilesGiveAnEmptyFont)
{
    WriteFont("NoCharacters", FontText("", ""), false);
    WriteFont("ImageOnly", "", true);
    RemoveFile("ImageOnly.fnt");
    for (const char* path : {"NoCharacters", "ImageOnly", "NoSuchFont"}) {
        const Font font(path);
        EXPECT_EQ(font.GetCharacters().GetCount(), 0u) << path;
        EXPECT_EQ(font.GetChar(u'A').GetCharCode(), 0) << path;
        EXPECT_FLOAT_EQ(font.MeasureLine(u"AV", kSize).X, 0.0f) << path;
        EXPECT_FLOAT_EQ(font.MeasureWrappedHeight(u"AV", 100.0f, kSize, 0.0f), kSize) << path;
    }
    EXPECT_EQ(Font("NoCharacters").GetTexture(), nullptr);
    EXPECT_NE(Font("ImageOnly").GetTexture(), nullptr);
}

// Test that damaged fonts are refused with a message; fonts that would divide by zero among them.
TEST_F(FontLoadingTest, BadFontsAreRefused)
{
    const std::string av = Glyph('A', 0, 0, 8, 16, 1, 1) + Glyph('V', 8, 0, 8, 16, 0, 0);
    struct BadFont {
        const char* name;
        std::string text;
        bool withImage;
        std::string error;
    };
    const BadFont cases[] = {
        {"BadPairCode", FontText(av, Pair('A', 'B', -1)), true, "Invalid character code: 66 (Common/Font:77)"},
        {"PairsFirst", FontText(av, Pair('A', 'V', -1), true), true, "Invalid character code: 86 (Common/Font:77)"},
        {"NoImage", FontText(av, ""), false, "Font has characters but no image: NoImage.fnt (Common/Font:58)"},
        {"FlatGlyph", FontText(av + Glyph('_', 16, 0, 8, 0, 0, 0), ""), true,
         "Character 95 of font FlatGlyph.fnt has a height of 0 (Common/Font:61)"},
        {"ExtraField", "\"Vell::Font\" {\n\tName \"x\"\n}\n", true,
         "Unknown field or collection: Name in Vell::Font (Common/Object:137)"},
    };
    for (const BadFont& row : cases) {
        WriteFont(row.name, row.text, row.withImage);
        EXPECT_EQ(ReadErrorOf([&] { Font font(row.name); }), row.error) << row.name;
    }
}

} // namespace
