/*
 * Advances and draws a vector of particles, kept oldest first. UpdateStep drives Simulate: once
 * with TimeShift caught up in 40 ms steps, then once per update. Simulate adds fractional births
 * to an accumulator, builds each newborn with SpawnParticle (emitter properties sampled, a random
 * child template picked), then runs MoveParticle over all particles, ApplyMagnet once per
 * collected magnet, and PlaceParticle, compacting away dead ones in the same pass. MoveParticle
 * must run before PlaceParticle, which consumes the WanderStep it leaves. Render and
 * CollectDrawables only read the particles' resulting Position, ImageFrame, zoom, aspect and
 * colour; every emitter shares one file-wide frame-timer pointer.
 */
#include "ParticleEmitter.h"

#include "BlendMode.h"
#include "Diagnostics.h"
#include "DrawCollector.h"
#include "FrameTimer.h"
#include "ManagedTexture.h"
#include "MathUtils.h"
#include "ParticleTemplate.h"
#include "ParticlesMagnet.h"
#include "PlatformRenderer.h"
#include "Random.h"
#include "ReadGuard.h"
#include "Strings.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <cmath>

VELL_REGISTER_CLASS(Vell::ParticleEmitter)

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/ParticleEmitter";
// Passed with kSourceFile to Panic as the reported location of a refused Number; kTimeShiftLine
// does the same for TimeShift.
constexpr int kNumberLine = 120;
constexpr int kTimeShiftLine = 128;

// Pi over 180 as a float; the next constant is its inverse.
constexpr float kDegreesToRadians = 0.017453292519943295f;
constexpr float kRadiansToDegrees = 57.29577951308232f;
// The first update simulates TimeShift in steps of this many milliseconds.
constexpr int kTimeShiftStep = 40;
// Emission under this many frames per second (counted in the last whole second) is slowed.
constexpr unsigned kSlowFrameRate = 44;
// Births at a slow frame rate are multiplied by this: Number 100 over a 20 ms step owes 2 births,
// slowed to about 0.8.
constexpr float kSlowEmission = 0.39999998f;
// Lives are at least this long (seconds).
constexpr float kShortestLife = 0.1f;
// Keeps AspectNow positive, so the division by it in Render's scale never meets zero or a sign
// flip.
constexpr float kSmallestAspect = 0.001f;
// Attenuations at or below this pull with the magnet's full strength.
constexpr float kLeastAttenuation = 0.0001f;
// A move of at least this much on an axis turns a particle along its track.
constexpr float kLeastTrackMove = 0.001f;
// Spawning tries this many random children for a template.
constexpr int kTemplateTries = 10;

// Set only through SetFrameTimer and read by every emitter; while it is null, IsSlowFrameRate is
// false.
const FrameTimer* g_frameTimer = nullptr;

// (cos, sin) of an angle in degrees, with the engine's fast refined trigonometry.
Vector2 UnitVector(float degrees)
{
    float sine;
    float cosine;
    SinCos(degrees * kDegreesToRadians, sine, cosine, true);
    return Vector2(cosine, sine);
}

bool IsInvertible(const Matrix32& m)
{
    // Only the 2x2 basis decides invertibility; the translation plays no part. A zero, infinite or
    // NaN determinant counts as singular.
    const float determinant = m.XBasis.X * m.YBasis.Y - m.XBasis.Y * m.YBasis.X;
    return determinant != 0.0f && std::isfinite(determinant);
}

bool IsSlowFrameRate()
{
    // With 44 the rate is slow up to and including 44 frames per second.
    return g_frameTimer && static_cast<unsigned>(g_frameTimer->GetFramesPerSecond()) <= kSlowFrameRate;
}

// The next image frame of a particle: forward from first to last, or backward when first is the
// larger; a looping animation gives each frame the same time, the last one included.
float AdvanceImageFrame(float frame, const ParticleTemplateState& state, float dt)
{
    const float first = static_cast<float>(state.FirstFrame);
    const float last = static_cast<float>(state.LastFrame);
    // A negative AnimationFPS counts as 0, so the frame stays where it is rather than running the
    // wrong way.
    const float step = std::max(state.AnimationFPS, 0.0f) * dt;
    // A frame of 0 marks a particle not yet updated, so it starts on first.
    if (frame == 0.0f)
        frame = first;
    // A one-frame animation always shows that frame, whatever the step.
    if (state.FirstFrame == state.LastFrame)
        return first;
    if (state.FirstFrame < state.LastFrame) {
        frame += step;
        if (state.LoopedAnimation) {
            // Frame last keeps its full unit of time: with first 1, last 4, frame 4.9 plus a step
            // of 0.3 gives 5.2, which wraps to 1 + fmod(4.2, 4) = 1.2.
            if (frame >= last + 1.0f)
                frame = first + std::fmod(frame - first, last + 1.0f - first);
        } else {
            frame = std::min(frame, last);
        }
        // The result is never below first.
        return std::max(first, frame);
    }
    frame -= step;
    if (state.LoopedAnimation) {
        // With first 4 and last 1, frame 0.7 wraps to 5 - fmod(4.3, 4) = 4.7, and the final min
        // returns 4.
        if (frame < last)
            frame = first + 1.0f - std::fmod(first + 1.0f - frame, first + 1.0f - last);
    } else {
        frame = std::max(frame, last);
    }
    return std::min(first, frame);
}

} // namespace

