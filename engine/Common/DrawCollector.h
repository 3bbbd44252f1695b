// Vell::DrawCollector: receives the drawables of an actor tree as a list of draw items instead of
// having them drawn (Vell::Actor::CollectDrawables). The engine defines no collector; a caller
// that wants the list supplies one.
//
// Items arrive back to front, each with the render state it would be drawn with.
#pragma once

#include "PropertyEnums.h"
#include "RenderEnums.h"
#include "RenderState.h"

namespace Vell {

class Actor;
class Texture;

class DrawCollector {
public:
    // texture: null for drawables without one (texts, a scene that draws into a render target).
    virtual void Add(Actor& actor, const RenderState& state, Texture* texture, CombineMode combineMode,
                     BlendMode blendMode) = 0;

protected:
    ~DrawCollector() = default;
};

} // namespace Vell
