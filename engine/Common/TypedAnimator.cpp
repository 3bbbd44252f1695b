/*
 * Registers the animator classes of the sixteen engine value types and defines the explicit
 * instantiations of the same sixteen specialisations. The header declares each of these extern, so
 * other files use the instances defined here.
 */
#include "TypedAnimator.h"

#include "PropertyEnums.h"
#include "RandomPair.h"

// The animator classes of the value types of the engine's animable properties, in the order
// they register.
VELL_REGISTER_CLASS(Vell::TypedAnimator<std::string>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::Color>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::Vector2>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<float>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<bool>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::BlendMode>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::MovieAction>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::EmitterShape>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::EmissionType>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::RandomPair>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<int>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<HorizontalAlignment>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<VerticalAlignment>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::AudioAction>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<unsigned int>)
VELL_REGISTER_CLASS(Vell::TypedAnimator<Vell::SoundGroupType>)

namespace Vell {

// Each extern declaration in the header has its match in this list. The registration list above is
// kept separately and in its own order, so a new type goes into both lists and the header.
template class TypedAnimator<float>;
template class TypedAnimator<int>;
template class TypedAnimator<unsigned int>;
template class TypedAnimator<bool>;
template class TypedAnimator<std::string>;
template class TypedAnimator<Color>;
template class TypedAnimator<Vector2>;
template class TypedAnimator<RandomPair>;
template class TypedAnimator<BlendMode>;
template class TypedAnimator<MovieAction>;
template class TypedAnimator<EmitterShape>;
template class TypedAnimator<EmissionType>;
template class TypedAnimator<AudioAction>;
template class TypedAnimator<SoundGroupType>;
template class TypedAnimator<HorizontalAlignment>;
template class TypedAnimator<VerticalAlignment>;

} // namespace Vell
