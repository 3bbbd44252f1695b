// SceneIgnoresParentColor: a scene whose subtree is tinted by its own Color only, not by the
// colours of its parents (a creature's eyes keep their colour when the body is tinted).
#pragma once

#include "Scene.h"

class SceneIgnoresParentColor : public Vell::RTTIClass<SceneIgnoresParentColor, Vell::Scene> {
public:
    // A graphic's state computed from the parent's with the tint replaced by white.
    Vell::RenderState& ComputeRenderState(Vell::RenderState& out, const Vell::RenderState& parent) override;
};
