// LostLure: the lure an angler fish has lost, scaled by Scale.
#pragma once

#include "GameObject.h"

class LostLure : public Vell::RTTIClass<LostLure, GameObject> {
public:
    LostLure();

    static void RegisterProperties();

    float GetScale() const { return m_scale; }
    // Stores and scales the look to (Scale, Scale).
    void SetScale(float scale);

private:
    float m_scale = 1.0f;
};
