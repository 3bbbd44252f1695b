/*
 * Builds a landmark shown as the editor's target icon at half size.
 */
#include "Landmark.h"

#include "Image.h"
#include "SceneCache.h"

VELL_REGISTER_CLASS(Landmark)

Landmark::Landmark()
{
    Vell::Image* icon = CreateIconGraphic("Editor\\target.png");
    icon->SetScale(0.5f, 0.5f);
    SetVisual(icon);
}