void ParticleEmitter::RegisterProperties()
{
    AddAnimableProperty("Shape", &ParticleEmitter::GetShape, &ParticleEmitter::SetShape);
    AddAnimableProperty("EmissionType", &ParticleEmitter::GetEmissionType, &ParticleEmitter::SetEmissionType);
    AddProperty("ParticlesLinkage", &ParticleEmitter::GetParticlesLinkage, &ParticleEmitter::SetParticlesLinkage);
    AddAnimableProperty("Number", &ParticleEmitter::GetNumber, &ParticleEmitter::SetNumber);
    AddProperty("TimeShift", &ParticleEmitter::GetTimeShift, &ParticleEmitter::SetTimeShift);
    // InitialPhase and ParticlesLimit are other names, used only when loading, for TimeShift and
    // Number; they go through the same setters and so meet the same bounds.
    AddProperty("InitialPhase", &ParticleEmitter::GetTimeShift, &ParticleEmitter::SetTimeShift, PropertyInfo::LoadOnly);
    AddProperty("ImmortalParticles", &ParticleEmitter::GetImmortalParticles, &ParticleEmitter::SetImmortalParticles);
    AddProperty("ParticlesLimit", &ParticleEmitter::GetNumber, &ParticleEmitter::SetNumber, PropertyInfo::LoadOnly);
    AddAnimableProperty("Speed", &ParticleEmitter::GetSpeed, &ParticleEmitter::SetSpeed);
    AddAnimableProperty("Life", &ParticleEmitter::GetLife, &ParticleEmitter::SetLife);
    AddAnimableProperty("Velocity", &ParticleEmitter::GetVelocity, &ParticleEmitter::SetVelocity);
    AddAnimableProperty("Zoom", &ParticleEmitter::GetZoom, &ParticleEmitter::SetZoom);
    AddAnimableProperty("AspectRatio", &ParticleEmitter::GetAspectRatio, &ParticleEmitter::SetAspectRatio);
    AddAnimableProperty("Spin", &ParticleEmitter::GetSpin, &ParticleEmitter::SetSpin);
    AddAnimableProperty("AngularVelocity", &ParticleEmitter::GetAngularVelocity, &ParticleEmitter::SetAngularVelocity);
    AddAnimableProperty("Orientation", &ParticleEmitter::GetOrientation, &ParticleEmitter::SetOrientation);
    AddAnimableProperty("AlongTrackOrientation", &ParticleEmitter::GetAlongTrackOrientation,
                        &ParticleEmitter::SetAlongTrackOrientation);
    AddAnimableProperty("Direction", &ParticleEmitter::GetDirection, &ParticleEmitter::SetDirection);
    AddAnimableProperty("WindDirection", &ParticleEmitter::GetWindDirection, &ParticleEmitter::SetWindDirection);
    AddAnimableProperty("WindAmount", &ParticleEmitter::GetWindAmount, &ParticleEmitter::SetWindAmount);
    AddAnimableProperty("GravityDirection", &ParticleEmitter::GetGravityDirection,
                        &ParticleEmitter::SetGravityDirection);
    AddAnimableProperty("GravityAmount", &ParticleEmitter::GetGravityAmount, &ParticleEmitter::SetGravityAmount);
    AddAnimableProperty("MagnetAmount", &ParticleEmitter::GetMagnetAmount, &ParticleEmitter::SetMagnetAmount);
    AddAnimableProperty("RandMotionRadius", &ParticleEmitter::GetRandMotionRadius,
                        &ParticleEmitter::SetRandMotionRadius);
    AddAnimableProperty("RandMotionRotation", &ParticleEmitter::GetRandMotionRotation,
                        &ParticleEmitter::SetRandMotionRotation);
    AddAnimableProperty("RandMotionSpeed", &ParticleEmitter::GetRandMotionSpeed, &ParticleEmitter::SetRandMotionSpeed);
    AddAnimableProperty("RandMotionAspectRatio", &ParticleEmitter::GetRandMotionAspectRatio,
                        &ParticleEmitter::SetRandMotionAspectRatio);
    // Editor metadata; the two EmissionType bits named here are the ones SpawnParticle's switch
    // reads with & 3.
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::EnumProperty { Name 'Shape' Values 'Point,Line,Ellipse,Area' } "
                "Metadata::BoolProperty { Name 'ImmortalParticles' } "
                "Metadata::EnumProperty { Name 'ParticlesLinkage' Values 'Root,Parent' } "
                "Metadata::FloatProperty { Name 'Number' } "
                "Metadata::FloatProperty { Name 'TimeShift' } "
                "Metadata::FloatProperty { Name 'Speed' Step 0.1 } "
                "Metadata::BoolProperty { Name 'AlongTrackOrientation' } "
                "Metadata::BitMaskProperty { Name 'EmissionType' BitNames 'Inner,Outer' } "
                "Metadata::RandomPairProperty { Name 'Direction' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'Orientation' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'WindDirection' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'WindAmount' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'GravityDirection' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'GravityAmount' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'MagnetAmount' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'Life' Step [ 0.1 0.1 ] } "
                "Metadata::RandomPairProperty { Name 'Zoom' Step [ 0.01 0.01 ] } "
                "Metadata::RandomPairProperty { Name 'AspectRatio' Step [ 0.01 0.01 ] } "
                "Metadata::RandomPairProperty { Name 'Velocity' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'Spin' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'AngularVelocity' Step [ 1 1 ] } "
                "Metadata::RandomPairProperty { Name 'RandMotionRadius' Step [ 0.1 0.1 ] } "
                "Metadata::RandomPairProperty { Name 'RandMotionSpeed' Step [ 0.1 0.1 ] } "
                "Metadata::RandomPairProperty { Name 'RandMotionRotation' Step [ 1 1 ] } "
                "Metadata::FloatProperty { Name 'RandMotionAspectRatio' Step 0.1 } ] }");
}

