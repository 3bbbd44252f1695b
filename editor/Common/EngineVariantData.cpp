#include "EngineVariantData.h"

wxVariant CopyVariant(const wxVariant& variant)
{
    if (variant.IsNull())
        return wxVariant(static_cast<wxVariantData*>(nullptr), variant.GetName());
    wxVariantData* clone = variant.GetData()->Clone();
    // Every type the grid hands over can be cloned; one that cannot is kept shared rather than lost.
    if (!clone)
        return variant;
    return wxVariant(clone, variant.GetName());
}
