/*
 * Keeps Count particles moving inside the debris window and draws them with one held texture.
 * UpdateStep trims or grows the list, then moves each particle and passes it to Wrap. New
 * particles are made with NewMotion and then PlaceAnywhere. Every random number goes through
 * RandomIn and the one RandomSource, so the order of these calls fixes the sequence. The range
 * setters re-roll the live particles at once.
 */
#include "Debris.h"

#include "BlendMode.h"
#include "Diagnostics.h"
#include "GameUtils.h"
#include "Image.h"
#include "ManagedTexture.h"
#include "PlatformRenderer.h"
#include "Random.h"
#include "Strings.h"
#include "Texture.h"
#include "ZoraCommon.h"

VELL_REGISTER_CLASS(Debris)

namespace {

// RandomSource is a plain function pointer, so generator 0 is reached through this wrapper, which
// takes no arguments.
float EngineRandom()
{
    return Vell::Random(0);
}

// A particle that still lies outside after this many wraps in one update is placed anew.
constexpr int kMaxWraps = 3;

} // namespace

void Debris::RegisterProperties()
{
    AddProperty("TexturePath", &Debris::GetTexturePath, &Debris::SetTexturePath);
    AddProperty("Count", &Debris::GetCount, &Debris::SetCount);
    AddProperty("Speed", &Debris::GetSpeed, &Debris::SetSpeed);
    AddProperty("Scale", &Debris::GetScale, &Debris::SetScale);
    AddProperty("Spin", &Debris::GetSpin, &Debris::SetSpin);
    AddProperty("Alpha", &Debris::GetAlpha, &Debris::SetAlpha);
    AddProperty("Color", &Debris::GetColor, &Debris::SetColor);
}

Debris::Debris() : m_random(&EngineRandom) {}

Debris::~Debris()
{
    Vell::DropTexture(m_texture);
}

// A draw of 0.5 in the range 0.2 to 0.6 gives 0.4. A number is drawn even when min equals max, so
// a fixed range still keeps the sequence in step.
float Debris::RandomIn(float min, float max) const
{
    return min + m_random() * (max - min);
}

void Debris::NewMotion(DebrisParticle& particle) const
{
    const float speed = RandomIn(m_speed.Min, m_speed.Max);
    const float direction = RandomIn(0.0f, 360.0f);
    // Dividing by WorldToLevel.X (1/256) gives world units: the default speed of 0.2 becomes 51.2
    // per second.
    particle.Velocity = DirectionFromDegrees(direction) * (speed / WorldToLevel.X);
    particle.Rotation = RandomIn(0.0f, 360.0f);
    particle.RotationSpeed = RandomIn(m_spin.Min, m_spin.Max);
    particle.ParticleScale = RandomIn(m_scale.Min, m_scale.Max);
    particle.ParticleColor = Vell::Color(1.0f, 1.0f, 1.0f, RandomIn(m_alpha.Min, m_alpha.Max));
}

void Debris::PlaceAnywhere(DebrisParticle& particle) const
{
    particle.Position.X = RandomIn(m_window.Left, m_window.Right);
    particle.Position.Y = RandomIn(m_window.Top, m_window.Bottom);
}

void Debris::Wrap(DebrisParticle& particle) const
{
    // Shifting by a whole window keeps the overshoot: in a window from 0 to 100, X -30 becomes 70,
    // and the other coordinate is drawn anew.
    const float width = m_window.Right - m_window.Left;
    const float height = m_window.Bottom - m_window.Top;
    Vell::Vector2& p = particle.Position;
    // Each pass fixes one edge. X -350 in that window is still -50 after three passes, so it falls
    // through to a fresh placement.
    for (int wraps = 0; wraps < kMaxWraps; ++wraps) {
        if (p.X < m_window.Left) {
            p.X += width;
            p.Y = RandomIn(m_window.Top, m_window.Bottom);
        } else if (p.X > m_window.Right) {
            p.X -= width;
            p.Y = RandomIn(m_window.Top, m_window.Bottom);
        } else if (p.Y < m_window.Top) {
            p.Y += height;
            p.X = RandomIn(m_window.Left, m_window.Right);
        } else if (p.Y > m_window.Bottom) {
            p.Y -= height;
            p.X = RandomIn(m_window.Left, m_window.Right);
        } else {
            // Only a particle that wrapped gets a new motion; one that was already inside keeps
            // its path and draws no numbers.
            if (wraps > 0)
                NewMotion(particle);
            return;
        }
    }
    // Faster than the window is wide: wrapping again would not catch up with it.
    NewMotion(particle);
    PlaceAnywhere(particle);
}

