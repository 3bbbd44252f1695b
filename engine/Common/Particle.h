// Vell::Particle: one live particle of an emitter, advanced by the emitter's simulation and
// drawn by its render. Angles are in degrees, times in seconds.
#pragma once

#include "Color.h"
#include "Vector2.h"

namespace Vell {

class ParticleTemplate;

struct Particle {
    ParticleTemplate* Template;
    Vector2 Position;     // where it is drawn: the base position plus the wander offset
    Vector2 BasePosition; // moved by the motion and the magnets
    float TrackAngle;
    float Direction;
    float Velocity;
    float AngularVelocity;
    float WindDirection;
    float WindAmount;
    float GravityDirection;
    float GravityAmount;
    float GravitySpeed;
    float GravityOffset;
    float MagnetAmount;
    float MagnetAmountNow;
    float BaseZoom;
    float ZoomNow;
    float BaseAspect;
    float AspectNow;
    float Orientation;
    float Spin;
    float Age;
    float Life;
    Color SpawnColour;
    Color ColourNow;
    float WanderSpeed;
    Vector2 Wander[4]; // P0..P3: the wander offset runs between P1 and P2
    float WanderAngle;
    float WanderPhase;
    float WanderStep; // the phase the step in progress adds
    float ImageFrame; // 1-based; 0 before the first update
    // The unit vector of Direction, kept while the direction does not change.
    Vector2 Heading;
    float HeadingAngle;
};

} // namespace Vell
