/*
 * Loads a scene file into this scene. For each of the parts Avatar, Coin and Exit that is found,
 * it swaps the part's Eyes child for a SceneIgnoresParentColor wrapper when the class chain allows
 * it, and warns otherwise.
 */
#include "SceneFromFile.h"

#include "Diagnostics.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "SceneFile.h"
#include "SceneIgnoresParentColor.h"
#include "Strings.h"

#include <memory>

namespace {

// Whether the wrapper can take eyes' properties: a graphic of a class on its own chain.
bool CanWrap(const Vell::Actor& eyes)
{
    const Vell::ClassInfo& wrapper = SceneIgnoresParentColor::GetStaticClassInfo();
    const Vell::ClassInfo* eyesClass = eyes.GetClassInfo();
    // The kind-of check runs both ways: one of the two classes must be an ancestor of the other,
    // so that the wrapper can take over the eyes' properties.
    return eyesClass->IsKindOf(&Vell::Graphic::GetStaticClassInfo())
        && (wrapper.IsKindOf(eyesClass) || eyesClass->IsKindOf(&wrapper));
}

void WrapEyes(Vell::Actor& part, const std::string& path)
{
    Vell::Actor* eyes = part.FindChild("Eyes", false);
    if (!eyes)
        return;
    if (!CanWrap(*eyes)) {
        Vell::LogWarning("The Eyes of " + part.GetName() + " in " + path + " are a " + eyes->GetClassInfo()->GetName()
                         + ", not a scene: they keep the colour of their parents\n");
        return;
    }
    auto* wrapper = new SceneIgnoresParentColor();
    // The wrapper takes the eyes' place first, and only then are the old eyes deleted.
    ReplaceActor(*eyes, *wrapper);
    delete eyes;
}

} // namespace

SceneFromFile::SceneFromFile(const std::string& path)
{
    Vell::LoadActorInto(*this, path);
    for (const char* partName : {"Avatar", "Coin", "Exit"}) {
        if (Vell::Actor* part = FindChild(partName, false))
            WrapEyes(*part, path);
    }
}
