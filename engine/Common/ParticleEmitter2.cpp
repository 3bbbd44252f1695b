/*
 * Registers ParticleEmitter2 with class metadata only, and its constructor turns on the
 * white-and-scaled mode.
 */
#include "ParticleEmitter2.h"

VELL_REGISTER_CLASS(Vell::ParticleEmitter2)

namespace Vell {

void ParticleEmitter2::RegisterProperties()
{
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$' }");
}

ParticleEmitter2::ParticleEmitter2()
{
    SetWhiteAndScaled(true);
}

ParticleEmitter2::~ParticleEmitter2() = default;

} // namespace Vell
