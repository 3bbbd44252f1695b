/*
 * Builds a school of fish whose look follows its Visual property. The constructor passes the
 * default Firefly value through the same setter, so a new school starts with the "FireFly" look.
 */
#include "FishSchool.h"

#include "LookScenes.h"

VELL_REGISTER_CLASS(FishSchool)

FishSchool::FishSchool() { SetVisual(m_visual); }

void FishSchool::RegisterProperties()
{
    AddProperty("Count", &FishSchool::GetCount, &FishSchool::SetCount);
    AddProperty("Visual", &FishSchool::GetVisual, &FishSchool::SetVisual);
}

void FishSchool::SetVisual(FishSchoolVisual visual)
{
    m_visual = visual;
    // A value outside the two members, such as 5 read from a file, is stored but leaves the
    // previous look in place.
    if (visual == FishSchoolVisual::Firefly)
        TakeLook(*this, kCharactersScene, "FireFly");
    else if (visual == FishSchoolVisual::EyeFish)
        TakeLook(*this, kCharactersScene, "SchoolOfFish");
}
