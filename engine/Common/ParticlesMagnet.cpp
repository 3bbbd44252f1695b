/*
 * Registers the magnet's Strength and Attenuation as animable properties, with editor metadata
 * giving both a 0.01 step; construction and destruction do nothing beyond the defaults.
 */
#include "ParticlesMagnet.h"

VELL_REGISTER_CLASS(Vell::ParticlesMagnet)

namespace Vell {

void ParticlesMagnet::RegisterProperties()
{
    AddAnimableProperty("Attenuation", &ParticlesMagnet::GetAttenuation, &ParticlesMagnet::SetAttenuation);
    AddAnimableProperty("Strength", &ParticlesMagnet::GetStrength, &ParticlesMagnet::SetStrength);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::FloatProperty { Name 'Strength' Step 0.01 } "
                "Metadata::FloatProperty { Name 'Attenuation' Step 0.01 } ] }");
}

ParticlesMagnet::ParticlesMagnet() = default;

ParticlesMagnet::~ParticlesMagnet() = default;

} // namespace Vell
