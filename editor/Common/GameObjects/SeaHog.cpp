/*
 * Builds the SeaHog's look from three characters-scene actors stacked in one container, and keeps
 * the container a quarter turn past Rotation. The constructor and SetRotation both add that
 * offset, so the stored angle and the look's angle differ by 90 after either one.
 */
#include "SeaHog.h"

#include "CompositeLook.h"
#include "Graphic.h"
#include "LookScenes.h"
#include "Scene.h"
#include "SceneCache.h"

VELL_REGISTER_CLASS(SeaHog)

namespace {

// The look is turned a quarter turn further than Rotation: the default of -90 shows it as its
// scene draws it.
constexpr float kLookTurn = 90.0f;

} // namespace

SeaHog::SeaHog()
{
    Vell::Scene* look = NewCompositeLook();
    for (const char* part : {"SeaHogCannonTop", "SeaHog", "SeaHogCannonBottom"}) {
        Vell::Graphic* graphic = LoadActorFromScene(kCharactersScene, part);
        // Zeroing each part's position stacks all three on the object's position, whatever their
        // places in the scene.
        if (graphic)
            graphic->SetPosition(0.0f, 0.0f);
        AppendLookPart(*look, graphic);
    }
    SetVisual(look);
    // The container is turned, not the parts, so all three turn together: the default of -90 gives
    // 0.
    look->SetRotation(m_rotation + kLookTurn);
    SetReferenceRadius(0.35f);
    SetRadius(0.35f);
}

void SeaHog::RegisterProperties()
{
    AddProperty("Rotation", &SeaHog::GetRotation, &SeaHog::SetRotation);
    AddProperty("AttackDistance", &SeaHog::GetAttackDistance, &SeaHog::SetAttackDistance);
    AddProperty("AttackVelocity", &SeaHog::GetAttackVelocity, &SeaHog::SetAttackVelocity);
    AddProperty("ReturnVelocity", &SeaHog::GetReturnVelocity, &SeaHog::SetReturnVelocity);
}

void SeaHog::SetRotation(float degrees)
{
    m_rotation = degrees;
    if (Vell::Graphic* look = GetVisual())
        look->SetRotation(m_rotation + kLookTurn);
}
