// FishSchool: a school of Count small fish; Visual chooses which (FishSchoolVisual).
#pragma once

#include "GameObject.h"
#include "GamePropertyEnums.h"

#include <cstdint>

class FishSchool : public Vell::RTTIClass<FishSchool, GameObject> {
public:
    FishSchool();

    static void RegisterProperties();

    std::int32_t GetCount() const { return m_count; }
    void SetCount(std::int32_t count) { m_count = count; }
    FishSchoolVisual GetVisual() const { return m_visual; }
    // Stores and rebuilds the look: "FireFly" for Firefly, "SchoolOfFish" for EyeFish; any other
    // value keeps the current look.
    void SetVisual(FishSchoolVisual visual);

private:
    std::int32_t m_count = 10;
    FishSchoolVisual m_visual = FishSchoolVisual::Firefly;
};
