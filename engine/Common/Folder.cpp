/*
 * Registers both folder marker classes; FolderBegin gets its one property, Expanded, with matching
 * metadata for editing tools.
 */
#include "Folder.h"

VELL_REGISTER_CLASS(Vell::FolderBegin)
VELL_REGISTER_CLASS(Vell::FolderEnd)

namespace Vell {

void FolderBegin::RegisterProperties()
{
    AddProperty("Expanded", &FolderBegin::GetExpanded, &FolderBegin::SetExpanded);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ Metadata::BoolProperty { Name 'Expanded' } ] }");
}

} // namespace Vell
