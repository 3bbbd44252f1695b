/*
 * Builds the composite property rows. A Layout specialisation per engine type gives each child
 * index a label and a pointer to its float or 32-bit integer component. The shared template uses
 * Layout to make one float or int child per label, to write an edited child back into a copy of
 * the parent's value (ChildChanged), and to spread the parent's value into its children
 * (RefreshChildren). Each row type then sets its children's spin steps; the vector, random-pair
 * and range rows also put a whole-value Step attribute on the parent row and choose the two-button
 * editor. The explicit instantiations provide the template's members to the row types.
 */
#include "CompositeProperties.h"

#include "PassThroughValidator.h"
#include "wxAdvSpinCtrlEditor.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <iterator>

// Registered in this order during static initialisation.
wxIMPLEMENT_DYNAMIC_CLASS(wxVector2Property, wxPGProperty);
wxIMPLEMENT_DYNAMIC_CLASS(wxRandomPairProperty, wxPGProperty);
wxIMPLEMENT_DYNAMIC_CLASS(wxRangeProperty, wxPGProperty);
wxIMPLEMENT_DYNAMIC_CLASS(wxIntVector2Property, wxPGProperty);
wxIMPLEMENT_DYNAMIC_CLASS(wxAabb2Property, wxPGProperty);
wxIMPLEMENT_DYNAMIC_CLASS(wxIntAabb2Property, wxPGProperty);
wxIMPLEMENT_DYNAMIC_CLASS(wxMatrix32Property, wxPGProperty);
wxIMPLEMENT_DYNAMIC_CLASS(wxSkinningWeightsProperty, wxPGProperty);

namespace {

// Where each child's component lives in the engine value: a float (shown as a double) or a 32-bit
// integer (shown as a long). Children are listed in child-index order.
template <typename T>
struct Layout;

// For every index below the label count, exactly one of FloatAt and IntAt returns a pointer and
// the other returns nullptr; callers use this to choose between a float child and an int child.
template <>
struct Layout<Vell::Vector2> {
    static constexpr const char* Labels[] = {"X", "Y"};
    // Index 0 gives X; any other index gives Y.
    static float* FloatAt(Vell::Vector2& v, int i) { return i == 0 ? &v.X : &v.Y; }
    static std::int32_t* IntAt(Vell::Vector2&, int) { return nullptr; }
};

template <>
struct Layout<Vell::IntVector2> {
    static constexpr const char* Labels[] = {"X", "Y"};
    static float* FloatAt(Vell::IntVector2&, int) { return nullptr; }
    static std::int32_t* IntAt(Vell::IntVector2& v, int i) { return i == 0 ? &v.X : &v.Y; }
};

template <>
struct Layout<Vell::Aabb2> {
    static constexpr const char* Labels[] = {"Left", "Top", "Right", "Bottom"};
    static float* FloatAt(Vell::Aabb2& r, int i)
    {
        // The array is built on each call from the given value; i must be 0..3.
        float* const sides[] = {&r.Left, &r.Top, &r.Right, &r.Bottom};
        return sides[i];
    }
    static std::int32_t* IntAt(Vell::Aabb2&, int) { return nullptr; }
};

template <>
struct Layout<Vell::IntAabb2> {
    static constexpr const char* Labels[] = {"Left", "Top", "Right", "Bottom"};
    static float* FloatAt(Vell::IntAabb2&, int) { return nullptr; }
    static std::int32_t* IntAt(Vell::IntAabb2& r, int i)
    {
        std::int32_t* const sides[] = {&r.Left, &r.Top, &r.Right, &r.Bottom};
        return sides[i];
    }
};

template <>
struct Layout<Vell::RandomPair> {
    static constexpr const char* Labels[] = {"median", "variation"};
    static float* FloatAt(Vell::RandomPair& p, int i) { return i == 0 ? &p.Median : &p.Variation; }
    static std::int32_t* IntAt(Vell::RandomPair&, int) { return nullptr; }
};

template <>
struct Layout<Range> {
    static constexpr const char* Labels[] = {"min", "max"};
    static float* FloatAt(Range& r, int i) { return i == 0 ? &r.Min : &r.Max; }
    static std::int32_t* IntAt(Range&, int) { return nullptr; }
};

template <>
struct Layout<Vell::Matrix32> {
    // Six children, in the order XBasis, YBasis, Translation, X before Y within each.
    static constexpr const char* Labels[] = {"XBasis.X", "XBasis.Y", "YBasis.X",
                                             "YBasis.Y", "Translation.X", "Translation.Y"};
    static float* FloatAt(Vell::Matrix32& m, int i)
    {
        float* const parts[] = {&m.XBasis.X, &m.XBasis.Y, &m.YBasis.X, &m.YBasis.Y, &m.Translation.X, &m.Translation.Y};
        return parts[i];
    }
    static std::int32_t* IntAt(Vell::Matrix32&, int) { return nullptr; }
};

template <>
struct Layout<Vell::SkinningWeights> {
    static constexpr const char* Labels[] = {"Bone A",   "Bone B",   "Bone C",   "Bone D",
                                             "Weight A", "Weight B", "Weight C", "Weight D"};
    // Indices 0..3 are the bones (integers) and 4..7 the weights (floats): child 5 is
    // Pairs[1].Weight and child 1 is Pairs[1].Bone.
    static float* FloatAt(Vell::SkinningWeights& w, int i) { return i >= 4 ? &w.Pairs[i - 4].Weight : nullptr; }
    static std::int32_t* IntAt(Vell::SkinningWeights& w, int i) { return i < 4 ? &w.Pairs[i].Bone : nullptr; }
};

// The label count fixes the number of children: 2 for the vectors, pairs and range, 4 for the
// rectangles, 6 for the matrix and 8 for the skinning weights.
template <typename T>
constexpr int ComponentCount = static_cast<int>(std::size(Layout<T>::Labels));

} // namespace

