/*
 * Registers FontCharPair and the three properties each kerning pair of a ".fnt" file stores: both
 * codes and the delta.
 */
#include "FontCharPair.h"

VELL_REGISTER_CLASS(Vell::FontCharPair)

namespace Vell {

void FontCharPair::RegisterProperties()
{
    AddProperty("CharCodeL", &FontCharPair::GetCharCodeL, &FontCharPair::SetCharCodeL);
    AddProperty("CharCodeR", &FontCharPair::GetCharCodeR, &FontCharPair::SetCharCodeR);
    AddProperty("Delta", &FontCharPair::GetDelta, &FontCharPair::SetDelta);
}

} // namespace Vell
