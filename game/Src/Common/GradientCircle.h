// GradientCircle: a radial glow that the designer places among a layer's level graphics. It fills
// a circle from InnerColor at the centre to OuterColor at the edge, each tinted by the graphic's
// own Color only: the tint of its parents does not reach it.
//
// Radius is in world units (the property "Radius"); the property grid works in level units
// through GetLevelRadius and SetLevelRadius. Size always follows the radius (a square of twice
// the radius) and the pivot stays at the centre.
#pragma once

#include "Color.h"
#include "Graphic.h"

class GradientCircle : public Vell::RTTIClass<GradientCircle, Vell::Graphic> {
public:
    GradientCircle();
    static void RegisterProperties();

    // ---- Actor's operations ------------------------------------------------------------------
    // Inactive: never. Contents: inside the circle. Any other method: inside its square.
    bool HitTest(const Vell::RenderState& state, const Vell::Vector2& point) override;
    void Render(const Vell::RenderState& state) override;

    // ---- Properties --------------------------------------------------------------------------
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius);
    float GetLevelRadius() const;
    void SetLevelRadius(float radius);
    Vell::Color GetInnerColor() const { return m_innerColor; }
    void SetInnerColor(Vell::Color color) { m_innerColor = color; }
    Vell::Color GetOuterColor() const { return m_outerColor; }
    void SetOuterColor(Vell::Color color) { m_outerColor = color; }

private:
    float m_radius = 2560.0f;
    Vell::Color m_innerColor{0xFF000016u};
    Vell::Color m_outerColor{0xFF00598Fu};
};