ParticleEmitter::ParticleEmitter()
{
    // The emitter holds children: SpawnParticle picks its templates from GetChildren().
    SetContainer(true);
}

ParticleEmitter::~ParticleEmitter()
{
    // The particles go first, so when each template reports its removal, ForgetTemplate has
    // nothing left to scan.
    m_particles.clear();
    // The templates go while the emitter is whole: each tells it that it goes.
    GetChildren().Resize(0);
}

void ParticleEmitter::SetFrameTimer(const FrameTimer* timer)
{
    g_frameTimer = timer;
}

void ParticleEmitter::SetNumber(float number)
{
    // Any finite value up to MaxParticles passes, negatives included.
    if (std::isfinite(number) && number <= static_cast<float>(MaxParticles)) {
        m_number = number;
        return;
    }
    const std::string refusal = Sprintf("Number %g is out of range: an emitter has at most %d particles",
                                        static_cast<double>(number), MaxParticles);
    // Number is animable: a scene file's key beyond the bound reads without complaint and is set
    // only as the timeline plays, from the level view's timer or the game's frame, outside any
    // read guard, where the panic would end the program with every open level. There the value is
    // refused with the error logged, once for the emitter, and the emitter keeps its Number.
    if (ReadGuard::IsActive())
        Panic(kSourceFile, kNumberLine, refusal);
    // Nothing in this class clears the flag, even after a later value is accepted, so each emitter
    // logs at most one refusal.
    if (!m_numberRefusalLogged)
        LogError("The particle emitter \"" + GetName() + "\" (in \"" + GetBasePath() + "\") keeps its Number: " +
                 refusal + "\n");
    m_numberRefusalLogged = true;
}

void ParticleEmitter::SetTimeShift(float seconds)
{
    // Negative values pass; UpdateStep then treats them like 0, since the larger of the step's
    // time and a negative product wins.
    if (!std::isfinite(seconds) || seconds > MaxTimeShift)
        Panic(kSourceFile, kTimeShiftLine,
              Sprintf("TimeShift %g is out of range: an emitter simulates at most %g seconds ahead",
                      static_cast<double>(seconds), static_cast<double>(MaxTimeShift)));
    m_timeShift = seconds;
}

void ParticleEmitter::ForgetTemplate(const ParticleTemplate& dying)
{
    // Erase-remove keeps the surviving particles in their order, oldest first.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [&](const Particle& particle) { return particle.Template == &dying; }),
                      m_particles.end());
}

