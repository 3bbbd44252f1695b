// Vell::ParticleEmitter: the graphic that makes, moves and draws particles.
//
// An emitter's children are its Vell::ParticleTemplate kinds of particle. The emitter decides
// where (Shape over its Size), when and how many (Number per second, or a fixed population
// with ImmortalParticles) and in which direction particles are born; each picks a template at
// random. Vell::ParticlesMagnet siblings pull the particles toward their rectangles. Particles
// live only in memory, oldest first, in the emitter's space (Parent linkage) or the root's
// (Root linkage).
//
// Random values come from the engine's random stream 0; a RandomPair property is sampled
// uniformly or normally as each field's comment says in the class's documentation.
//
// Bounds: files and animations give Number and TimeShift, so they are checked as they are set:
// a value that is not a number, infinite or beyond MaxParticles (Number) or MaxTimeShift
// (TimeShift) is refused with a panic (a read error while a file is read under a guard); an
// animated Number outside any guard is refused with the error logged instead (SetNumber). An
// emitter never holds more than MaxParticles particles at once; births beyond that are dropped.
//
// Frame animation of a particle runs from FirstFrame to LastFrame (or backwards when FirstFrame
// is larger), each frame shown for 1 / AnimationFPS seconds; a looping animation wraps to
// FirstFrame after LastFrame has had its full time.
#pragma once

#include "Graphic.h"
#include "Particle.h"
#include "PropertyEnums.h"
#include "RandomPair.h"

#include <vector>

namespace Vell {

class FrameTimer;
class ParticlesMagnet;
class ParticleTemplate;

class ParticleEmitter : public AnimableClass<ParticleEmitter, Graphic> {
public:
    // The most particles an emitter holds, and the largest Number it accepts.
    static constexpr int MaxParticles = 100000;
    // The most seconds an emitter simulates ahead at its first update.
    static constexpr float MaxTimeShift = 300.0f;
    // The most magnets one simulation step takes into account.
    static constexpr int MaxMagnets = 100;

    ParticleEmitter();
    // Deletes the particles and then the templates.
    ~ParticleEmitter() override;
    static void RegisterProperties();

    // ---- Actor's and Graphic's operations ----------------------------------------------------
    // Graphic's step, then the simulation: TimeShift seconds ahead (in 40 ms steps) at the
    // first update, the step's time after.
    void UpdateStep(int milliseconds) override;
    // Graphic's, except that the blend mode is always the emitter's own.
    RenderState& ComputeRenderState(RenderState& out, const RenderState& parent) override;
    // The particles, oldest first, each a textured rectangle about its position.
    void Render(const RenderState& state) override;
    // Nothing without particles; with a single template of a single frame, that texture.
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;

    // ---- Simulation --------------------------------------------------------------------------
    // One step: births, magnets, motion, deaths.
    void Simulate(int milliseconds);
    // A new particle, or false when no template can be found or EmissionType is 0.
    bool SpawnParticle(Particle& particle);
    // Drops the particles of a template that goes away.
    void ForgetTemplate(const ParticleTemplate& dying);

    const std::vector<Particle>& GetParticles() const { return m_particles; }
    float GetEmissionAccumulator() const { return m_accumulator; }
    bool IsWhiteAndScaled() const { return m_whiteAndScaled; }

    // Where the emitters read the frames counted in the last second, which slows emission
    // under 45 frames per second: the engine application's frame timer while the application
    // exists (it sets it); null counts as fast enough.
    static void SetFrameTimer(const FrameTimer* timer);

