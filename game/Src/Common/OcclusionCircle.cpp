/*
 * Implements the occlusion circle. Its constructor takes the look of the effects scene's image and
 * anchors its texture path at the project directory. Each update reports the circle to the owning
 * layer, and the radius setter keeps the size in step.
 */
#include "OcclusionCircle.h"

#include "Effects.h"
#include "GameUtils.h"
#include "Strings.h"

#include <memory>

VELL_REGISTER_CLASS(OcclusionCircle)

void OcclusionCircle::RegisterProperties()
{
    AddProperty("Radius", &OcclusionCircle::GetRadius, &OcclusionCircle::SetRadius);
    AddProperty("OcclusionRadius", &OcclusionCircle::GetOcclusionRadius, &OcclusionCircle::SetOcclusionRadius);
    AddProperty("IgnoreLayers", &OcclusionCircle::GetIgnoreLayers, &OcclusionCircle::SetIgnoreLayers);
}

OcclusionCircle::OcclusionCircle()
{
    // The effect graphic is owned here and is deleted when the constructor ends, after Assign has
    // taken its look.
    std::unique_ptr<Vell::Graphic> effect(FindEffect("OcclusionCircle"));
    if (auto* image = Vell::DynamicCast<Vell::Image>(effect.get()))
        Assign(*image);
    // Anchored at the project directory: the path no longer depends on where the circle is put.
    // Leading separators of the resolved path are dropped, so that there is exactly one.
    const std::string resolved = ResolvePath(GetTexturePath());
    // For example, a resolved "\\Data/Effects/occlusion.png" becomes
    // "/Data/Effects/occlusion.png".
    SetTexturePath("/" + Vell::TrimLeftChars(resolved, "/\\"));
    SetScale(1.0f, 1.0f);
    SetPivot(0.5f, 0.5f);
    SetRadius(8.0f);
}

void OcclusionCircle::UpdateStep(int milliseconds)
{
    if (Vell::Actor* parent = GetParent()) {
        // Only the grandparent is asked, and it is asked on every step, so the owner hears from
        // the circle once per update.
        if (auto* owner = dynamic_cast<OcclusionCircleOwner*>(parent->GetParent()))
            owner->AddOcclusionCircle(this);
    }
    Vell::Image::UpdateStep(milliseconds);
}

void OcclusionCircle::SetRadius(float radius)
{
    m_radius = radius;
    // Both sides use WorldToLevel.X: a radius of 8 with an X of 0.5 gives a size of 32 by 32.
    SetSize(2.0f * radius / WorldToLevel.X, 2.0f * radius / WorldToLevel.X);
}

void OcclusionCircle::SetIgnoreLayers(const std::string& text)
{
    m_ignoreLayers = text;
    m_ignoredLayerNames = Vell::SplitAny(text, ",");
    // A single name keeps its blanks, so "Back, Front" gives "Back" and "Front", while " Back"
    // stays " Back".
    if (m_ignoredLayerNames.size() > 1) {
        for (std::string& name : m_ignoredLayerNames)
            name = Vell::Trim(name);
    }
}
