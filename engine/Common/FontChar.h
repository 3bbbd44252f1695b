// Vell::FontChar: one glyph of a bitmap font, as a ".fnt" file lists it under "Characters".
//
// The registered fields are in texture pixels as written in the file. When the glyph is inserted
// into its font (Vell::Font), they are converted once and for all:
// - TexPosition and TexSize become texture coordinates of the font's image;
// - ACWidths (the space before and after the image) are divided by the image height h;
// - the glyph size becomes (w / h, 1) and the inverse height 1 / h.
// From then on a glyph is 1 unit high and drawing at size S multiplies every metric by S.
#pragma once

#include "Object.h"
#include "Vector2.h"

namespace Vell {

class FontChar : public RTTIClass<FontChar, Object> {
public:
    // Code 0, index -1, every vector (0, 0): the default glyph of a font is one such.
    FontChar();

    static void RegisterProperties();

    char16_t GetCharCode() const { return m_charCode; }
    void SetCharCode(char16_t code) { m_charCode = code; }
    const Vector2& GetTexPosition() const { return m_texPosition; }
    void SetTexPosition(const Vector2& position) { m_texPosition = position; }
    const Vector2& GetTexSize() const { return m_texSize; }
    void SetTexSize(const Vector2& size) { m_texSize = size; }
    const Vector2& GetACWidths() const { return m_acWidths; }
    void SetACWidths(const Vector2& widths) { m_acWidths = widths; }

    // The position in the owning font's Characters; -1 until inserted.
    int GetIndex() const { return m_index; }
    // (B width, height) in font units once inserted.
    const Vector2& GetGlyphSize() const { return m_glyphSize; }
    float GetInverseHeight() const { return m_inverseHeight; }

    // The widths in font units, once inserted: A before the image, B of the image, C after it.
    float GetAWidth() const { return m_acWidths.X; }
    float GetBWidth() const { return m_glyphSize.X; }
    float GetCWidth() const { return m_acWidths.Y; }
    // A + B + C.
    float GetAdvance() const { return m_acWidths.X + m_glyphSize.X + m_acWidths.Y; }

private:
    // The font converts its glyphs from pixels as they arrive.
    friend class Font;

    char16_t m_charCode;
    int m_index;
    Vector2 m_texPosition;
    Vector2 m_texSize;
    Vector2 m_acWidths;
    Vector2 m_glyphSize;
    float m_inverseHeight;
};

} // namespace Vell
