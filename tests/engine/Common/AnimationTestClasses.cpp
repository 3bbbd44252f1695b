/*
 * Registers the two animable test classes and declares their properties. Each Animated constructor
 * and destructor moves a live-object count up or down. Each call of the Cue key callback is
 * appended to a function-local vector, which tests clear and inspect.
 */
#include "AnimationTestClasses.h"

VELL_REGISTER_CLASS(AnimationTest::Animated)
VELL_REGISTER_CLASS(AnimationTest::AnimatedLeaf)

namespace AnimationTest {

namespace {
// Raised by every Animated constructor, AnimatedLeaf's included, and lowered by every destructor,
// so an object left behind by a failed read shows as a changed count.
int g_liveObjects = 0;

void RecordKeyEvent(Vell::Object& target, Vell::Animator& animator, int keyIndex)
{
    KeyEvents().push_back({&target, &animator, keyIndex});
}
} // namespace

int LiveObjects()
{
    return g_liveObjects;
}

std::vector<KeyEvent>& KeyEvents()
{
    // A function-local static: it is built on first use and shared by every test in the process,
    // so tests must clear it themselves.
    static std::vector<KeyEvent> events;
    return events;
}

Animated::Animated()
{
    ++g_liveObjects;
}

Animated::~Animated()
{
    --g_liveObjects;
}

void Animated::RegisterProperties()
{
    AddAnimableProperty("Rotation", &Animated::GetRotation, &Animated::SetRotation);
    AddAnimableProperty("Position", &Animated::GetPosition, &Animated::SetPosition);
    AddAnimableProperty("Tint", &Animated::GetTint, &Animated::SetTint);
    AddAnimableProperty("Visible", &Animated::GetVisible, &Animated::SetVisible);
    AddAnimableProperty("Count", &Animated::GetCount, &Animated::SetCount);
    AddAnimableProperty("Label", &Animated::GetLabel, &Animated::SetLabel);
    AddAnimableProperty("Blend", &Animated::GetBlend, &Animated::SetBlend);
    AddAnimableProperty("Spread", &Animated::GetSpread, &Animated::SetSpread);
    AddProperty("Anchors", &Animated::GetAnchors, &Animated::SetAnchors);
    // The fourth argument is the key callback; Cue is the only property registered with one, and
    // the registry test relies on that.
    AddAnimableProperty("Cue", &Animated::GetCue, &Animated::SetCue, &RecordKeyEvent);
    AddLoadOnlyAnimableProperty("OldAlpha", &Animated::GetOldAlpha, &Animated::SetOldAlpha);
    // Registers the public member directly as a collection field, so reading and writing an object
    // carries its animator items.
    AddCollection("Animators", &Animated::m_animators);
}

void AnimatedLeaf::RegisterProperties()
{
    AddAnimableProperty("Weight", &AnimatedLeaf::GetWeight, &AnimatedLeaf::SetWeight);
}

} // namespace AnimationTest
