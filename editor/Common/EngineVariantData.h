// EngineVariantData: the engine's small value types carried whole in the toolkit's variants, so
// that property-grid rows hold a Vell::Vector2 or a Range as it is, untouched by any conversion.
//
// The type name (the variant's GetType) is how the rest of the property grid recognises a value:
// the spin editor picks its number of buttons and its arithmetic by it.
//
// Values are never changed in place: a variant's data may be shared by several variants (the
// grid's row, the pending value of an edit, the old value an undo action keeps), so a changed
// value is always a new data object. The from-variant functions therefore give read-only access,
// and CopyVariant makes a copy that shares nothing with its original.
#pragma once

#include "Aabb2.h"
#include "Color.h"
#include "IntAabb2.h"
#include "IntVector2.h"
#include "Matrix32.h"
#include "RandomPair.h"
#include "Range.h"
#include "SkinningWeights.h"
#include "Vector2.h"

#include <wx/object.h>
#include <wx/variant.h>

template <typename T>
struct EngineVariantTraits;

template <>
struct EngineVariantTraits<Vell::Vector2> {
    static constexpr const char* TypeName = "Vector2";
};
template <>
struct EngineVariantTraits<Vell::IntVector2> {
    static constexpr const char* TypeName = "IntVector2";
};
template <>
struct EngineVariantTraits<Vell::Aabb2> {
    static constexpr const char* TypeName = "Aabb2";
};
template <>
struct EngineVariantTraits<Vell::IntAabb2> {
    static constexpr const char* TypeName = "IntAabb2";
};
template <>
struct EngineVariantTraits<Vell::Color> {
    static constexpr const char* TypeName = "Color";
};
template <>
struct EngineVariantTraits<Vell::RandomPair> {
    static constexpr const char* TypeName = "RandomPair";
};
template <>
struct EngineVariantTraits<Range> {
    static constexpr const char* TypeName = "Range";
};
template <>
struct EngineVariantTraits<Vell::Matrix32> {
    static constexpr const char* TypeName = "Matrix32";
};
template <>
struct EngineVariantTraits<Vell::SkinningWeights> {
    static constexpr const char* TypeName = "SkinningWeights";
};

// The payload and the operations common to the nine types. Each concrete class below adds its
// registration with the toolkit's class information: the toolkit's variant data is no wxObject,
// so each joins the class system through a wxObject base of its own.
template <typename T>
class EngineVariantData : public wxVariantData {
public:
    // Equal values are equal data, whichever data objects hold them.
    bool Eq(wxVariantData& other) const override
    {
        const auto* same = dynamic_cast<const EngineVariantData*>(&other);
        return same && same->m_value == m_value;
    }
    // These values have no text form of their own (the composite rows make and parse the text):
    // writing succeeds with no text, reading fails.
    bool Write(wxString&) const override { return true; }
    wxString GetType() const override { return EngineVariantTraits<T>::TypeName; }

    const T& GetValue() const { return m_value; }

protected:
    // Every component zero (the engine types that leave their members unset included).
    EngineVariantData() : m_value() {}
    explicit EngineVariantData(const T& value) : m_value(value) {}

private:
    T m_value;
};

// A clone carries the value: the toolkit clones a variant's data to give one of its sharers a copy
// of its own, and a clone with a default payload would lose the value there.
#define VELL_ENGINE_VARIANT_DATA(ClassName, ValueType)                                               \
    class ClassName : public EngineVariantData<ValueType>, public wxObject {                          \
        wxDECLARE_DYNAMIC_CLASS(ClassName);                                                           \
                                                                                                      \
    public:                                                                                           \
        ClassName() = default;                                                                        \
        explicit ClassName(const ValueType& value) : EngineVariantData(value) {}                      \
        wxVariantData* Clone() const override { return new ClassName(GetValue()); }                  \
    };                                                                                                \
    template <>                                                                                       \
    struct EngineVariantDataClass<ValueType> {                                                        \
        using Type = ClassName;                                                                       \
    }

template <typename T>
struct EngineVariantDataClass;

