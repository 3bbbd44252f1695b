/*
 * Builds composite looks: an empty scene hit by its contents, to which the parts that are not null
 * are appended.
 */
#include "CompositeLook.h"

#include "Graphic.h"
#include "Scene.h"

Vell::Scene* NewCompositeLook()
{
    auto* composite = new Vell::Scene();
    composite->SetHitTestMethod(Vell::HitTestMethod::Contents);
    return composite;
}

void AppendLookPart(Vell::Scene& composite, Vell::Graphic* part)
{
    if (part)
        composite.GetChildren().Add(part);
}
