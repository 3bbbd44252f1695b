#include "PathVertex.h"

#include "Graphic.h"
#include "LookScenes.h"

VELL_REGISTER_CLASS(PathVertex)

PathVertex::PathVertex()
{
    // Shown at its natural size, whatever scale the scene gives the marker.
    if (Vell::Graphic* look = TakeLook(*this, kItemsScene, "PathVertex"))
        look->SetScale(1.0f, 1.0f);
}

void PathVertex::RegisterProperties()
{
    AddProperty("NextVertexName", &PathVertex::GetNextVertexName, &PathVertex::SetNextVertexName);
}