void Debris::UpdateStep(int milliseconds)
{
    // Returns before any particle is made or moved, so no random numbers are drawn either.
    if (m_window.Left > m_window.Right || m_window.Top > m_window.Bottom)
        return;
    // 16 ms is 0.016 s, so a speed of 51.2 moves a particle about 0.82.
    const float seconds = static_cast<float>(milliseconds) * 0.001f;

    // Trimming keeps the oldest particles. New ones are appended, and each draws its motion before
    // its position.
    if (m_particles.size() > static_cast<std::size_t>(m_count))
        m_particles.resize(static_cast<std::size_t>(m_count));
    while (m_particles.size() < static_cast<std::size_t>(m_count)) {
        DebrisParticle particle{};
        NewMotion(particle);
        PlaceAnywhere(particle);
        m_particles.push_back(particle);
    }

    for (DebrisParticle& particle : m_particles) {
        particle.Position += particle.Velocity * seconds;
        particle.Rotation += particle.RotationSpeed * seconds;
        Wrap(particle);
    }
}

void Debris::AcquireResources()
{
    // No texture is held when Count is 0, and Render then draws nothing.
    if (m_count != 0)
        Vell::HoldTexture(m_texture, m_textureKey);
}

void Debris::ReleaseResources()
{
    Vell::DropTexture(m_texture);
}

void Debris::Render(const Vell::RenderState& state)
{
    if (!m_texture)
        return;
    Vell::Texture* texture = m_texture->GetTexture();
    if (!texture)
        return;
    // The image size is cut to the UV region: an image 64 pixels wide with UV 0 to 0.5 draws 32
    // wide.
    const Vell::Vector2 size(static_cast<float>(texture->GetImageWidth()) * (m_uvRect.Right - m_uvRect.Left),
                             static_cast<float>(texture->GetImageHeight()) * (m_uvRect.Bottom - m_uvRect.Top));
    const CombineMode mode = Vell::BlendModeToCombineMode(static_cast<Vell::BlendMode>(state.Blend));
    const Vell::Color base = state.Tint.Modulate(m_color);
    const Vell::Vector2 uvMin(m_uvRect.Left, m_uvRect.Top);
    const Vell::Vector2 uvMax(m_uvRect.Right, m_uvRect.Bottom);

    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    Vell::BeginDraw(state);
    for (const DebrisParticle& particle : m_particles) {
        renderer->DrawTexturedRectCentered(texture, particle.Position, size, uvMin, uvMax, particle.Rotation,
                                           Vell::Vector2(particle.ParticleScale, particle.ParticleScale),
                                           base.Modulate(particle.ParticleColor), mode);
    }
    Vell::EndDraw();
}

void Debris::SetTexturePath(const std::string& path)
{
    // Only the key changes here; AcquireResources is what hands it to HoldTexture.
    if (path == m_texturePath)
        return;
    m_texturePath = path;
    m_textureKey = Vell::DeriveTextureName(*this, m_texturePath, m_uvRect);
}

void Debris::SetCount(int count)
{
    // A count of -5 is taken as 0 and 20000 as kMaxCount, each with a warning.
    if (count < 0 || count > kMaxCount) {
        const int taken = count < 0 ? 0 : kMaxCount;
        Vell::LogWarning(Vell::Sprintf("Debris Count %d is outside 0 to %d: %d is taken\n", count, kMaxCount, taken));
        count = taken;
    }
    m_count = count;
    if (m_particles.size() > static_cast<std::size_t>(count))
        m_particles.resize(static_cast<std::size_t>(count));
}

void Debris::SetSpeed(Range speed)
{
    m_speed = speed;
    for (DebrisParticle& particle : m_particles) {
        // The normalised old velocity keeps the direction. The new speed is converted through
        // WorldToLevel as in NewMotion.
        Vell::Vector2 direction = particle.Velocity;
        direction.Normalize();
        particle.Velocity = direction * (RandomIn(speed.Min, speed.Max) / WorldToLevel.X);
    }
}

void Debris::SetScale(Range scale)
{
    m_scale = scale;
    for (DebrisParticle& particle : m_particles)
        particle.ParticleScale = RandomIn(scale.Min, scale.Max);
}

void Debris::SetSpin(Range spin)
{
    m_spin = spin;
    for (DebrisParticle& particle : m_particles)
        particle.RotationSpeed = RandomIn(spin.Min, spin.Max);
}

void Debris::SetAlpha(Range alpha)
{
    m_alpha = alpha;
    // Rebuilt as white with the new alpha, as NewMotion makes it. There is one draw per particle,
    // in list order.
    for (DebrisParticle& particle : m_particles)
        particle.ParticleColor = Vell::Color(1.0f, 1.0f, 1.0f, RandomIn(alpha.Min, alpha.Max));
}
