// Composite property rows: an engine vector, rectangle, range, random pair, matrix or set of
// skinning weights shown as one row whose value is the whole engine value (EngineVariantData),
// with one child row per component under it.
//
// Editing a child gives the parent a new value with that one component replaced (nothing is
// clamped or reordered: a rectangle may hold a Right below its Left); setting the parent's value
// sets the children. The vector, random-pair and range rows carry the two-button spin editor
// ("AdvSpinCtrl") on the parent row itself, with a "Step" attribute of their own type; every child
// row uses the grid's "SpinCtrl" editor with motion spinning.
#pragma once

#include "EngineVariantData.h"

#include <wx/propgrid/property.h>

#include <cstdint>

// What the eight rows share: the children made from the value's components, and the two hooks by
// which the grid composes a child edit into the parent's value and spreads the value back out.
template <typename T>
class EngineCompositeProperty : public wxPGProperty {
public:
    // The parent's value with the component of the child index replaced (converted to the
    // component's type; what does not convert counts as 0); unchanged for an index out of range.
    wxVariant ChildChanged(wxVariant& value, int childIndex, wxVariant& childValue) const override;
    // Sets each child from its component of the parent's value.
    void RefreshChildren() override;

protected:
    EngineCompositeProperty(const wxString& label, const wxString& name, const T& value);
};

class wxVector2Property : public EngineCompositeProperty<Vell::Vector2> {
    wxDECLARE_DYNAMIC_CLASS(wxVector2Property);

public:
    wxVector2Property(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                      const Vell::Vector2& value = Vell::Vector2(0.0f, 0.0f));

    // Steps of the parent row's buttons and of the children X and Y.
    void SetStep(const Vell::Vector2& step);
    const Vell::Vector2& GetStep() const { return m_step; }

    const wxPGEditor* DoGetEditorClass() const override;

private:
    Vell::Vector2 m_step{1.0f, 1.0f};
};

class wxIntVector2Property : public EngineCompositeProperty<Vell::IntVector2> {
    wxDECLARE_DYNAMIC_CLASS(wxIntVector2Property);

public:
    wxIntVector2Property(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                         const Vell::IntVector2& value = Vell::IntVector2(0, 0));

    void SetStep(std::int32_t stepX, std::int32_t stepY);

};

class wxAabb2Property : public EngineCompositeProperty<Vell::Aabb2> {
    wxDECLARE_DYNAMIC_CLASS(wxAabb2Property);

public:
    wxAabb2Property(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                    const Vell::Aabb2& value = Vell::Aabb2(0.0f, 0.0f, 0.0f, 0.0f));

    void SetStep(float step);
    float GetStep() const { return m_step; }


private:
    float m_step = 1.0f;
};

class wxIntAabb2Property : public EngineCompositeProperty<Vell::IntAabb2> {
    wxDECLARE_DYNAMIC_CLASS(wxIntAabb2Property);

public:
    wxIntAabb2Property(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                       const Vell::IntAabb2& value = Vell::IntAabb2(0, 0, 0, 0));

    void SetStep(std::int32_t step);
    std::int32_t GetStep() const { return m_step; }


private:
    std::int32_t m_step = 1;
};

class wxRandomPairProperty : public EngineCompositeProperty<Vell::RandomPair> {
    wxDECLARE_DYNAMIC_CLASS(wxRandomPairProperty);

public:
    wxRandomPairProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                         const Vell::RandomPair& value = Vell::RandomPair());

    void SetStep(const Vell::RandomPair& step);

    const wxPGEditor* DoGetEditorClass() const override;
};

class wxRangeProperty : public EngineCompositeProperty<Range> {
    wxDECLARE_DYNAMIC_CLASS(wxRangeProperty);

public:
    wxRangeProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                    const Range& value = Range());

    void SetStep(const Range& step);

    const wxPGEditor* DoGetEditorClass() const override;
};

class wxMatrix32Property : public EngineCompositeProperty<Vell::Matrix32> {
    wxDECLARE_DYNAMIC_CLASS(wxMatrix32Property);

public:
    wxMatrix32Property(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                       const Vell::Matrix32& value = Vell::Matrix32::Identity());

};

class wxSkinningWeightsProperty : public EngineCompositeProperty<Vell::SkinningWeights> {
    wxDECLARE_DYNAMIC_CLASS(wxSkinningWeightsProperty);

public:
    wxSkinningWeightsProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                              const Vell::SkinningWeights& value = Vell::SkinningWeights());

};
