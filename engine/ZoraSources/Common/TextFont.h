// Vell::TextFont: what the renderer's text drawing asks of a font. Vell::Font implements it;
// the renderer knows fonts only through it.
//
// Metrics are in font units: a glyph is 1 unit high and drawing at size S multiplies by S, so S
// is the line height.
#pragma once

#include "Vector2.h"

#include <string>

namespace Vell {

class Texture;

// One glyph as it is drawn: the pen moves by A, the image spans B, then the pen moves by B and C.
struct GlyphMetrics {
    char16_t CharCode; // 0 for the font's default glyph (a character the font lacks)
    float AWidth;
    float BWidth;
    float CWidth;
    float Height;
    Vector2 TexPosition; // texture coordinates of the image's top-left corner
    Vector2 TexSize;     // the image's size in texture coordinates
};

class TextFont {
public:
    // The glyph of the code, or the default glyph (all metrics 0) when the font has none.
    virtual GlyphMetrics GetGlyph(char16_t code) const = 0;
    // The extra advance between the two codes; 0 when there is no pair.
    virtual float GetKerning(char16_t left, char16_t right) const = 0;
    // The glyph images, or null: such a font still advances the pen but draws nothing.
    virtual Texture* GetTexture() const = 0;
    // Width and height of the text as one line at the size (line feeds are not special).
    virtual Vector2 MeasureLine(const std::u16string& text, float size) const = 0;
    // Where a line starting at start must end to fit the width; at least one character.
    virtual int FindLineBreak(int start, float width, const std::u16string& text, float size) const = 0;
    // The height of the text wrapped to the width: size for the first line, size + spacing for
    // each further one; 0 for an empty text.
    virtual float MeasureWrappedHeight(const std::u16string& text, float width, float size,
                                       float spacing) const = 0;

protected:
    ~TextFont() = default;
};

// The start of the line after a break at index: one line feed at index and the blanks after it
// are skipped. 0 when no text is left.
int FindNextLineStart(int index, const std::u16string& text);

} // namespace Vell
