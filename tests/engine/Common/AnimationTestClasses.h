// Animable test classes for the key sequence, animator and animator collection tests.
//
// Animated registers an animable property of several value types, a plain property, a
// load-only animable property, a property with a key callback and the collection "Animators";
// AnimatedLeaf derives from it and adds one animable property of its own. Every constructed
// test object is counted, so a test can see that a failed read leaves nothing behind.
#pragma once

#include "AnimableClass.h"
#include "FileTestSupport.h"
#include "AnimatorCollection.h"
#include "Object.h"
#include "PropertyEnums.h"
#include "RandomPair.h"
#include "ReadGuard.h"
#include "StreamText.h"

#include <string>
#include <vector>

namespace AnimationTest {

// Test objects alive right now.
int LiveObjects();

using TestSupport::ReadText;
using TestSupport::WriteText;

// Runs body under a Vell::ReadGuard; the Vell::ReadError it threw as "<message> (<file>:<line>)",
// or "<no error>".
template <class Body>
std::string ReadErrorOf(Body body)
{
    return FileTest::ReportTextOf(body);
}

struct KeyEvent {
    Vell::Object* target;
    Vell::Animator* animator;
    int keyIndex;
};
// The key callback's calls, oldest first.
std::vector<KeyEvent>& KeyEvents();

class Animated : public Vell::AnimableClass<Animated, Vell::Object> {
public:
    Animated();
    Animated(const Animated&) = delete;
    ~Animated() override;
    static void RegisterProperties();

    float GetRotation() const { return m_rotation; }
    void SetRotation(float rotation)
    {
        m_rotation = rotation;
        ++m_rotationSets;
    }
    Vell::Vector2 GetPosition() const { return m_position; }
    void SetPosition(Vell::Vector2 position) { m_position = position; }
    Vell::Color GetTint() const { return m_tint; }
    void SetTint(Vell::Color tint) { m_tint = tint; }
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    const std::string& GetLabel() const { return m_label; }
    void SetLabel(const std::string& label) { m_label = label; }
    Vell::BlendMode GetBlend() const { return m_blend; }
    void SetBlend(Vell::BlendMode blend) { m_blend = blend; }
    Vell::RandomPair GetSpread() const { return m_spread; }
    void SetSpread(Vell::RandomPair spread) { m_spread = spread; }
    // Plain: not animable.
    unsigned int GetAnchors() const { return m_anchors; }
    void SetAnchors(unsigned int anchors) { m_anchors = anchors; }
    // Load-only and animable: old files animate it.
    float GetOldAlpha() const { return m_oldAlpha; }
    void SetOldAlpha(float alpha) { m_oldAlpha = alpha; }
    // Animable with a key callback (KeyEvents).
    std::string GetCue() const { return m_cue; }
    void SetCue(std::string cue) { m_cue = std::move(cue); }

    int GetRotationSets() const { return m_rotationSets; }

    Vell::AnimatorCollection m_animators{this};

private:
    float m_rotation = 0.0f;
    Vell::Vector2 m_position{0.0f, 0.0f};
    Vell::Color m_tint{0xFFFFFFFFu};
    bool m_visible = true;
    int m_count = 0;
    std::string m_label;
    Vell::BlendMode m_blend = Vell::BlendMode::Default;
    Vell::RandomPair m_spread;
    unsigned int m_anchors = 0;
    float m_oldAlpha = 1.0f;
    std::string m_cue;
    int m_rotationSets = 0;
};

class AnimatedLeaf : public Vell::AnimableClass<AnimatedLeaf, Animated> {
public:
    static void RegisterProperties();

    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }

private:
    float m_weight = 0.5f;
};

// An animator of the given class, bound to the property text, e.g.
// MakeAnimator<float>("Rotation@AnimationTest::Animated").
template <class T>
Vell::TypedAnimator<T>* MakeAnimator(const std::string& property)
{
    auto* animator = new Vell::TypedAnimator<T>;
    animator->BindProperty(property);
    return animator;
}

} // namespace AnimationTest