RenderState& ParticleEmitter::ComputeRenderState(RenderState& out, const RenderState& parent)
{
    Graphic::ComputeRenderState(out, parent);
    // The emitter's own blend mode replaces whatever Graphic took from the parent.
    out.Blend = static_cast<std::int32_t>(GetBlendMode());
    return out;
}

void ParticleEmitter::UpdateStep(int milliseconds)
{
    Graphic::UpdateStep(milliseconds);
    if (!m_firstUpdate) {
        Simulate(milliseconds);
        return;
    }
    m_firstUpdate = false;
    // TimeShift is bounded as it is set, so the product fits an int.
    const int total = std::max(milliseconds, static_cast<int>(m_timeShift * 1000.0f));
    for (int step = 0; step < total / kTimeShiftStep; ++step)
        Simulate(kTimeShiftStep);
    if (total % kTimeShiftStep >= 1)
        Simulate(total % kTimeShiftStep);
}

void ParticleEmitter::Simulate(int milliseconds)
{
    // In the editor a hidden emitter does nothing at all: no births, ageing or motion.
    if (GetEditorMode() != 0 && HasAttribute(HiddenWhileEditing))
        return;
    // Speed scales the simulated time, so it speeds births, motion, ageing and animation alike.
    const float dt = m_speed * static_cast<float>(milliseconds) * 0.001f;

    if (!m_immortal) {
        // Number 100, Speed 1, 16 ms owes 1.6 births; the 0.6 stays in the accumulator for the
        // next step.
        float births = m_number * dt;
        if (IsSlowFrameRate())
            births *= kSlowEmission;
        m_accumulator += births;
    } else {
        if (m_timeShift > 0.0f)
            m_accumulator += static_cast<float>(milliseconds) * 0.001f / m_timeShift * m_number;
        else
            m_accumulator = m_number;
        // Caps the births so the population never rises above Number.
        m_accumulator = std::min(m_accumulator, m_number - static_cast<float>(m_particles.size()));
        if (static_cast<float>(m_particles.size()) > m_number) {
            const std::size_t keep = m_number > 0.0f ? static_cast<std::size_t>(std::floor(m_number)) : 0;
            // A lowered Number drops the oldest particles from the front: going from 80 particles
            // to Number 50.5 keeps the newest 50 and erases 30.
            m_particles.erase(m_particles.begin(), m_particles.end() - static_cast<std::ptrdiff_t>(keep));
        }
    }
    // No more can be born in one step than an emitter holds; a speed or count that is not a
    // number owes nothing.
    if (!(m_accumulator < static_cast<float>(MaxParticles)))
        m_accumulator = std::isnan(m_accumulator) ? 0.0f : static_cast<float>(MaxParticles);

    // A failed spawn still uses up its birth, so with no usable template, or EmissionType 0, the
    // debt drains instead of growing each step.
    while (m_accumulator >= 1.0f) {
        if (m_particles.size() >= static_cast<std::size_t>(MaxParticles)) {
            // At capacity the whole births owed are dropped and only the fraction is kept.
            m_accumulator -= std::floor(m_accumulator);
            break;
        }
        Particle particle;
        if (SpawnParticle(particle)) {
            // A zero step gives the newborn its template multipliers, first image frame and
            // position; it is appended before the passes below, so it also moves by this step's
            // full dt.
            MoveParticle(particle, 0.0f);
            PlaceParticle(particle);
            m_particles.push_back(particle);
        }
        m_accumulator -= 1.0f;
    }

    MagnetFrame magnets[MaxMagnets];
    // Magnets are siblings, so an emitter without a parent has none.
    const int magnetCount = GetParent() ? CollectMagnets(magnets) : 0;
    // The update of each particle in three passes over all of them (its motion, each magnet's
    // pull, its wander): each particle still takes the steps in order, and the short loops let
    // the processor work on several particles at once.
    for (Particle& particle : m_particles)
        MoveParticle(particle, dt);
    for (int m = 0; m < magnetCount; ++m)
        for (Particle& particle : m_particles)
            ApplyMagnet(particle, magnets[m], dt);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle& particle = m_particles[i];
        // Dead particles are placed too, before the age test drops them.
        PlaceParticle(particle);
        // Immortal particles never die here because MoveParticle wraps their Age; a mortal
        // particle with Age exactly equal to Life lives for one more step.
        if (!m_immortal && particle.Age > particle.Life)
            continue;
        // In-place compaction: survivors slide forward in order and the tail is cut off at the
        // end.
        if (kept != i)
            m_particles[kept] = particle;
        ++kept;
    }
    m_particles.resize(kept);
}

