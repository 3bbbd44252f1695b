// Vell::ParticleTemplate: one kind of particle of the emitter it is a child of.
//
// A template gives its particles their images (TexturePath: one or more image paths separated
// by ';', or one name ending in two digits that collects the numbered images after it) and the
// multipliers that change over a particle's life. Those are the template's own properties,
// key-framed by its animators: the template samples them into a timeline at the animators' key
// times, and a particle reads the timeline at its age over its life, so the animation is
// stretched over each particle's life.
//
// The timeline and the frame list are built lazily and rebuilt after any change of a state
// property (even to the value it has), of TexturePath or of the base path.
#pragma once

#include "Aabb2.h"
#include "Actor.h"
#include "Color.h"

#include <string>
#include <vector>

namespace Vell {

class ManagedTexture;

struct ParticleTemplateState {
    int Time = 0; // ms
    float Scale = 1.0f;
    float AspectRatio = 1.0f;
    float Velocity = 1.0f;
    float Spin = 1.0f;
    float AngularVelocity = 1.0f;
    float GravityAmount = 1.0f;
    float WindAmount = 1.0f;
    float MagnetAmount = 1.0f;
    Color Colour = Color::White();
    int FirstFrame = 1;
    int LastFrame = 1;
    float AnimationFPS = 20.0f;
    bool LoopedAnimation = true;
};

class ParticleTemplate : public AnimableClass<ParticleTemplate, Actor> {
public:
    struct Frame {
        std::string TextureName;
        Aabb2 Region;
    };

    ParticleTemplate();
    // Tells the emitter it belongs to, so that no particle keeps pointing at it.
    ~ParticleTemplate() override;
    static void RegisterProperties();

    // ---- Actor's operations ------------------------------------------------------------------
    // Takes one texture per frame for the frame to be drawn.
    void AcquireResources() override;
    void ReleaseResources() override;
    void OnBasePathChanged() override;
    // True when a frame's name gives the texture manager's stub.
    bool HasMissingTexture() const override;

    // ---- The sampled timeline ----------------------------------------------------------------
    // The state at a fraction of a particle's life: the timeline interpolated at that time, the
    // template's own values without two keys. The result is the template's own state or
    // scratch, which it fills.
    const ParticleTemplateState& GetStateAt(float lifeFraction, ParticleTemplateState& scratch);
    // Samples the animators and splits TexturePath into frames; the template is prepared after.
    void BuildTimeline();
    bool IsPrepared() const { return m_prepared; }
    const std::vector<ParticleTemplateState>& GetTimeline() const { return m_timeline; }
    const std::vector<Frame>& GetFrames() const { return m_frames; }
    // The textures held for the frame (null entries where the manager gave none).
    const std::vector<ManagedTexture*>& GetFrameTextures() const { return m_frameTextures; }

    // ---- Properties --------------------------------------------------------------------------
    const std::string& GetTexturePath() const { return m_texturePath; }
    // A different value is stored and unprepares the template; an equal one changes nothing.
    void SetTexturePath(const std::string& path);
    // The state properties: each set unprepares the template, even to the value it has.
    int GetFirstFrame() const { return m_state.FirstFrame; }
    void SetFirstFrame(int frame);
    int GetLastFrame() const { return m_state.LastFrame; }
    void SetLastFrame(int frame);
    bool GetLoopedAnimation() const { return m_state.LoopedAnimation; }
    void SetLoopedAnimation(bool looped);
    float GetAnimationFPS() const { return m_state.AnimationFPS; }
    void SetAnimationFPS(float fps);
    float GetScale() const { return m_state.Scale; }
    void SetScale(float scale);
    float GetAspectRatio() const { return m_state.AspectRatio; }
    void SetAspectRatio(float ratio);
    float GetVelocity() const { return m_state.Velocity; }
    void SetVelocity(float velocity);
    float GetWindAmount() const { return m_state.WindAmount; }
    void SetWindAmount(float amount);
    float GetGravityAmount() const { return m_state.GravityAmount; }
    void SetGravityAmount(float amount);
    float GetMagnetAmount() const { return m_state.MagnetAmount; }
    void SetMagnetAmount(float amount);
    float GetSpin() const { return m_state.Spin; }
    void SetSpin(float spin);
    float GetAngularVelocity() const { return m_state.AngularVelocity; }
    void SetAngularVelocity(float velocity);
    Color GetColor() const { return m_state.Colour; }
    void SetColor(Color color);
    // Accepted (and animated) from old files only: they keep no value.
    float GetRandMotionRadius() const { return 0.0f; }
    void SetRandMotionRadius(float) {}
    float GetRandMotionSpeed() const { return 0.0f; }
    void SetRandMotionSpeed(float) {}

private:
    // The frames TexturePath names, with the numbered frames that follow a single one.
    std::vector<Frame> MakeFrames() const;
    // The timeline at time t (ms): the entries around it interpolated, else the last entry.
    const ParticleTemplateState& Interpolate(int t, ParticleTemplateState& scratch) const;

    std::vector<ParticleTemplateState> m_timeline;
    // The timeline interpolated at every whole millisecond before its last key, when it is short.
    std::vector<ParticleTemplateState> m_table;
    bool m_prepared = false;
    ParticleTemplateState m_state;
    std::vector<ManagedTexture*> m_frameTextures;
    std::vector<Frame> m_frames;
    std::string m_texturePath;
};

} // namespace Vell
