/*
 * Loads the effects scene once, on demand, and hands out scaled, playing copies of its named
 * graphic effects. The scene lives behind one process-wide pointer, which an exit handler deletes
 * and clears.
 */
#include "Effects.h"

#include "Diagnostics.h"
#include "GameUtils.h"
#include "Graphic.h"
#include "SceneFromFile.h"
#include "Strings.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kSourceFile = "GameUtils";
constexpr int kEffectNotFoundLine = 443;

SceneFromFile* g_effects = nullptr;

void FreeEffectsScene()
{
    delete g_effects;
    g_effects = nullptr;
}

SceneFromFile& EffectsScene()
{
    if (!g_effects) {
        g_effects = new SceneFromFile(kEffectsScene);
        // Registered after every service the scene's actors use exists, so it runs before they
        // are destroyed.
        std::atexit(&FreeEffectsScene);
    }
    return *g_effects;
}

} // namespace

Vell::Graphic* FindEffect(const std::string& name)
{
    const Vell::Actor* found = EffectsScene().FindChild(name, true);
    if (!found)
        Vell::Panic(kSourceFile, kEffectNotFoundLine, "Effect " + name + " not found.");
    // The unique pointer owns the copy until it proves to be a graphic, so a refused copy is
    // deleted on return.
    std::unique_ptr<Vell::Actor> copy(found->Clone());
    auto* effect = Vell::DynamicCast<Vell::Graphic>(copy.get());
    if (!effect) {
        Vell::LogError("Effect " + name + " in " + kEffectsScene + " is a "
                       + found->GetClassInfo()->GetName() + ", not a graphic: it cannot be used\n");
        return nullptr;
    }
    copy.release();
    // Authored in world units, placed in level units.
    effect->SetScale(effect->GetScale() * WorldToLevel.X);
    effect->PlayFromFrame(0);
    return effect;
}
