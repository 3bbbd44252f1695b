/*
 * Builds a light whose look is a composite of the editor's bulb icon and the effects scene's
 * DefaultLight actor. Selection shows or hides the effect. Color tints both parts, with the bulb
 * forced opaque. Radius scales the effect only.
 */
#include "Light.h"

#include "CompositeLook.h"
#include "Image.h"
#include "LookScenes.h"
#include "Scene.h"
#include "SceneCache.h"

VELL_REGISTER_CLASS(Light)

Light::Light()
{
    m_bulb = CreateIconGraphic("Editor\\bulb.png");
    m_bulb->SetScale(0.75f, 0.75f);
    m_bulb->SetHitTestMethod(Vell::HitTestMethod::Contents);

    m_effect = LoadActorFromScene(kEffectsScene, "DefaultLight");
    if (m_effect) {
        // Places the effect at the origin of the composite look.
        m_effect->SetPosition(0.0f, 0.0f);
        // Only the bulb can be picked: the effect may cover half the screen.
        m_effect->SetHitTestMethod(Vell::HitTestMethod::Skip);
    }

    Vell::Scene* container = NewCompositeLook();
    AppendLookPart(*container, m_bulb);
    AppendLookPart(*container, m_effect);
    SetVisual(container);

    // Applies the default radius and color to the new parts. These calls must come after m_bulb is
    // built, because SetColor uses it without a check.
    SetRadius(m_radius);
    SetColor(m_color);
}

void Light::RegisterProperties()
{
    AddProperty("Enabled", &Light::GetEnabled, &Light::SetEnabled);
    AddProperty("Color", &Light::GetColor, &Light::SetColor);
    AddProperty("Radius", &Light::GetRadius, &Light::SetRadius);
    AddProperty("EnableTime", &Light::GetEnableTime, &Light::SetEnableTime);
}

void Light::SetSelected(bool selected)
{
    GameObject::SetSelected(selected);
    // Only the effect's visibility changes. The bulb stays shown, so the light can still be seen
    // and picked.
    if (m_effect)
        m_effect->SetVisible(selected);
}

void Light::SetColor(Vell::Color color)
{
    m_color = color;
    // Forces the top byte to FF for the bulb. For example, 0x40FF8800 becomes 0xFFFF8800 on the
    // bulb, while the effect keeps the 0x40 value.
    m_bulb->SetColor(Vell::Color(color.Value | 0xFF000000u));
    if (m_effect)
        m_effect->SetColor(color);
}

void Light::SetRadius(float radius)
{
    m_radius = radius;
    // Radius is used directly as the effect's uniform scale, so a Radius of 3 draws it three times
    // its scene size.
    if (m_effect)
        m_effect->SetScale(radius, radius);
}
