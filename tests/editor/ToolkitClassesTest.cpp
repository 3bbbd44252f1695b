// The editor's classes known to the toolkit by name: each found by its name with its registered
// base, and the creatable ones made by the toolkit as the right class.
#include "CompositeProperties.h"
#include "EditorWindow.h"
#include "EngineVariantData.h"
#include "PreviewWindow.h"
#include "wxAdvSpinCtrlEditor.h"
#include "wxBetterColourDialog.h"
#include "wxColorProperty.h"
#include "wxDynamicEditEnumProperty.h"
#include "wxTileSizer.h"
#include "wxVellFileProperty.h"

#include <wx/object.h>
#include <wx/propgrid/editors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Registration {
    const char* name;
    const char* base;
    bool creatable;
    // What the made object must be beyond its class: a variant's type name, an editor's name or a
    // property's value type; empty when the class is all there is to check.
    std::string detail;
};

std::string DetailOf(wxObject& object)
{
    if (auto* data = dynamic_cast<wxVariantData*>(&object))
        return data->GetType().utf8_string();
    if (auto* editor = dynamic_cast<wxPGEditor*>(&object))
        return editor->GetName().utf8_string();
    if (auto* property = dynamic_cast<wxPGProperty*>(&object))
        return property->GetValue().GetType().utf8_string();
    return {};
}

// Deletes an object the test made. The toolkit's editor classes clear the grid's global pointer to
// their own kind when any object of theirs is deleted, the registered one or not: an editor made
// and deleted here would leave every later grid with no editor for its text rows. The pointers are
// put back as they were with the object made.
void DeleteKeepingTheGridsEditors(std::unique_ptr<wxObject> object)
{
    wxPGEditor* const textCtrl = wxPGEditor_TextCtrl;
    wxPGEditor* const choice = wxPGEditor_Choice;
    wxPGEditor* const comboBox = wxPGEditor_ComboBox;
    object.reset();
    wxPGEditor_TextCtrl = textCtrl;
    wxPGEditor_Choice = choice;
    wxPGEditor_ComboBox = comboBox;
}

// Test that every class is registered under its name with its base, that the toolkit makes the
// creatable ones as their own class (variant data with its type name, editors under their grid
// names, properties holding their value type), and that the windows are known but not made.
TEST(ToolkitClassesTest, FoundByNameAndCreated)
{
    const Registration registrations[] = {
        {"wxSkinningWeightsVariantData", "wxObject", true, "SkinningWeights"},
        {"wxMatrix32VariantData", "wxObject", true, "Matrix32"},
        {"wxVector2VariantData", "wxObject", true, "Vector2"},
        {"wxIntVector2VariantData", "wxObject", true, "IntVector2"},
        {"wxAabb2VariantData", "wxObject", true, "Aabb2"},
        {"wxIntAabb2VariantData", "wxObject", true, "IntAabb2"},
        {"wxColorVariantData", "wxObject", true, "Color"},
        {"wxRandomPairVariantData", "wxObject", true, "RandomPair"},
        {"wxRangeVariantData", "wxObject", true, "Range"},
        {"wxAdvSpinCtrlEditor", "wxPGEditor", true, "AdvSpinCtrl"},
        {"wxVector2Property", "wxPGProperty", true, "Vector2"},
        {"wxRandomPairProperty", "wxPGProperty", true, "RandomPair"},
        {"wxRangeProperty", "wxPGProperty", true, "Range"},
        {"wxIntVector2Property", "wxPGProperty", true, "IntVector2"},
        {"wxAabb2Property", "wxPGProperty", true, "Aabb2"},
        {"wxIntAabb2Property", "wxPGProperty", true, "IntAabb2"},
        {"wxColorProperty", "wxPGProperty", true, "Color"},
        {"wxVellFileProperty", "wxFileProperty", true, "string"},
        {"wxDynamicComboBoxEditor", "wxPGComboBoxEditor", true, "DynamicComboBox"},
        {"wxDynamicEditEnumProperty", "wxEditEnumProperty", true, "string"},
        {"wxMatrix32Property", "wxPGProperty", true, "Matrix32"},
        {"wxSkinningWeightsProperty", "wxPGProperty", true, "SkinningWeights"},
        {"wxBetterColourDialog", "wxDialog", true, ""},
        {"wxTileSizer", "wxSizer", false, ""},
        {"EditorWindow", "wxWindow", false, ""},
        {"PreviewWindow", "wxWindow", false, ""},
    };
    for (const Registration& r : registrations) {
        SCOPED_TRACE(r.name);
        const wxClassInfo* info = wxClassInfo::FindClass(r.name);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->GetClassName(), wxString(r.name).wc_str());
        ASSERT_NE(info->GetBaseClassName1(), nullptr);
        EXPECT_EQ(wxString(info->GetBaseClassName1()), r.base);
        EXPECT_EQ(info->IsDynamic(), r.creatable);
        if (!r.creatable) {
            EXPECT_EQ(info->CreateObject(), nullptr);
            continue;
        }
        std::unique_ptr<wxObject> made(info->CreateObject());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassInfo(), info);
        EXPECT_EQ(DetailOf(*made), r.detail);
        DeleteKeepingTheGridsEditors(std::move(made));
    }
}

// Test that the classes of one source register in their fixed order (the nine variant-data
// classes, the eight composite rows, the dynamic choice's editor before its row): the toolkit keeps
// its class list newest first.
TEST(ToolkitClassesTest, RegisteredInOrder)
{
    const std::vector<std::vector<std::string>> orders = {
        {"wxSkinningWeightsVariantData", "wxMatrix32VariantData", "wxVector2VariantData", "wxIntVector2VariantData",
         "wxAabb2VariantData", "wxIntAabb2VariantData", "wxColorVariantData", "wxRandomPairVariantData",
         "wxRangeVariantData"},
        {"wxVector2Property", "wxRandomPairProperty", "wxRangeProperty", "wxIntVector2Property", "wxAabb2Property",
         "wxIntAabb2Property", "wxMatrix32Property", "wxSkinningWeightsProperty"},
        {"wxDynamicComboBoxEditor", "wxDynamicEditEnumProperty"},
    };
    for (const std::vector<std::string>& order : orders) {
        std::vector<std::string> listed;
        for (const wxClassInfo* info = wxClassInfo::GetFirst(); info; info = info->GetNext()) {
            const std::string name = wxString(info->GetClassName()).utf8_string();
            if (std::find(order.begin(), order.end(), name) != order.end())
                listed.push_back(name);
        }
        EXPECT_EQ(std::vector<std::string>(listed.rbegin(), listed.rend()), order);
    }
}

} // namespace
