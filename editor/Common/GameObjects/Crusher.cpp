/*
 * Builds and orients the crusher's look from its Visual. BuildLook takes the items-scene actor for
 * the value, or an empty centred image for None. UpdateOrientation clamps Distance to the look's
 * limit and rotates the look to the direction of travel. SetVisual, SetHorizontal and SetDistance
 * store their value and then call UpdateOrientation, so the clamp follows the order in which a
 * level sets them. A new crusher has no look of the game until Visual is set; InitNew makes one
 * placed in the editor a hammer fish.
 */
#include "Crusher.h"

#include "Diagnostics.h"
#include "Image.h"
#include "LookScenes.h"
#include "SceneCache.h"
#include "Strings.h"

#include <algorithm>

VELL_REGISTER_CLASS(Crusher)

namespace {

// Converts the enum to int so that ranges of visuals can be compared.
int ValueOf(CrusherVisual visual) { return static_cast<int>(visual); }

// How far the look lets the crusher travel either way; 0 when it does not limit Distance.
float DistanceLimit(CrusherVisual visual)
{
    switch (visual) {
    case CrusherVisual::HammerFish:
    case CrusherVisual::CoralBarb1:
        return 1.5f;
    case CrusherVisual::CoralBarb2:
    case CrusherVisual::CoralBarb3:
        return 1.65625f;
    default:
        // Any other visual, such as Test or a crystal, gives 0, so UpdateOrientation leaves
        // Distance alone.
        return 0.0f;
    }
}

// Starts the coral barb's inner animation, which the scene leaves stopped. A look without it is
// shown as it is.
void StartCoralBarb(Vell::Graphic& look)
{
    // Searches with the second argument true for the actor named CoralBarb and plays it from its
    // first frame.
    if (Vell::Actor* inner = look.FindChild("CoralBarb", true))
        inner->PlayFromFrame(0);
    else
        Vell::LogWarning(Vell::Sprintf("Actor CoralBarb in scene %s has no inner CoralBarb to animate", kItemsScene));
}

} // namespace

// Starts with the placeholder image so that the object has a visual before Visual is set;
// UpdateOrientation then does nothing for None.
Crusher::Crusher() { SetVisual(CrusherVisual::None); }

void Crusher::RegisterProperties()
{
    AddProperty("Visual", &Crusher::GetVisual, &Crusher::SetVisual);
    AddProperty("Enabled", &Crusher::GetEnabled, &Crusher::SetEnabled);
    AddProperty("Horizontal", &Crusher::GetHorizontal, &Crusher::SetHorizontal);
    AddProperty("InitiallyClosed", &Crusher::GetInitiallyClosed, &Crusher::SetInitiallyClosed);
    AddProperty("Distance", &Crusher::GetDistance, &Crusher::SetDistance);
    AddProperty("InitialDelay", &Crusher::GetInitialDelay, &Crusher::SetInitialDelay);
    AddProperty("ForwardDelay", &Crusher::GetForwardDelay, &Crusher::SetForwardDelay);
    AddProperty("BackDelay", &Crusher::GetBackDelay, &Crusher::SetBackDelay);
    AddProperty("ForwardSpeed", &Crusher::GetForwardSpeed, &Crusher::SetForwardSpeed);
    AddProperty("BackwardSpeed", &Crusher::GetBackwardSpeed, &Crusher::SetBackwardSpeed);
    AddProperty("SoundPreset", &Crusher::GetSoundPreset, &Crusher::SetSoundPreset);
}

void Crusher::InitNew() { SetVisual(CrusherVisual::HammerFish); }

float Crusher::GetOrientationAngle() const
{
    // A Distance of 0 counts as negative, giving 180 horizontally and 270 vertically.
    if (m_horizontal)
        return m_distance > 0.0f ? 0.0f : 180.0f;
    return m_distance > 0.0f ? 90.0f : 270.0f;
}

void Crusher::UpdateOrientation()
{
    const int value = ValueOf(m_visual);
    // Visuals outside HammerFish to CoralBarb3 neither clamp Distance nor turn the look.
    if (value < ValueOf(CrusherVisual::HammerFish) || value > ValueOf(CrusherVisual::CoralBarb3))
        return;
    if (const float limit = DistanceLimit(m_visual); limit > 0.0f)
        m_distance = std::clamp(m_distance, -limit, limit);
    // GameObject::GetVisual is named explicitly because Crusher::GetVisual returns the
    // CrusherVisual.
    if (Vell::Graphic* look = GameObject::GetVisual())
        look->SetRotation(GetOrientationAngle() - 90.0f);
}

void Crusher::SetVisual(CrusherVisual visual)
{
    m_visual = visual;
    // The look is built first so that UpdateOrientation rotates the new look.
    BuildLook(visual);
    UpdateOrientation();
}

void Crusher::SetHorizontal(bool horizontal)
{
    m_horizontal = horizontal;
    UpdateOrientation();
}

void Crusher::SetDistance(float distance)
{
    // Stored as given; UpdateOrientation clamps it only for visuals with a limit.
    m_distance = distance;
    UpdateOrientation();
}

void Crusher::BuildLook(CrusherVisual visual)
{
    const int value = ValueOf(visual);
    if (visual == CrusherVisual::None) {
        // No look of the game: an empty picture that still marks the crusher's place.
        auto* placeholder = new Vell::Image();
        // Centres the empty image on the crusher's position.
        placeholder->SetPivot(0.5f, 0.5f);
        GameObject::SetVisual(placeholder);
        return;
    }
    const char* actor = nullptr;
    // Declared outside the switch so that the name it holds outlives the switch and stays valid
    // through TakeLook below.
    std::string crystal;
    switch (visual) {
    case CrusherVisual::Test:
        actor = "Crusher";
        break;
    case CrusherVisual::HammerFish:
        actor = "HammerFish";
        break;
    case CrusherVisual::CoralBarb1:
        actor = "CoralBarb";
        break;
    case CrusherVisual::CoralBarb2:
        actor = "CoralBarb04";
        break;
    case CrusherVisual::CoralBarb3:
        actor = "CoralBarb03";
        break;
    default:
        // Values outside the crystal range return here and keep the current look.
        if (value < ValueOf(CrusherVisual::Crystal1) || value > ValueOf(CrusherVisual::CrystalLarge))
            return;
        // For example, Crystal1 gives "Crystal01", and the value two past it gives "Crystal03".
        crystal = Vell::Sprintf("Crystal0%d", value - ValueOf(CrusherVisual::Crystal1) + 1);
        actor = crystal.c_str();
        break;
    }
    Vell::Graphic* look = TakeLook(*this, kItemsScene, actor);
    // Only the first coral barb has its inner animation started; a null look is skipped.
    if (look && visual == CrusherVisual::CoralBarb1)
        StartCoralBarb(*look);
}
