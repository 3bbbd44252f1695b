/*
 * Registers FontChar with the class system and archives only the four fields a ".fnt" file holds
 * per glyph; the index, glyph size and inverse height start at -1 or zero and are not registered.
 */
#include "FontChar.h"

VELL_REGISTER_CLASS(Vell::FontChar)

namespace Vell {

FontChar::FontChar()
    : m_charCode(0),
      m_index(-1),
      m_texPosition(0.0f, 0.0f),
      m_texSize(0.0f, 0.0f),
      m_acWidths(0.0f, 0.0f),
      m_glyphSize(0.0f, 0.0f),
      m_inverseHeight(0.0f)
{
}

void FontChar::RegisterProperties()
{
    AddProperty("CharCode", &FontChar::GetCharCode, &FontChar::SetCharCode);
    AddProperty("TexPosition", &FontChar::GetTexPosition, &FontChar::SetTexPosition);
    AddProperty("TexSize", &FontChar::GetTexSize, &FontChar::SetTexSize);
    AddProperty("ACWidths", &FontChar::GetACWidths, &FontChar::SetACWidths);
}

} // namespace Vell
