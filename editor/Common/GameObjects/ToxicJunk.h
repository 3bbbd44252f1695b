// ToxicJunk: a barrel or wheel of toxic waste lying in the level; Visual chooses which
// (ToxicJunkVisual), turned by Rotation (degrees) and scaled by Scale.
#pragma once

#include "GameObject.h"
#include "GamePropertyEnums.h"

class ToxicJunk : public Vell::RTTIClass<ToxicJunk, GameObject> {
public:
    ToxicJunk();

    static void RegisterProperties();

    float GetRotation() const { return m_rotation; }
    // Stores and turns the look.
    void SetRotation(float degrees);
    float GetScale() const { return m_scale; }
    // Stores and scales the look to (Scale, Scale).
    void SetScale(float scale);
    ToxicJunkVisual GetVisual() const { return m_visual; }
    // Stores, rebuilds the look for a value of the table (any other keeps the current look) and
    // gives the look Rotation and Scale.
    void SetVisual(ToxicJunkVisual visual);

private:
    float m_rotation = 0.0f;
    float m_scale = 1.0f;
    ToxicJunkVisual m_visual = ToxicJunkVisual::Barrel1;
};
