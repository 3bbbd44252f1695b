// Vell::Font: a bitmap font. One texture holds the glyph images; Characters describes every
// glyph (where it lies in the texture, how wide it is) and Pairs the optional kerning pairs.
//
// A ".fnt" file is a text archive of one "Vell::Font" object with the collections Characters
// and then Pairs; the image lies beside it under the same name (".dds", ".pvr" or ".png").
// Characters must come first: every pair is converted against the glyph of its right character
// while it is read. Glyphs are converted to font units as they are inserted (FontChar.h), which
// needs the texture's size: a font with characters must have an image.
//
// Fonts are registered as an abstract class: they are constructed here, from a path or from two
// streams, never by class name. A font is immutable once built. Character codes are 16-bit.
//
// Measuring and wrapping work in font units times the size S, the line height.
#pragma once

#include "Collection.h"
#include "FontChar.h"
#include "FontCharPair.h"
#include "Object.h"
#include "TextFont.h"
#include "Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vell {

class PlainTexture;
class Stream;
class Texture;

// Owned by its font; every inserted glyph is converted to font units (Font::OnCharInserted).
class FontCharCollection : public Collection<FontCharCollection, FontChar> {
public:
    using Collection::Collection;
    static void OnInsert(Base& collection, std::uint32_t index);
};

// Owned by its font; every inserted pair is converted to font units (Font::OnPairInserted).
class FontCharPairCollection : public Collection<FontCharPairCollection, FontCharPair> {
public:
    using Collection::Collection;
    static void OnInsert(Base& collection, std::uint32_t index);
};

class Font : public AbstractRTTIClass<Font, Object>, public TextFont {
public:
    // The font file path + ".fnt" and its image, path without extension. Either may be missing:
    // without an image the texture stays null, without a file the font has no glyphs.
    explicit Font(const std::string& path);
    // The font text (a text archive with an empty source name) and a PNG image, loaded with
    // mip maps: the built-in font.
    Font(Stream& text, Stream& image);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static void RegisterProperties();

    // The glyph of the code, or the default glyph (code 0, every metric 0).
    const FontChar& GetChar(char16_t code) const;
    // The delta of the pair in font units; 0 when there is none or the left code has no glyph.
    float GetKerning(char16_t left, char16_t right) const override;
    // (A + B + C) x size of the code's glyph, without kerning.
    float GetAdvance(char16_t code, float size) const;
    // Width and height of the text as one line: line feeds are not special.
    void MeasureText(Vector2& out, const std::u16string& text, float size) const;
    // Where the line that starts at start must end to fit the width: before the last blank or at
    // the first line feed that fits, else before the character that overflowed. Every line
    // takes at least one character, whatever the width, so wrapping always ends.
    int FindLineBreak(int start, float width, const std::u16string& text, float size) const override;
    // size for the first line, size + spacing for each further one; 0 for an empty text.
    float MeasureWrappedHeight(const std::u16string& text, float width, float size, float spacing) const override;

    // TextFont, for the renderer's text drawing.
    GlyphMetrics GetGlyph(char16_t code) const override;
    Texture* GetTexture() const override;
    Vector2 MeasureLine(const std::u16string& text, float size) const override;

    const FontCharCollection& GetCharacters() const { return m_characters; }
    const FontCharPairCollection& GetPairs() const { return m_pairs; }
    // The path the font was loaded from (without ".fnt"); empty for the built-in font.
    const std::string& GetPath() const { return m_path; }

private:
    friend class FontCharCollection;
    friend class FontCharPairCollection;

    struct KerningEntry {
        char16_t right;
        float delta;
    };
    struct GlyphPage {
        FontChar* glyphs[256] = {};
    };

    void OnCharInserted(FontChar& glyph, std::uint32_t index);
    void OnPairInserted(FontCharPair& pair);
    // The glyph table and the kerning lists, from the collections as read.
    void BuildTables();

    FontCharPairCollection m_pairs;
    FontCharCollection m_characters;
    std::unique_ptr<PlainTexture> m_texture;
    // Code c lives at page c / 256, entry c % 256; a page exists only when it holds a glyph.
    std::unique_ptr<GlyphPage> m_glyphPages[256];
    // One list per glyph, by index, each ended by an entry with code 0.
    std::vector<std::vector<KerningEntry>> m_kerning;
    FontChar m_defaultGlyph;
    std::string m_path;
};

} // namespace Vell
