/*
 * Registers a mesh point's animable Color and UV with the editor metadata for them, and draws the
 * point's handle in the scene tool only.
 */
#include "MeshPoint.h"

#include "RTTIClass.h"

VELL_REGISTER_CLASS(Vell::MeshPoint)

namespace Vell {

void MeshPoint::RegisterProperties()
{
    AddAnimableProperty("Color", &MeshPoint::GetColor, &MeshPoint::SetColor);
    AddAnimableProperty("UV", &MeshPoint::GetUV, &MeshPoint::SetUV);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::ColorProperty { Name 'Color' } "
                "Metadata::Vector2Property { Name 'UV' Step [ 0.1 0.1 ] } ] }");
}

MeshPoint::MeshPoint() = default;

void MeshPoint::Render(const RenderState& state)
{
    const Actor* mesh = GetParent();
    // The parent check comes before HasAttribute, so a point without a mesh draws nothing; outside
    // editor mode 1 nothing is drawn either.
    if (GetEditorMode() != 1 || !mesh || !mesh->HasAttribute(Highlighted | ShowChildHandles))
        return;
    BeginDraw(state);
    DrawHandle(false);
    EndDraw();
}

} // namespace Vell