Vector2 ParticleEmitter::NextRandomMotionPoint(float& angle) const
{
    // The angle builds up from call to call, so successive wander points turn around the
    // particle's base.
    angle += m_randMotionRotation.GetUniform();
    // A zero variation falls back to the median, so the default radius pair of 20 and 0 still
    // spreads normally by 20.
    const float variation =
        m_randMotionRadius.Variation != 0.0f ? m_randMotionRadius.Variation : m_randMotionRadius.Median;
    // fabs keeps the radius non-negative, so a negative sample stays on the chosen angle rather
    // than flipping to the opposite side.
    const float radius = std::fabs(RandomPair(m_randMotionRadius.Median, variation).GetNormal());
    const Vector2 unit = UnitVector(angle);
    Vector2 point = unit * radius;
    if (m_randMotionAspectRatio > 0.0f && m_randMotionAspectRatio != 1.0f)
        point = Vector2(point.X * m_randMotionAspectRatio, unit.Y * radius / m_randMotionAspectRatio);
    return point;
}

bool ParticleEmitter::SpawnParticle(Particle& particle)
{
    const ActorCollection& children = GetChildren();
    if (children.GetCount() == 0)
        return false;

    Matrix32 frame = Matrix32::Identity();
    Color spawnColour = m_whiteAndScaled ? Color::White() : GetColor();
    float k = 1.0f;
    // Under Root linkage particles live in world space: the spawn frame is the world transform and
    // the colour is the world tint already applied.
    if (m_linkage == ParticlesLinkage::Root) {
        RenderState world;
        GetRenderState(world);
        frame = world.Transform;
        spawnColour = world.Tint;
        if (m_whiteAndScaled)
            k = std::sqrt(std::fabs(frame.XBasis.X * frame.YBasis.Y - frame.XBasis.Y * frame.YBasis.X));
    }

    particle.Velocity = m_velocity.GetNormal() * k;
    particle.BaseZoom = m_zoom.GetNormal() * k;
    particle.ZoomNow = particle.BaseZoom;
    const RandomPair spread(0.0f, m_aspectRatio.Variation > 0.0f ? m_aspectRatio.Variation : 0.0f);
    const float g = spread.GetNormal();
    const float h = spread.GetNormal();
    // The ratio of two half-normal draws around 1 spreads the aspect both ways: |g| = 0.5 and h =
    // 0 give 1.5 times the median, g = 0 and |h| = 0.5 give the median divided by 1.5.
    particle.BaseAspect = (std::fabs(g) + 1.0f) * m_aspectRatio.Median / (std::fabs(h) + 1.0f);
    particle.AspectNow = std::max(particle.BaseAspect, kSmallestAspect);
    particle.WindDirection = m_windDirection.GetUniform();
    particle.WindAmount = m_windAmount.GetNormal() * k;
    particle.GravitySpeed = 0.0f;
    particle.GravityOffset = 0.0f;
    particle.GravityAmount = m_gravityAmount.GetNormal() * k;
    particle.GravityDirection = m_gravityDirection.GetNormal();
    particle.MagnetAmount = m_magnetAmount.GetNormal();
    particle.MagnetAmountNow = particle.MagnetAmount;
    // The 0.1 s floor keeps the Age / Life division in MoveParticle away from zero.
    particle.Life = std::max(m_life.GetNormal(), kShortestLife);
    particle.Age = 0.0f;
    particle.AngularVelocity = m_angularVelocity.GetNormal();
    particle.Orientation = m_orientation.GetUniform();
    particle.Spin = m_spin.GetNormal();
    particle.SpawnColour = spawnColour;
    particle.ColourNow = spawnColour;
    particle.WanderSpeed = m_randMotionSpeed.GetNormal();
    particle.WanderAngle = (Random() - 0.5f) * 360.0f;
    particle.Wander[0] = NextRandomMotionPoint(particle.WanderAngle);
    // P1 is the origin, so the wander offset starts at zero and the particle is born exactly on
    // its base position.
    particle.Wander[1] = Vector2(0.0f, 0.0f);
    particle.Wander[2] = NextRandomMotionPoint(particle.WanderAngle);
    particle.Wander[3] = NextRandomMotionPoint(particle.WanderAngle);
    particle.WanderPhase = 0.0f;
    particle.ImageFrame = 0.0f;

    // The angle of the frame's up (its negative y axis): -90 degrees for the identity.
    const float up = std::atan2(-frame.YBasis.Y, -frame.YBasis.X) * kRadiansToDegrees;
    const float width = GetSize().X;
    const float height = GetSize().Y;
    Vector2 place;
    float angle;
    switch (m_shape) {
    case EmitterShape::Line:
        // Line and Area pick a point in the emitter's Size rectangle, which frame then carries
        // into world space under Root linkage.
        place = Vector2(Random() * width, height * 0.5f);
        angle = m_direction.GetUniform();
        break;
    case EmitterShape::Ellipse: {
        const float t = Random() * 360.0f;
        const Vector2 unit = UnitVector(t);
        place = Vector2((unit.X + 1.0f) * 0.5f * width, (unit.Y + 1.0f) * 0.5f * height);
        // Adding the point's own angle t makes Direction relative to the spoke from the centre: t
        // = 0 puts the particle at (width, height / 2), the right edge.
        angle = m_direction.GetUniform() + t;
        break;
    }
    case EmitterShape::Area:
        place = Vector2(Random() * width, Random() * height);
        angle = m_direction.GetUniform();
        break;
    default:
        // Point, like any unknown shape, emits from the centre of the Size rectangle.
        place = Vector2(width * 0.5f, height * 0.5f);
        angle = m_direction.GetUniform();
        break;
    }
    // With the identity frame up is -90, so a Direction of 0 moves along (0, -1), the frame's
    // negative y axis.
    particle.Direction = angle + up;
    particle.BasePosition = frame.TransformPoint(place);
    particle.Position = particle.BasePosition;

    particle.Template = nullptr;
    // Up to ten random children are tried; those that are not templates, or carry
    // HiddenWhileEditing even outside the editor, are skipped. If all ten miss, no particle is
    // born.
    for (int attempt = 0; attempt < kTemplateTries && !particle.Template; ++attempt) {
        ParticleTemplate* candidate =
            DynamicCast<ParticleTemplate>(children.GetAt(static_cast<std::uint32_t>(RandomInt(
                static_cast<int>(children.GetCount())))));
        if (candidate && !candidate->HasAttribute(HiddenWhileEditing))
            particle.Template = candidate;
    }
    if (!particle.Template)
        return false;

    // Value 0 emits nothing, 1 always reverses the direction, 3 reverses half of the particles,
    // and 2 keeps the direction as picked.
    switch (static_cast<std::int32_t>(m_emissionType) & 3) {
    case 0:
        return false;
    case 1:
        particle.Direction += 180.0f;
        break;
    case 3:
        if (RandomInt(2) == 0)
            particle.Direction += 180.0f;
        break;
    default:
        break;
    }
    particle.TrackAngle = particle.Direction;
    // The heading cache is filled here, so the first MoveParticle finds it current and does not
    // recompute it.
    particle.Heading = UnitVector(particle.Direction);
    particle.HeadingAngle = particle.Direction;
    return true;
}

