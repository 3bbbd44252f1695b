#include "EngineVariantData.h"

// Registered in this order during static initialisation; nothing in the editor creates them by
// name. The toolkit's variant data has no class information of its own, so wxObject is the base.
wxIMPLEMENT_DYNAMIC_CLASS(wxSkinningWeightsVariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxMatrix32VariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxVector2VariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxIntVector2VariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxAabb2VariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxIntAabb2VariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxColorVariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxRandomPairVariantData, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxRangeVariantData, wxObject);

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
