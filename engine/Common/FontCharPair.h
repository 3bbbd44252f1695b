// Vell::FontCharPair: one kerning pair of a bitmap font, as a ".fnt" file lists it under "Pairs".
//
// Delta is the extra advance between the left and the right character (negative moves the right
// one closer): pixels in the file, font units once the pair is inserted into its font, which
// divides it by the height of the right character's glyph.
#pragma once

#include "Object.h"

namespace Vell {

class FontCharPair : public RTTIClass<FontCharPair, Object> {
public:
    // Codes 0, delta 0.
    FontCharPair() = default;

    static void RegisterProperties();

    char16_t GetCharCodeL() const { return m_charCodeL; }
    void SetCharCodeL(char16_t code) { m_charCodeL = code; }
    char16_t GetCharCodeR() const { return m_charCodeR; }
    void SetCharCodeR(char16_t code) { m_charCodeR = code; }
    float GetDelta() const { return m_delta; }
    void SetDelta(float delta) { m_delta = delta; }

private:
    char16_t m_charCodeL = 0;
    char16_t m_charCodeR = 0;
    float m_delta = 0.0f;
};

} // namespace Vell