int ParticleEmitter::CollectMagnets(MagnetFrame* magnets)
{
    // Scans the emitter's siblings in order and keeps at most MaxMagnets of those that are
    // ParticlesMagnets.
    const ActorCollection& siblings = GetParent()->GetChildren();
    int count = 0;
    Matrix32 own;
    GetLocalTransform(own);
    for (std::uint32_t i = 0; i < siblings.GetCount() && count < MaxMagnets; ++i) {
        ParticlesMagnet* magnet = DynamicCast<ParticlesMagnet>(siblings.GetAt(i));
        if (!magnet)
            continue;
        Matrix32 placement;
        if (m_linkage == ParticlesLinkage::Root)
            magnet->GetWorldTransform(placement);
        else
            magnet->GetLocalTransform(placement);
        // A magnet scaled to nothing has no inside to pull toward: it is left out rather than
        // filling every particle with the non-numbers of a singular inverse.
        if (!IsInvertible(placement))
            continue;
        MagnetFrame& frame = magnets[count];
        // Root linkage maps world-space particles straight into the magnet's space; Parent linkage
        // also brings in the emitter's local transform, because its particles are in the emitter's
        // space.
        frame.ToMagnet = m_linkage == ParticlesLinkage::Root ? placement.GetInverse() : own * placement.GetInverse();
        // A skipped magnet does not advance count, so the next magnet reuses this slot.
        if (!IsInvertible(frame.ToMagnet))
            continue;
        frame.FromMagnet = frame.ToMagnet.GetInverse();
        frame.Size = magnet->GetSize();
        frame.Strength = magnet->GetStrength();
        frame.Attenuation = magnet->GetAttenuation();
        ++count;
    }
    return count;
}