template <typename T>
EngineCompositeProperty<T>::EngineCompositeProperty(const wxString& label, const wxString& name, const T& value)
    : wxPGProperty(label, name)
{
    // Registers the two-button spin editor so it exists before any row of these types asks for it.
    RegisterAdvSpinCtrlEditor();
    SetValue(ValueToVariant(value));
    // The Layout functions take a non-const reference, so the components are read from a copy of
    // the value.
    T copy = value;
    for (int i = 0; i < ComponentCount<T>; ++i) {
        wxPGProperty* child;
        // A float component gives a float child holding it as a double; otherwise the integer
        // component gives an int child holding it as a long.
        if (const float* component = Layout<T>::FloatAt(copy, i))
            child = new wxFloatProperty(Layout<T>::Labels[i], wxPG_LABEL, *component);
        else
            child = new wxIntProperty(Layout<T>::Labels[i], wxPG_LABEL, *Layout<T>::IntAt(copy, i));
        child->SetAttribute(wxPG_ATTR_SPINCTRL_MOTION, 1L);
        child->SetEditor("SpinCtrl");
        PassThroughValidator::Install(*child);
        // A private child belongs to this row: editing it reaches the parent's value only through
        // ChildChanged.
        AddPrivateChild(child);
    }
}

template <typename T>
wxVariant EngineCompositeProperty<T>::ChildChanged(wxVariant& value, int childIndex, wxVariant& childValue) const
{
    // When the variant does not hold a T, current is null and the value is returned as it came.
    const T* current = ValueFromVariant<T>(value);
    if (!current || childIndex < 0 || childIndex >= ComponentCount<T>)
        return value;
    T changed = *current;
    if (float* component = Layout<T>::FloatAt(changed, childIndex)) {
        double number;
        *component = childValue.Convert(&number) ? static_cast<float>(number) : 0.0f;
    } else {
        long number;
        *Layout<T>::IntAt(changed, childIndex) = childValue.Convert(&number) ? static_cast<std::int32_t>(number) : 0;
    }
    // Rectangle (0, 0, 10, 10) with child 2 (Right) set to -3 becomes (0, 0, -3, 10): nothing
    // swaps Right back above Left.
    return ValueToVariant(changed);
}

template <typename T>
void EngineCompositeProperty<T>::RefreshChildren()
{
    const T* current = ValueFromVariant<T>(GetValue());
    // The constructor sets the value before adding any child, so a refresh can find no children
    // yet.
    if (!current || GetChildCount() == 0)
        return;
    T value = *current;
    // Bounded by both counts, so a row with fewer children than components updates only those it
    // has.
    for (int i = 0; i < ComponentCount<T> && i < static_cast<int>(GetChildCount()); ++i) {
        if (const float* component = Layout<T>::FloatAt(value, i))
            Item(i)->SetValue(static_cast<double>(*component));
        else
            Item(i)->SetValue(static_cast<long>(*Layout<T>::IntAt(value, i)));
    }
}

// The template's members are defined in this file, so every T used by a row type needs an
// instantiation here.
template class EngineCompositeProperty<Vell::Vector2>;
template class EngineCompositeProperty<Vell::IntVector2>;
template class EngineCompositeProperty<Vell::Aabb2>;
template class EngineCompositeProperty<Vell::IntAabb2>;
template class EngineCompositeProperty<Vell::RandomPair>;
template class EngineCompositeProperty<Range>;
template class EngineCompositeProperty<Vell::Matrix32>;
template class EngineCompositeProperty<Vell::SkinningWeights>;

namespace {

// Float children take a double step and int children a long step, matching the child types.
void SetChildStep(wxPGProperty& parent, int index, double step)
{
    parent.Item(index)->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, step);
}

void SetChildStep(wxPGProperty& parent, int index, long step)
{
    parent.Item(index)->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, step);
}

} // namespace

// ---- wxVector2Property -------------------------------------------------------------------------

