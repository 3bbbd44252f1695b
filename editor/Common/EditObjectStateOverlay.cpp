// EditObjectState's markers over the level, all in opaque green: a circle around each selected
// game object (a creature's of its Radius, any other's of 50 world units), a frame around each
// selected level graphic (a gradient circle's own circle, any other's bounds), the rubber band,
// and, while a path vertex is selected, the curves of every path of the level.
#include "EditObjectState.h"
#include "EditorWindow.h"

#include "Creature.h"
#include "GameObject.h"
#include "GameUtils.h"
#include "GradientCircle.h"
#include "PathVertex.h"
#include "PlatformRenderer.h"
#include "ZoraCommon.h"

namespace {

constexpr Vell::Color kMarker(0xFF00FF00u);
constexpr float kObjectRadius = 50.0f;
constexpr float kWorldUnitsPerLevelUnit = 256.0f;
constexpr float kCurveWidth = 7.0f;
// A link is drawn as 10 segments through 11 points of its curve.
constexpr int kCurveSegments = 10;

} // namespace

void EditObjectState::DrawOverlay()
{
    bool pathVertexSelected = false;
    for (GameObject* object : Window->Objects) {
        if (!object->IsSelected())
            continue;
        const auto* creature = Vell::DynamicCast<Creature>(object);
        const float radius = creature ? creature->GetRadius() * kWorldUnitsPerLevelUnit : kObjectRadius;
        Window->DrawCircle(object->GetWorldPosition(), radius, kMarker);
        pathVertexSelected = pathVertexSelected || Vell::DynamicCast<PathVertex>(object);
    }

    if (Layer* layer = Window->GraphicsLayer) {
        const Vell::Matrix32 layerToView = Window->GetLayerToViewTransform(layer);
        for (Vell::Graphic* graphic : Window->SelectedGraphics) {
            Window->PushWorldTransform();
            Vell::Matrix32 transform;
            graphic->GetWorldTransform(transform);
            Window->MultiplyWorldTransform(transform.Multiply(layerToView));
            if (const auto* circle = Vell::DynamicCast<GradientCircle>(graphic)) {
                Window->DrawCircle(circle->GetSize() * 0.5f, circle->GetRadius(), kMarker);
            } else {
                const Vell::Aabb2 bounds = GetActorBounds(*graphic);
                Window->DrawRect(Vell::Vector2(bounds.Left, bounds.Top), Vell::Vector2(bounds.Right, bounds.Bottom),
                                 kMarker, false);
            }
            Window->PopWorldTransform();
        }
    }

    if (pathVertexSelected)
        DrawPathLinks();

    if (m_rubberBand) {
        const Vell::Aabb2 band(ScreenToWorld(m_pressX, m_pressY), ScreenToWorld(m_lastX, m_lastY));
        Window->DrawRect(Vell::Vector2(band.Left, band.Top), Vell::Vector2(band.Right, band.Bottom), kMarker, false);
    }
}

void EditObjectState::DrawPathLinks()
{
    m_pathLinks.Rebuild(Window->Objects);
    for (std::size_t from = 0; from < m_pathLinks.GetVertexCount(); ++from)
        for (const std::size_t to : m_pathLinks.GetNext(from))
            DrawPathLink(from, to);
}

void EditObjectState::DrawPathLink(std::size_t from, std::size_t to)
{
    // A path's end uses the end vertex itself as the outer control point.
    std::vector<std::size_t> before = m_pathLinks.GetPrevious(from);
    if (before.empty())
        before.push_back(from);
    std::vector<std::size_t> after = m_pathLinks.GetNext(to);
    if (after.empty())
        after.push_back(to);

    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const Vell::Vector2 a = m_pathLinks.GetVertex(from)->GetWorldPosition();
    const Vell::Vector2 b = m_pathLinks.GetVertex(to)->GetWorldPosition();
    for (const std::size_t p : before) {
        const Vell::Vector2 outerBefore = m_pathLinks.GetVertex(p)->GetWorldPosition();
        for (const std::size_t n : after) {
            const Vell::Vector2 outerAfter = m_pathLinks.GetVertex(n)->GetWorldPosition();
            Vell::Vector2 point = Vell::CatmullRom(0.0f, outerBefore, a, b, outerAfter);
            for (int k = 1; k <= kCurveSegments; ++k) {
                const Vell::Vector2 next =
                    Vell::CatmullRom(static_cast<float>(k) * 0.1f, outerBefore, a, b, outerAfter);
                renderer->DrawVector2d(point, next, kMarker, kMarker, kCurveWidth);
                point = next;
            }
        }
    }
}
