// Debris: the cloud of drifting particles (plankton and the like) that every layer owns.
//
// Particles live in a window of the layer's coordinates that the layer sets before each frame;
// one that leaves it comes back at the opposite edge, at a random place along that edge, with a
// new random motion, so the cloud never thins out. Particles are made by the first update after
// the window is set, and whenever Count grows.
//
// Speeds are in level units per second, particles move in world units (x 256). Every random
// number comes from the random source, in a fixed order (see Debris.cpp), so that a scripted
// source gives exact results.
#pragma once

#include "Aabb2.h"
#include "Actor.h"
#include "Color.h"
#include "Range.h"
#include "Vector2.h"

#include <string>
#include <vector>

namespace Vell {
class ManagedTexture;
}

struct DebrisParticle {
    Vell::Vector2 Position;      // layer coordinates
    Vell::Vector2 Velocity;      // layer units per second
    float Rotation;              // degrees
    float RotationSpeed;         // degrees per second
    float ParticleScale;
    Vell::Color ParticleColor;   // white with the particle's alpha
};

class Debris : public Vell::RTTIClass<Debris, Vell::Actor> {
public:
    // A number from 0 to 1.
    using RandomSource = float (*)();

    // More particles than this are not made: a larger Count (from a damaged level file, say) is
    // taken as this, a negative one as 0.
    static constexpr int kMaxCount = 10000;

    Debris();
    // Gives back a texture still held.
    ~Debris() override;
    static void RegisterProperties();

    // ---- Actor's operations ------------------------------------------------------------------
    // Moves and wraps the particles; the actor's own timeline does not run (a debris has no
    // children). Nothing while the window is empty.
    void UpdateStep(int milliseconds) override;
    // Takes the particle texture for the frame, unless there are to be no particles.
    void AcquireResources() override;
    void ReleaseResources() override;
    // Each particle centred on its position, tinted by the state, Color and its own colour.
    void Render(const Vell::RenderState& state) override;
    // A plain actor's hit test (never), render state (the parent's) and transform (identity)
    // stand: the particles are in the layer's coordinates.

    // ---- Properties --------------------------------------------------------------------------
    const std::string& GetTexturePath() const { return m_texturePath; }
    // A different path is stored, and gives the texture region (a "?" and 12 hex digits at its
    // end) and the texture name, resolved against the base path the debris has now.
    void SetTexturePath(const std::string& path);
    int GetCount() const { return m_count; }
    // Fewer than the live particles cuts the list at once; growth waits for the next update.
    void SetCount(int count);
    Range GetSpeed() const { return m_speed; }
    // Every live particle keeps its direction and takes a new speed from the range.
    void SetSpeed(Range speed);
    Range GetScale() const { return m_scale; }
    // Every live particle takes a new scale from the range.
    void SetScale(Range scale);
    Range GetSpin() const { return m_spin; }
    // Every live particle takes a new rotation speed from the range.
    void SetSpin(Range spin);
    Range GetAlpha() const { return m_alpha; }
    // Every live particle takes a new opacity from the range.
    void SetAlpha(Range alpha);
    Vell::Color GetColor() const { return m_color; }
    void SetColor(Vell::Color color) { m_color = color; }

    // ---- State -------------------------------------------------------------------------------
    const Vell::Aabb2& GetDebrisWindow() const { return m_window; }
    // Empty (left > right or top > bottom) stops the particles.
    void SetDebrisWindow(const Vell::Aabb2& window) { m_window = window; }
    const std::vector<DebrisParticle>& GetParticles() const { return m_particles; }
    const std::string& GetTextureKey() const { return m_textureKey; }
    const Vell::Aabb2& GetUVRect() const { return m_uvRect; }
    Vell::ManagedTexture* GetHeldTexture() const { return m_texture; }
    // The engine's random generator 0 unless a test scripts it.
    void SetRandomSource(RandomSource source) { m_random = source; }

private:
    float RandomIn(float min, float max) const;
    // Draws speed, direction, rotation, spin, scale and alpha, in this order.
    void NewMotion(DebrisParticle& particle) const;
    void PlaceAnywhere(DebrisParticle& particle) const;
    void Wrap(DebrisParticle& particle) const;

    Vell::ManagedTexture* m_texture = nullptr;
    std::string m_textureKey;
    Vell::Aabb2 m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<DebrisParticle> m_particles;
    std::string m_texturePath;
    int m_count = 0;
    Range m_speed{0.2f, 0.2f};
    Range m_scale{1.0f, 1.0f};
    Range m_spin{0.0f, 0.0f};
    Range m_alpha{1.0f, 1.0f};
    Vell::Color m_color{0xFFFFFFFFu};
    Vell::Aabb2 m_window{0.0f, 0.0f, 0.0f, 0.0f};
    RandomSource m_random;
};
