// Vell::TypedAnimator<T>: the animator of the properties of value type T.
//
// Each T is a registered class of its own (base Vell::Animator, no properties, no collections),
// named after the template and its argument: "Vell::TypedAnimator<float>",
// "Vell::TypedAnimator<Vell::Vector2>",
// "Vell::TypedAnimator<std::basic_string<char,std::char_traits<char>,std::allocator<char>>>".
// Scene files name animators by these names. The engine registers the sixteen value types of
// its animable properties (TypedAnimator.cpp); a class that registers an animable property of
// another type brings that type's animator class with it.
//
// A new animator is unbound and has no keys. Clones share the key block until one of them
// changes its keys.
#pragma once

#include "Animator.h"
#include "KeySequence.h"

#include <typeinfo>

namespace Vell {

template <class T>
class TypedAnimator : public RTTIClass<TypedAnimator<T>, Animator> {
public:
    TypedAnimator() { this->SetKeysOffset(m_keys); }

    Animator* Clone() const override { return new TypedAnimator(*this); }

    void Apply(Object& target, std::int64_t ms) override
    {
        T value{};
        if (m_keys.GetValue(Animator::FrameAtTime(ms), value))
            GetTypedProperty().Set(target, std::move(value));
    }

    void SetKeyFromTarget(const Object& target, int frame, int interpolation) override
    {
        m_keys.SetKey(frame, GetTypedProperty().Get(target), interpolation);
    }

    void CopyKeysFrom(const Animator& other) override
    {
        const TypedAnimator& source = dynamic_cast<const TypedAnimator&>(other);
        m_keys = source.m_keys;
        this->SetBinding(source.GetBinding());
    }

    const KeySequence& GetKeySequence() const override { return m_keys; }
    KeySequence& GetKeySequence() override { return m_keys; }

    const TypedKeySequence<T>& GetKeys() const { return m_keys; }
    TypedKeySequence<T>& GetKeys() { return m_keys; }

private:
    // Shares the source's keys and binding (the copy is a new object with a serial number of
    // its own).
    TypedAnimator(const TypedAnimator&) = default;

    // Binding checks the animator class against the property's record, whose class is that of
    // the property's value type, so the property is a TypedPropertyInfo<T>.
    const TypedPropertyInfo<T>& GetTypedProperty() const
    {
        return static_cast<const TypedPropertyInfo<T>&>(*this->GetBinding()->Property);
    }

    TypedKeySequence<T> m_keys;
};

extern template class TypedAnimator<float>;
extern template class TypedAnimator<int>;
extern template class TypedAnimator<unsigned int>;
extern template class TypedAnimator<bool>;
extern template class TypedAnimator<std::string>;
extern template class TypedAnimator<Color>;
extern template class TypedAnimator<Vector2>;
extern template class TypedAnimator<RandomPair>;
extern template class TypedAnimator<BlendMode>;
extern template class TypedAnimator<MovieAction>;
extern template class TypedAnimator<EmitterShape>;
extern template class TypedAnimator<EmissionType>;
extern template class TypedAnimator<AudioAction>;
extern template class TypedAnimator<SoundGroupType>;
extern template class TypedAnimator<HorizontalAlignment>;
extern template class TypedAnimator<VerticalAlignment>;

} // namespace Vell
