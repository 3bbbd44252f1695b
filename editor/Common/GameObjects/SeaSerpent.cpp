/*
 * Builds the SeaSerpent's look as a container of copied pieces (head, body parts and tail) laid in
 * a line behind the head. SetPartsCount rebuilds the pieces. SetRadius and SetRotation only lay
 * them out again through LayoutParts.
 */
#include "SeaSerpent.h"

#include "CompositeLook.h"
#include "Diagnostics.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "LookScenes.h"
#include "Scene.h"
#include "SceneCache.h"
#include "Strings.h"

#include <algorithm>

VELL_REGISTER_CLASS(SeaSerpent)

namespace {

// World units between the head and the first body part, and between any two further pieces, at
// scale 1.
constexpr float kFirstSpacing = 64.0f;
constexpr float kSpacing = 97.28f;

} // namespace

SeaSerpent::SeaSerpent()
{
    // SetPartsCount needs this container in place, because it uses the visual as a Scene.
    SetVisual(NewCompositeLook());
    SetPartsCount(10);
    SetReferenceRadius(0.77f);
    SetRadius(0.5f);
}

void SeaSerpent::RegisterProperties()
{
    AddProperty("Rotation", &SeaSerpent::GetRotation, &SeaSerpent::SetRotation);
    AddProperty("PartsCount", &SeaSerpent::GetPartsCount, &SeaSerpent::SetPartsCount);
}

void SeaSerpent::SetRadius(float radius)
{
    Creature::SetRadius(radius);
    // LayoutParts scales each piece itself, so the container goes back to 1 or the size would
    // count twice.
    if (Vell::Graphic* look = GetVisual())
        look->SetScale(1.0f, 1.0f);
    LayoutParts();
}

void SeaSerpent::SetRotation(float degrees)
{
    m_rotation = degrees;
    LayoutParts();
}

void SeaSerpent::SetPartsCount(std::int32_t count)
{
    // The first call always builds, because m_built starts false. Later calls with the same count
    // keep the pieces.
    if (m_built && count == m_partsCount)
        return;
    m_partsCount = count;
    m_built = true;
    auto* look = static_cast<Vell::Scene*>(GetVisual());
    look->GetChildren().Clear();

    // Example: a count of 5000 shows 1024 parts and warns. A count of -3 shows none and gives no
    // warning.
    const std::int32_t shown = std::clamp(count, 0, MaxShownParts);
    if (shown < count)
        Vell::LogWarning(Vell::Sprintf("SeaSerpent \"%s\": PartsCount %d, only %d body parts are shown\n",
                                       GetName().c_str(), count, shown));
    AppendLookPart(*look, LoadActorFromScene(kCharactersScene, "SeaSerpent"));
    for (std::int32_t i = 0; i < shown; ++i) {
        Vell::Graphic* part = LoadActorFromScene(kCharactersScene, "SeaSerpentPart");
        // Every further copy would be no graphic either (and warn again).
        if (!part)
            break;
        part->PlayFromFrame(0);
        AppendLookPart(*look, part);
    }
    AppendLookPart(*look, LoadActorFromScene(kCharactersScene, "SeaSerpentTail"));
    LayoutParts();
}

void SeaSerpent::LayoutParts()
{
    Vell::Graphic* look = GetVisual();
    if (!look)
        return;
    const float scale = GetRadius() / GetReferenceRadius();
    const Vell::Vector2 back = -DirectionFromDegrees(m_rotation);
    Vell::Vector2 position(0.0f, 0.0f);
    // Example: a Radius of 0.5 over a reference of 0.77 gives s ≈ 0.65. The first part sits about
    // 41.6 units behind the head, and each further piece about 63.2 more.
    float step = kFirstSpacing * scale;
    Vell::ActorCollection& pieces = look->GetChildren();
    for (std::uint32_t i = 0; i < pieces.GetCount(); ++i) {
        auto* piece = Vell::DynamicCast<Vell::Graphic>(pieces.GetAt(i));
        if (!piece)
            continue;
        piece->SetScale(scale, scale);
        piece->SetRotation(m_rotation + 180.0f);
        piece->SetPosition(position);
        position = position + back * step;
        // From the second piece on, the step is the wider body spacing.
        step = kSpacing * scale;
    }
}
