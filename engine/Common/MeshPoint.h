// Vell::MeshPoint: a vertex of a distortion mesh, with its colour and texture coordinate.
//
// A mesh makes its points itself, anchored at the regular grid with their UV there; a point's
// Position is its displacement from that grid. In the scene tool a point shows a handle only
// while its mesh is highlighted or shows its children's handles.
#pragma once

#include "Color.h"
#include "PointObject.h"

namespace Vell {

class MeshPoint : public AnimableClass<MeshPoint, PointObject> {
public:
    MeshPoint();
    static void RegisterProperties();

    void Render(const RenderState& state) override;

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    const Vector2& GetUV() const { return m_uv; }
    void SetUV(const Vector2& uv) { m_uv = uv; }

private:
    Color m_color = Color::White();
    Vector2 m_uv{0.0f, 0.0f};
};

} // namespace Vell
