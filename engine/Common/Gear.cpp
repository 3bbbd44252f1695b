/*
 * Moves one sibling to a point on a sibling spline after the base Actor update, in the parent's
 * space. The spline is looked up before the widget, and a missing parent, spline or widget ends
 * the step with nothing changed.
 */
#include "Gear.h"

#include "Graphic.h"
#include "PointObject.h"
#include "Spline.h"

VELL_REGISTER_CLASS(Vell::Gear)

namespace Vell {

void Gear::RegisterProperties()
{
    AddAnimableProperty("WidgetName", &Gear::GetWidgetName, &Gear::SetWidgetName);
    AddAnimableProperty("SplineName", &Gear::GetSplineName, &Gear::SetSplineName);
    AddAnimableProperty("SplineOffset", &Gear::GetSplineOffset, &Gear::SetSplineOffset);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::StringProperty { Name 'WidgetName' } "
                "Metadata::StringProperty { Name 'SplineName' } "
                "Metadata::FloatProperty { Name 'SplineOffset' Step 0.001 } ] }");
}

Gear::Gear() = default;

void Gear::UpdateStep(int milliseconds)
{
    Actor::UpdateStep(milliseconds);
    Actor* parent = GetParent();
    if (!parent)
        return;
    const ActorCollection& siblings = parent->GetChildren();
    Spline* spline = nullptr;
    // A sibling named SplineName that is not a Spline is passed over, and the search goes on to
    // the next sibling with that name.
    for (std::uint32_t i = 0; i < siblings.GetCount() && !spline; ++i) {
        Actor* sibling = siblings.GetAt(i);
        if (sibling && sibling->GetName() == m_splineName)
            spline = DynamicCast<Spline>(sibling);
    }
    if (!spline)
        return;
    Matrix32 local;
    spline->GetLocalTransform(local);
    // SplineOffset is a fraction of the length: length 200 and offset 0.25 take the point 50
    // along, mapped from spline space to parent space by the spline's local transform.
    const Vector2 p = local.TransformPoint(spline->GetPointAt(spline->GetLength() * m_splineOffset));
    Actor* widget = siblings.FindByName(m_widgetName);
    if (!widget)
        return;
    // A widget that is neither a Graphic nor a PointObject stays where it is.
    if (Graphic* graphic = DynamicCast<Graphic>(widget))
        graphic->SetPosition(p);
    else if (PointObject* point = DynamicCast<PointObject>(widget))
        point->SetPosition(p);
}

} // namespace Vell