VELL_ENGINE_VARIANT_DATA(wxVector2VariantData, Vell::Vector2);
VELL_ENGINE_VARIANT_DATA(wxIntVector2VariantData, Vell::IntVector2);
VELL_ENGINE_VARIANT_DATA(wxAabb2VariantData, Vell::Aabb2);
VELL_ENGINE_VARIANT_DATA(wxIntAabb2VariantData, Vell::IntAabb2);
VELL_ENGINE_VARIANT_DATA(wxColorVariantData, Vell::Color);
VELL_ENGINE_VARIANT_DATA(wxRandomPairVariantData, Vell::RandomPair);
VELL_ENGINE_VARIANT_DATA(wxRangeVariantData, Range);
VELL_ENGINE_VARIANT_DATA(wxMatrix32VariantData, Vell::Matrix32);
VELL_ENGINE_VARIANT_DATA(wxSkinningWeightsVariantData, Vell::SkinningWeights);

#undef VELL_ENGINE_VARIANT_DATA

// The value inside the variant, or null when the variant is empty or holds another type. Valid
// while the variant holds its data.
template <typename T>
const T* ValueFromVariant(const wxVariant& variant)
{
    const auto* data = dynamic_cast<const EngineVariantData<T>*>(variant.GetData());
    return data ? &data->GetValue() : nullptr;
}

// A new variant with an empty name holding a copy of the value.
template <typename T>
wxVariant ValueToVariant(const T& value)
{
    // The data is a wxObject as well; the variant must take it as its data, not as an object.
    wxVariantData* data = new typename EngineVariantDataClass<T>::Type(value);
    return wxVariant(data);
}

inline const Vell::Vector2* Vector2FromVariant(const wxVariant& v) { return ValueFromVariant<Vell::Vector2>(v); }
inline const Vell::IntVector2* IntVector2FromVariant(const wxVariant& v) { return ValueFromVariant<Vell::IntVector2>(v); }
inline const Vell::Aabb2* Aabb2FromVariant(const wxVariant& v) { return ValueFromVariant<Vell::Aabb2>(v); }
inline const Vell::IntAabb2* IntAabb2FromVariant(const wxVariant& v) { return ValueFromVariant<Vell::IntAabb2>(v); }
inline const Vell::Color* ColorFromVariant(const wxVariant& v) { return ValueFromVariant<Vell::Color>(v); }
inline const Vell::RandomPair* RandomPairFromVariant(const wxVariant& v) { return ValueFromVariant<Vell::RandomPair>(v); }
inline const Range* RangeFromVariant(const wxVariant& v) { return ValueFromVariant<Range>(v); }
inline const Vell::Matrix32* Matrix32FromVariant(const wxVariant& v) { return ValueFromVariant<Vell::Matrix32>(v); }
inline const Vell::SkinningWeights* SkinningWeightsFromVariant(const wxVariant& v)
{
    return ValueFromVariant<Vell::SkinningWeights>(v);
}

inline wxVariant Vector2ToVariant(const Vell::Vector2& v) { return ValueToVariant(v); }
inline wxVariant IntVector2ToVariant(const Vell::IntVector2& v) { return ValueToVariant(v); }
inline wxVariant Aabb2ToVariant(const Vell::Aabb2& v) { return ValueToVariant(v); }
inline wxVariant IntAabb2ToVariant(const Vell::IntAabb2& v) { return ValueToVariant(v); }
inline wxVariant ColorToVariant(const Vell::Color& v) { return ValueToVariant(v); }
inline wxVariant RandomPairToVariant(const Vell::RandomPair& v) { return ValueToVariant(v); }
inline wxVariant RangeToVariant(const Range& v) { return ValueToVariant(v); }
inline wxVariant Matrix32ToVariant(const Vell::Matrix32& v) { return ValueToVariant(v); }
inline wxVariant SkinningWeightsToVariant(const Vell::SkinningWeights& v) { return ValueToVariant(v); }

// A copy of the variant (name and value) that shares no data object with it.
wxVariant CopyVariant(const wxVariant& variant);
