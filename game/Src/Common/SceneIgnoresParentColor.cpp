/*
 * Copies the parent's render state with a white tint before computing its own, so only this
 * scene's Color tints its subtree.
 */
#include "SceneIgnoresParentColor.h"

VELL_REGISTER_CLASS(SceneIgnoresParentColor)

Vell::RenderState& SceneIgnoresParentColor::ComputeRenderState(Vell::RenderState& out, const Vell::RenderState& parent)
{
    Vell::RenderState untinted = parent;
    untinted.Tint = Vell::Color::White();
    return Vell::Graphic::ComputeRenderState(out, untinted);
}
