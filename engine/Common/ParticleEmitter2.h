// Vell::ParticleEmitter2: the emitter variant whose particles, with Parent linkage, spawn white
// (not in the emitter's colour) and, with Root linkage, are scaled with the emitter's world
// transform: velocity, zoom, wind and gravity amounts are multiplied by the square root of its
// area scale.
#pragma once

#include "ParticleEmitter.h"

namespace Vell {

class ParticleEmitter2 : public RTTIClass<ParticleEmitter2, ParticleEmitter> {
public:
    ParticleEmitter2();
    ~ParticleEmitter2() override;
    static void RegisterProperties();
};

} // namespace Vell