    // ---- Properties --------------------------------------------------------------------------
    EmitterShape GetShape() const { return m_shape; }
    void SetShape(EmitterShape shape) { m_shape = shape; }
    EmissionType GetEmissionType() const { return m_emissionType; }
    void SetEmissionType(EmissionType type) { m_emissionType = type; }
    ParticlesLinkage GetParticlesLinkage() const { return m_linkage; }
    void SetParticlesLinkage(ParticlesLinkage linkage) { m_linkage = linkage; }
    float GetNumber() const { return m_number; }
    // Refuses a value that is not finite or is above MaxParticles: with a panic under a read
    // guard; outside one (an animation's key as the timeline plays) with the error logged once for
    // the emitter, which keeps its Number.
    void SetNumber(float number);
    float GetTimeShift() const { return m_timeShift; }
    // Refuses with a panic a value that is not finite or is above MaxTimeShift.
    void SetTimeShift(float seconds);
    bool GetImmortalParticles() const { return m_immortal; }
    void SetImmortalParticles(bool immortal) { m_immortal = immortal; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    const RandomPair& GetLife() const { return m_life; }
    void SetLife(const RandomPair& value) { m_life = value; }
    const RandomPair& GetVelocity() const { return m_velocity; }
    void SetVelocity(const RandomPair& value) { m_velocity = value; }
    const RandomPair& GetZoom() const { return m_zoom; }
    void SetZoom(const RandomPair& value) { m_zoom = value; }
    const RandomPair& GetAspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(const RandomPair& value) { m_aspectRatio = value; }
    const RandomPair& GetSpin() const { return m_spin; }
    void SetSpin(const RandomPair& value) { m_spin = value; }
    const RandomPair& GetAngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(const RandomPair& value) { m_angularVelocity = value; }
    const RandomPair& GetOrientation() const { return m_orientation; }
    void SetOrientation(const RandomPair& value) { m_orientation = value; }
    bool GetAlongTrackOrientation() const { return m_alongTrackOrientation; }
    void SetAlongTrackOrientation(bool along) { m_alongTrackOrientation = along; }
    const RandomPair& GetDirection() const { return m_direction; }
    void SetDirection(const RandomPair& value) { m_direction = value; }
    const RandomPair& GetWindDirection() const { return m_windDirection; }
    void SetWindDirection(const RandomPair& value) { m_windDirection = value; }
    const RandomPair& GetWindAmount() const { return m_windAmount; }
    void SetWindAmount(const RandomPair& value) { m_windAmount = value; }
    const RandomPair& GetGravityDirection() const { return m_gravityDirection; }
    void SetGravityDirection(const RandomPair& value) { m_gravityDirection = value; }
    const RandomPair& GetGravityAmount() const { return m_gravityAmount; }
    void SetGravityAmount(const RandomPair& value) { m_gravityAmount = value; }
    const RandomPair& GetMagnetAmount() const { return m_magnetAmount; }
    void SetMagnetAmount(const RandomPair& value) { m_magnetAmount = value; }
    const RandomPair& GetRandMotionRadius() const { return m_randMotionRadius; }
    void SetRandMotionRadius(const RandomPair& value) { m_randMotionRadius = value; }
    const RandomPair& GetRandMotionRotation() const { return m_randMotionRotation; }
    void SetRandMotionRotation(const RandomPair& value) { m_randMotionRotation = value; }
    const RandomPair& GetRandMotionSpeed() const { return m_randMotionSpeed; }
    void SetRandMotionSpeed(const RandomPair& value) { m_randMotionSpeed = value; }
    float GetRandMotionAspectRatio() const { return m_randMotionAspectRatio; }
    void SetRandMotionAspectRatio(float ratio) { m_randMotionAspectRatio = ratio; }

protected:
    void SetWhiteAndScaled(bool on) { m_whiteAndScaled = on; }

private:
    // A magnet of one step: the matrices into its space and back, and its rectangle and pull.
    struct MagnetFrame {
        Matrix32 ToMagnet;
        Matrix32 FromMagnet;
        Vector2 Size;
        float Strength;
        float Attenuation;
    };

    int CollectMagnets(MagnetFrame* magnets);
    // A particle's update, in three parts: its life, frame, motion and multipliers; then each
    // magnet's pull; then its wander and its place.
    void MoveParticle(Particle& particle, float dt);
    void PlaceParticle(Particle& particle);
    static void ApplyMagnet(Particle& particle, const MagnetFrame& magnet, float dt);
    Vector2 NextRandomMotionPoint(float& angle) const;

    std::vector<Particle> m_particles;
    float m_accumulator = 0.0f;
    EmitterShape m_shape = EmitterShape::Point;
    EmissionType m_emissionType = EmissionType::Outer;
    ParticlesLinkage m_linkage = ParticlesLinkage::Parent;
    bool m_immortal = false;
    float m_number = 100.0f;
    // A refused Number was logged (outside a read guard): an animation sets it at every step.
    bool m_numberRefusalLogged = false;
    float m_speed = 1.0f;
    float m_timeShift = 0.0f;
    bool m_alongTrackOrientation = false;
    bool m_firstUpdate = true;
    RandomPair m_windDirection{0.0f, 0.0f};
    RandomPair m_windAmount{0.0f, 0.0f};
    RandomPair m_gravityDirection{90.0f, 0.0f};
    RandomPair m_gravityAmount{0.0f, 0.0f};
    RandomPair m_orientation{0.0f, 360.0f};
    RandomPair m_direction{0.0f, 360.0f};
    RandomPair m_life{1.0f, 0.0f};
    RandomPair m_zoom{1.0f, 0.0f};
    RandomPair m_aspectRatio{1.0f, 0.0f};
    RandomPair m_velocity{100.0f, 0.0f};
    RandomPair m_spin{0.0f, 0.0f};
    RandomPair m_magnetAmount{0.0f, 0.0f};
    RandomPair m_angularVelocity{0.0f, 0.0f};
    RandomPair m_randMotionRadius{20.0f, 0.0f};
    RandomPair m_randMotionSpeed{0.0f, 0.0f};
    RandomPair m_randMotionRotation{0.0f, 360.0f};
    float m_randMotionAspectRatio = 1.0f;
    bool m_whiteAndScaled = false;
};

} // namespace Vell
