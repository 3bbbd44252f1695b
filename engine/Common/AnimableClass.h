// Vell::AnimableClass<C, B>: the mix-in of classes that register animable properties.
//
// It is Vell::RTTIClass<C, B> with two more registration steps for C's RegisterProperties:
//
//     class Graphic : public Vell::AnimableClass<Graphic, Actor> {
//     public:
//         static void RegisterProperties();
//         ...
//     };
//     void Graphic::RegisterProperties()
//     {
//         AddAnimableProperty("Rotation", &Graphic::GetRotation, &Graphic::SetRotation);
//         AddProperty("Anchors", &Graphic::GetAnchors, &Graphic::SetAnchors);
//         AddLoadOnlyAnimableProperty("OldAlpha", &Graphic::GetOldAlpha, &Graphic::SetOldAlpha);
//         SetMetadata("...");
//     }
//
// An animable property is an ordinary property (read-write, or load-only) with a record in
// Vell::AnimatorRegistry that names the typed animator class of its value type and, optionally,
// a key callback. Tracks of load-only properties are read and then dropped (AnimatorCollection).
//
// A class that registers animable properties derives from AnimableClass itself: deriving through
// a plain RTTIClass from an animable base, its AddAnimableProperty would be the base's, which
// registers with the base's description.
#pragma once

#include "AnimatorRegistry.h"
#include "RTTIClass.h"
#include "TypedAnimator.h"

#include <string>

namespace Vell {

template <class C, class B>
class AnimableClass : public RTTIClass<C, B> {
public:
    using RTTIClass<C, B>::RTTIClass;

    // A read-write property animated by the TypedAnimator of the getter's value type; callback,
    // when given, is called whenever the timeline reaches a key of the property's track.
    template <class Getter, class Setter>
    static void AddAnimableProperty(const std::string& name, Getter getter, Setter setter,
                                    KeyCallback callback = nullptr)
    {
        RTTIClass<C, B>::AddProperty(name, getter, setter, 0);
        Register<Getter>(RTTIClass<C, B>::GetStaticClassInfo().GetProperty(name, false), callback);
    }

    // A load-only property that old files may animate; it has no key callback.
    template <class Getter, class Setter>
    static void AddLoadOnlyAnimableProperty(const std::string& name, Getter getter, Setter setter)
    {
        RTTIClass<C, B>::AddProperty(name, getter, setter, PropertyInfo::LoadOnly);
        Register<Getter>(RTTIClass<C, B>::GetStaticClassInfo().GetLoadOnlyProperty(name, false), nullptr);
    }

private:
    template <class Getter>
    static void Register(const PropertyInfo* property, KeyCallback callback)
    {
        using T = typename Detail::GetterValue<Getter>::Type;
        AnimatorRegistry::Instance().Register(property, &TypedAnimator<T>::GetStaticClassInfo(), callback);
    }
};

} // namespace Vell
