// The mix-ins through which a reflected class gets its static class description, its factory
// and its registration steps.
//
//     // Marker.h
//     class Marker : public Vell::RTTIClass<Marker, Vell::Object> {
//     public:
//         static void RegisterProperties();   // optional; public
//         ...
//     };
//     // Marker.cpp (at global scope)
//     VELL_REGISTER_CLASS(Vell::Marker)
//     void Marker::RegisterProperties()
//     {
//         AddProperty("Frame", &Marker::GetFrame, &Marker::SetFrame);
//         AddCollection("Items", &Marker::m_items);
//         SetMetadata("...");
//     }
//
// `Vell::RTTIClass<C, B>` derives from B; `Vell::AbstractRTTIClass<C, B>` registers C as abstract
// (created by name, it panics "Attempt to instantiate abstract class"). The description is built
// from Vell::GetTypeName<C>(), the base's description, the factory and C's RegisterProperties
// when C declares one. VELL_REGISTER_CLASS in the class's source file makes sure the class is
// registered during static initialisation even when the program never constructs one itself.
//
// Constructors: the mix-in forwards any constructor arguments to B, and after B's constructor
// has run it stores C's description in the object, so a constructed object always carries the
// description of its most derived class.
#pragma once

#include "ClassInfo.h"
#include "TypeName.h"

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace Vell {

class Object;
template <class C, class T>
class ClassPropertyInfo;
template <class C, class CollectionType>
class TypedCollectionInfo;

// The empty root of every reflected class chain.
class NullClass {
};

namespace Detail {

[[noreturn]] void AbstractInstantiation();

// The getter's value type: T for `T (X::*)() const` and `const T& (X::*)() const`.
template <class Getter>
struct GetterValue;
template <class R, class X>
struct GetterValue<R (X::*)() const> {
    using Type = std::remove_cvref_t<R>;
};

template <class C, class B, bool Abstract>
class ClassMixIn : public B {
public:
    using BaseClass = B;

    static ClassInfo& GetStaticClassInfo() { return s_classInfo; }

    // The factory: a new default-constructed C (null when the allocation yields null); for an
    // abstract class the panic "Attempt to instantiate abstract class".
    static Object* Create()
    {
        if constexpr (Abstract)
            AbstractInstantiation();
        else
            return new (std::nothrow) C();
    }

    // Hidden by C's own when C declares one; this one registers nothing.
    static void RegisterProperties() {}

    // Registration steps, for C's RegisterProperties.
    static void SetMetadata(const std::string& text) { s_classInfo.SetMetadata(text); }

    // A property of the value type the getter returns. The getter returns T or const T& and
    // is const; the setter takes T or const T&, or is nullptr (the property is then read-only).
    // Getters and setters of a base class of C may be given. flags: 0, or 2 for load-only.
    template <class Getter, class Setter>
    static void AddProperty(const std::string& name, Getter getter, Setter setter, std::uint8_t flags = 0)
    {
        using T = typename GetterValue<Getter>::Type;
        s_classInfo.AddProperty(new ClassPropertyInfo<C, T>(name, getter, setter, flags));
    }

    // A collection member of C (a Vell::Collection).
    template <class CollectionType, class X>
    static void AddCollection(const std::string& name, CollectionType X::*member)
    {
        s_classInfo.AddCollection(new TypedCollectionInfo<C, CollectionType>(name, member));
    }

protected:
    ClassMixIn() { StoreClassInfo(); }

    template <class A0, class... Args>
        requires(sizeof...(Args) > 0 || !std::is_base_of_v<ClassMixIn, std::remove_cvref_t<A0>>)
    explicit ClassMixIn(A0&& a0, Args&&... args) : B(std::forward<A0>(a0), std::forward<Args>(args)...)
    {
        StoreClassInfo();
    }

    ClassMixIn(const ClassMixIn& other) : B(other) { StoreClassInfo(); }
    ClassMixIn& operator=(const ClassMixIn&) = default;

private:
    static const ClassInfo* BaseClassInfo()
    {
        if constexpr (std::is_same_v<B, NullClass>)
            return nullptr;
        else
            return &B::GetStaticClassInfo();
    }

    void StoreClassInfo()
    {
        // Vell::Object stores its own description; it has no Object base yet at this point.
        if constexpr (!std::is_same_v<B, NullClass>)
            this->SetClassInfo(&s_classInfo);
    }

    inline static ClassInfo s_classInfo{GetTypeName<C>(), BaseClassInfo(), &C::Create, &C::RegisterProperties,
                                        Abstract};
};

} // namespace Detail

template <class C, class B>
class RTTIClass : public Detail::ClassMixIn<C, B, false> {
public:
    using Detail::ClassMixIn<C, B, false>::ClassMixIn;
};

template <class C, class B>
class AbstractRTTIClass : public Detail::ClassMixIn<C, B, true> {
public:
    using Detail::ClassMixIn<C, B, true>::ClassMixIn;
};

} // namespace Vell

#define VELL_DETAIL_CONCAT2(a, b) a##b
#define VELL_DETAIL_CONCAT(a, b) VELL_DETAIL_CONCAT2(a, b)

// Registers a reflected class during static initialisation. Use once, in the class's source file,
// at global scope. Template arguments with commas need parentheses around the whole type.
#define VELL_REGISTER_CLASS(...)                                                                           \
    [[maybe_unused]] static const ::Vell::ClassInfo* const VELL_DETAIL_CONCAT(g_vellRegisteredClass_, __LINE__) = \
        &__VA_ARGS__::GetStaticClassInfo();