void ParticleEmitter::ApplyMagnet(Particle& particle, const MagnetFrame& magnet, float dt)
{
    const Vector2 local = magnet.ToMagnet.TransformPoint(particle.BasePosition);
    float x = local.X;
    float y = local.Y;
    const float w = magnet.Size.X;
    const float h = magnet.Size.Y;
    // Evaluated without short cuts: which particles are inside is unpredictable.
    const bool inside = (x > 0.0f) & (x < w) & (y > 0.0f) & (y < h);
    if (inside) {
        // Inside, the target moves to the nearest edge: with w 100 and h 50, the point (10, 30) is
        // nearest the left edge, so it is pulled toward (0, 30).
        if (x < y && x < w - x && x < h - y)
            x = 0.0f;
        else if (x > y && y < w - x && y < h - y)
            y = 0.0f;
        else if (x > w - x && y > w - x && w - x < h - y)
            x = w;
        else
            y = h;
    } else {
        // Outside, clamping gives the nearest point of the rectangle.
        x = std::min(std::max(x, 0.0f), w);
        y = std::min(std::max(y, 0.0f), h);
    }
    const Vector2 offset = magnet.FromMagnet.TransformPoint(Vector2(x, y)) - particle.BasePosition;
    const float lengthSquared = offset.GetLengthSquared();
    // A particle on its target (exactly on the edge) has no direction to move in.
    if (!(lengthSquared > 0.0f))
        return;
    const float distance = std::sqrt(lengthSquared);
    const float inverse = 1.0f / distance;
    float strength = magnet.Strength;
    if (magnet.Attenuation > kLeastAttenuation)
        strength = magnet.Strength / std::pow(distance, magnet.Attenuation);
    float step = particle.MagnetAmountNow * strength * dt;
    if (std::isnan(step))
        return;
    // The cap stops a positive pull at the target rather than overshooting it; a negative amount
    // gives a negative step, which the cap does not limit and which moves the particle away.
    step = std::min(step, distance);
    particle.BasePosition += offset * (step * inverse);
}

void ParticleEmitter::MoveParticle(Particle& particle, float dt)
{
    ParticleTemplateState scratch;
    // The template state is read at the life fraction before ageing, so this step's multipliers
    // belong to its start. Every stored particle has a template: SpawnParticle refuses without
    // one, and ForgetTemplate removes particles whose template goes.
    const ParticleTemplateState& state = particle.Template->GetStateAt(particle.Age / particle.Life, scratch);

    particle.Age += dt;
    if (m_immortal && particle.Age >= particle.Life && particle.Life > 0.0f)
        particle.Age = std::fmod(particle.Age, particle.Life);
    particle.ImageFrame = AdvanceImageFrame(particle.ImageFrame, state, dt);

    // Most particles keep their direction: the unit vector is computed again only when it turned.
    if (particle.Direction != particle.HeadingAngle) {
        particle.Heading = UnitVector(particle.Direction);
        particle.HeadingAngle = particle.Direction;
    }
    // The motion uses the heading from before this step's turn, which is added to Direction on the
    // next line.
    const Vector2 heading = particle.Heading;
    particle.Direction += particle.AngularVelocity * state.AngularVelocity * dt;
    particle.GravitySpeed += particle.GravityAmount * state.GravityAmount * dt;
    // Gravity builds up twice: amount 10 over a 0.1 s step gives speed 1 and offset 0.1, and then
    // a fall of 0.01 this step.
    particle.GravityOffset += particle.GravitySpeed * dt;
    Vector2 motion = heading * (particle.Velocity * state.Velocity * dt);
    const float wind = particle.WindAmount * state.WindAmount * dt;
    if (wind != 0.0f)
        motion += UnitVector(particle.WindDirection) * wind;
    const float fall = particle.GravityOffset * dt;
    if (fall != 0.0f)
        motion += UnitVector(particle.GravityDirection) * fall;
    particle.BasePosition += motion;

    particle.Orientation += particle.Spin * state.Spin * dt;
    particle.ZoomNow = particle.BaseZoom * state.Scale;
    particle.AspectNow = std::max(particle.BaseAspect * state.AspectRatio, kSmallestAspect);
    particle.ColourNow = particle.SpawnColour.Modulate(state.Colour);
    particle.MagnetAmountNow = particle.MagnetAmount * state.MagnetAmount;
    // PlaceParticle adds this to the wander phase, so it must follow this call.
    particle.WanderStep = particle.WanderSpeed * dt;
}