wxVector2Property::wxVector2Property(const wxString& label, const wxString& name, const Vell::Vector2& value)
    : EngineCompositeProperty(label, name, value)
{
    // Sets a step of 1 per axis both on the parent attribute and on the children.
    SetStep(Vell::Vector2(1.0f, 1.0f));
}

void wxVector2Property::SetStep(const Vell::Vector2& step)
{
    m_step = step;
    // The parent row's Step attribute holds a whole Vector2, for the two-button editor on that
    // row.
    SetAttribute(wxPG_ATTR_SPINCTRL_STEP, Vector2ToVariant(step));
    SetChildStep(*this, 0, static_cast<double>(step.X));
    SetChildStep(*this, 1, static_cast<double>(step.Y));
}

const wxPGEditor* wxVector2Property::DoGetEditorClass() const
{
    // The parent row gets the two-button editor; its children keep the grid's "SpinCtrl".
    return RegisterAdvSpinCtrlEditor();
}

// ---- wxIntVector2Property ----------------------------------------------------------------------

wxIntVector2Property::wxIntVector2Property(const wxString& label, const wxString& name,
                                           const Vell::IntVector2& value)
    : EngineCompositeProperty(label, name, value)
{
    SetStep(1, 1);
}

void wxIntVector2Property::SetStep(std::int32_t stepX, std::int32_t stepY)
{
    // Stores no step and sets no parent attribute: only the two children's steps are set.
    SetChildStep(*this, 0, static_cast<long>(stepX));
    SetChildStep(*this, 1, static_cast<long>(stepY));
}

// ---- wxAabb2Property ---------------------------------------------------------------------------

wxAabb2Property::wxAabb2Property(const wxString& label, const wxString& name, const Vell::Aabb2& value)
    : EngineCompositeProperty(label, name, value)
{
    SetStep(1.0f);
}

void wxAabb2Property::SetStep(float step)
{
    m_step = step;
    // The same step goes to all four sides.
    for (int i = 0; i < 4; ++i)
        SetChildStep(*this, i, static_cast<double>(step));
}

// ---- wxIntAabb2Property ------------------------------------------------------------------------

wxIntAabb2Property::wxIntAabb2Property(const wxString& label, const wxString& name, const Vell::IntAabb2& value)
    : EngineCompositeProperty(label, name, value)
{
    SetStep(1);
}

void wxIntAabb2Property::SetStep(std::int32_t step)
{
    m_step = step;
    for (int i = 0; i < 4; ++i)
        SetChildStep(*this, i, static_cast<long>(step));
}

// ---- wxRandomPairProperty ----------------------------------------------------------------------

wxRandomPairProperty::wxRandomPairProperty(const wxString& label, const wxString& name,
                                           const Vell::RandomPair& value)
    : EngineCompositeProperty(label, name, value)
{
    SetStep(Vell::RandomPair(1.0f, 1.0f));
}

void wxRandomPairProperty::SetStep(const Vell::RandomPair& step)
{
    // The step is kept only in the parent's attribute and the children; the row stores no copy.
    SetAttribute(wxPG_ATTR_SPINCTRL_STEP, RandomPairToVariant(step));
    SetChildStep(*this, 0, static_cast<double>(step.Median));
    SetChildStep(*this, 1, static_cast<double>(step.Variation));
}

const wxPGEditor* wxRandomPairProperty::DoGetEditorClass() const
{
    return RegisterAdvSpinCtrlEditor();
}

// ---- wxRangeProperty ---------------------------------------------------------------------------

wxRangeProperty::wxRangeProperty(const wxString& label, const wxString& name, const Range& value)
    : EngineCompositeProperty(label, name, value)
{
    SetStep(Range(1.0f, 1.0f));
}

void wxRangeProperty::SetStep(const Range& step)
{
    SetAttribute(wxPG_ATTR_SPINCTRL_STEP, RangeToVariant(step));
    SetChildStep(*this, 0, static_cast<double>(step.Min));
    SetChildStep(*this, 1, static_cast<double>(step.Max));
}

const wxPGEditor* wxRangeProperty::DoGetEditorClass() const
{
    return RegisterAdvSpinCtrlEditor();
}

// ---- wxMatrix32Property ------------------------------------------------------------------------

wxMatrix32Property::wxMatrix32Property(const wxString& label, const wxString& name, const Vell::Matrix32& value)
    : EngineCompositeProperty(label, name, value)
{
}

// ---- wxSkinningWeightsProperty -----------------------------------------------------------------

wxSkinningWeightsProperty::wxSkinningWeightsProperty(const wxString& label, const wxString& name,
                                                     const Vell::SkinningWeights& value)
    : EngineCompositeProperty(label, name, value)
{
    // The single-precision step of the weights, as the engine steps them.
    for (int i = 4; i < 8; ++i)
        SetChildStep(*this, i, static_cast<double>(0.1f));
}

