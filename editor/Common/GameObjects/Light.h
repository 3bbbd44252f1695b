// Light: a light of the level. Its look is a container of two parts: the editor's bulb icon, by
// which the light is seen and picked, and a copy of the game's light effect, sized by Radius and
// shown only while the light is selected, so that a level full of lights stays readable.
//
// The bulb takes Color without its transparency, so a faint light is still easy to find; the
// effect takes Color as it is.
#pragma once

#include "Color.h"
#include "GameObject.h"

namespace Vell {
class Graphic;
class Image;
} // namespace Vell

class Light : public Vell::RTTIClass<Light, GameObject> {
public:
    Light();

    static void RegisterProperties();

    // Stores the flag and shows the effect exactly while selected. Until the first call the
    // effect keeps the visibility it has in its scene.
    void SetSelected(bool selected) override;

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    Vell::Color GetColor() const { return m_color; }
    void SetColor(Vell::Color color);
    float GetRadius() const { return m_radius; }
    // Stores and scales the effect to (Radius, Radius).
    void SetRadius(float radius);
    float GetEnableTime() const { return m_enableTime; }
    void SetEnableTime(float seconds) { m_enableTime = seconds; }

    // The two parts of the look, owned by it. The effect is null when the scene's "DefaultLight"
    // is not a graphic: the light then shows its bulb alone.
    Vell::Image* GetBulb() const { return m_bulb; }
    Vell::Graphic* GetEffect() const { return m_effect; }

private:
    bool m_enabled = true;
    Vell::Color m_color{0xFFFFFFFFu};
    float m_radius = 5.0f;
    float m_enableTime = 0.0f;
    Vell::Image* m_bulb = nullptr;
    Vell::Graphic* m_effect = nullptr;
};
