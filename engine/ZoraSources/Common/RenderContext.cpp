/*
 * Default bodies for the optional context operations: they do nothing, and (0, 0) reports an
 * unknown size.
 */
#include "RenderContext.h"

RenderContext::~RenderContext() = default;

void RenderContext::SetFullscreen(bool)
{
}

void RenderContext::ReleaseSurfaces()
{
}

Vell::IntVector2 RenderContext::GetBackBufferSize() const
{
    return Vell::IntVector2(0, 0);
}