void ParticleEmitter::PlaceParticle(Particle& particle)
{
    Vector2 offset(0.0f, 0.0f);
    if (particle.WanderSpeed > 0.0f) {
        particle.WanderPhase += particle.WanderStep;
        // The excess phase is dropped rather than carried: WanderSpeed 2 and dt 0.3 give 0.6, then
        // 1.2, which shifts the window and restarts at 0.
        if (particle.WanderPhase >= 1.0f) {
            particle.Wander[0] = particle.Wander[1];
            particle.Wander[1] = particle.Wander[2];
            particle.Wander[2] = particle.Wander[3];
            particle.Wander[3] = NextRandomMotionPoint(particle.WanderAngle);
            particle.WanderPhase = 0.0f;
        }
        // The offset runs between P1 and P2 as the phase goes from 0 to 1; P0 and P3 only shape
        // the curve.
        offset = CatmullRom(particle.WanderPhase, particle.Wander[0], particle.Wander[1], particle.Wander[2],
                            particle.Wander[3]);
    }
    const Vector2 previous = particle.Position;
    particle.Position = particle.BasePosition + offset;
    if (m_alongTrackOrientation) {
        const Vector2 moved = particle.Position - previous;
        // Moves under 0.001 on both axes keep the old track angle, so a nearly still particle does
        // not spin on rounding noise.
        if (std::fabs(moved.X) >= kLeastTrackMove || std::fabs(moved.Y) >= kLeastTrackMove)
            particle.TrackAngle = std::atan2(moved.Y, moved.X) * kRadiansToDegrees;
    }
}

void ParticleEmitter::Render(const RenderState& state)
{
    // Parent-linked particles are in the emitter's space and are drawn between BeginDraw and
    // EndDraw; Root-linked ones already hold world positions, so only the blend mode is applied.
    const bool parentLinkage = m_linkage != ParticlesLinkage::Root;
    if (parentLinkage)
        BeginDraw(state);
    else
        ApplyBlendMode(static_cast<BlendMode>(state.Blend));
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const CombineMode mode = BlendModeToCombineMode(static_cast<BlendMode>(state.Blend));
    for (const Particle& particle : m_particles) {
        const ParticleTemplate& kind = *particle.Template;
        const std::vector<ManagedTexture*>& textures = kind.GetFrameTextures();
        const std::size_t frames = std::min(textures.size(), kind.GetFrames().size());
        // A template without frames has nothing to show.
        if (frames == 0)
            continue;
        const float index = particle.ImageFrame - 1.0f;
        // ImageFrame is 1-based and the index is clamped to the frames there are: with 4 frames,
        // ImageFrame 2.7 picks 1 and ImageFrame 9 picks 3; a NaN picks 0.
        const std::size_t i = !(index > 0.0f) ? 0
                              : index >= static_cast<float>(frames - 1) ? frames - 1
                                                                        : static_cast<std::size_t>(index);
        ManagedTexture* texture = textures[i];
        if (!texture)
            continue;
        // Root-linked colours already took the world tint at spawn; Parent-linked ones take the
        // tint here.
        const Color colour = parentLinkage ? particle.ColourNow.Modulate(state.Tint) : particle.ColourNow;
        if (colour.GetAlpha() == 0)
            continue;
        const Aabb2& region = kind.GetFrames()[i].Region;
        // The region is in the texture's own coordinates, scaled by the image size: a region from
        // 0 to 0.5 of a 256 wide image is 128 wide.
        const Vector2 size((region.Right - region.Left) * static_cast<float>(texture->GetImageWidth()),
                           (region.Bottom - region.Top) * static_cast<float>(texture->GetImageHeight()));
        const float rotation = m_alongTrackOrientation ? particle.Orientation + particle.TrackAngle
                                                       : particle.Orientation;
        // Aspect stretches x and squeezes y by the same factor: zoom 1 and aspect 2 give a scale
        // of (2, 0.5).
        const Vector2 scale(particle.ZoomNow * particle.AspectNow, particle.ZoomNow / particle.AspectNow);
        renderer->DrawTexturedRectCentered(texture, particle.Position, size, Vector2(region.Left, region.Top),
                                           Vector2(region.Right, region.Bottom), rotation, scale, colour, mode);
    }
    if (parentLinkage)
        EndDraw();
}

void ParticleEmitter::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (m_particles.empty())
        return;
    const BlendMode blend = static_cast<BlendMode>(state.Blend);
    Texture* texture = nullptr;
    // A texture is handed to the collector only for exactly one child that is a template with
    // exactly one frame texture; otherwise it gets null.
    if (GetChildren().GetCount() == 1) {
        const ParticleTemplate* kind = DynamicCast<ParticleTemplate>(GetChildren().GetAt(0));
        if (kind && kind->GetFrameTextures().size() == 1)
            texture = kind->GetFrameTextures()[0];
    }
    collector.Add(*this, state, texture, BlendModeToCombineMode(blend), blend);
}

} // namespace Vell
