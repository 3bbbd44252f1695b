// Property descriptions: one named value of a reflected class, bound to a getter and a setter.
//
// Through a description the engine compares a value between two objects, copies it, and reads
// and writes it in an archive without knowing the class. Three layers:
// - Vell::PropertyInfo: flags, name, owner, and the type-independent operations;
// - Vell::TypedPropertyInfo<T>: the operations for value type T (shared by every class), plus
//   Get and Set for callers that know T (animators, after testing GetType);
// - Vell::ClassPropertyInfo<C, T>: the getter and setter of class C.
//
// Archive form and equality of each value type come from Vell::PropertyValue<T>. Defined here:
// float, int, unsigned int, bool, char16_t (the engine's wchar_t: a UTF-16 code unit written as
// an int, read keeping its low 16 bits), std::string, enumerations (an int), Vell::Color (a hex
// word), Vell::Vector2 (a single-line list of two floats, equal within 0.001). A value type defined elsewhere
// specialises PropertyValue next to its own definition; ReadFloatList and WriteFloatList give
// the single-line list forms.
#pragma once

#include "Archive.h"
#include "Color.h"
#include "Vector2.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Vell {

class ClassInfo;
class Object;

// ---------------------------------------------------------------------------------------------
// Archive forms of value types

template <class T, class Enable = void>
struct PropertyValue;

// A single-line list of count floats.
void WriteFloatList(OArchive& archive, const float* values, int count);
void ReadFloatList(IArchive& archive, float* values, int count);
// Two floats as a single-line list ("[ x y ]" in text): the form of vectors and of the level
// model's ranges, for writers that hold the two values apart.
void WriteVector2(OArchive& archive, float x, float y);
Vector2 ReadVector2(IArchive& archive);

template <>
struct PropertyValue<float> {
    static float Read(IArchive& archive) { return archive.ReadFloat(); }
    static void Write(OArchive& archive, float value) { archive.WriteFloat(value); }
    static bool Equals(float a, float b) { return a == b; } // NaN equals nothing
};

template <>
struct PropertyValue<std::int32_t> {
    static std::int32_t Read(IArchive& archive) { return archive.ReadInt(); }
    static void Write(OArchive& archive, std::int32_t value) { archive.WriteInt(value); }
    static bool Equals(std::int32_t a, std::int32_t b) { return a == b; }
};

template <>
struct PropertyValue<std::uint32_t> {
    static std::uint32_t Read(IArchive& archive) { return archive.ReadUInt(); }
    static void Write(OArchive& archive, std::uint32_t value) { archive.WriteUInt(value); }
    static bool Equals(std::uint32_t a, std::uint32_t b) { return a == b; }
};

template <>
struct PropertyValue<bool> {
    static bool Read(IArchive& archive) { return archive.ReadBool(); }
    static void Write(OArchive& archive, bool value) { archive.WriteBool(value); }
    static bool Equals(bool a, bool b) { return a == b; }
};

template <>
struct PropertyValue<char16_t> {
    static char16_t Read(IArchive& archive) { return static_cast<char16_t>(archive.ReadInt() & 0xFFFF); }
    static void Write(OArchive& archive, char16_t value) { archive.WriteInt(static_cast<std::int32_t>(value)); }
    static bool Equals(char16_t a, char16_t b) { return a == b; }
};

template <>
struct PropertyValue<std::string> {
    static std::string Read(IArchive& archive) { return archive.ReadString(); }
    static void Write(OArchive& archive, const std::string& value) { archive.WriteString(value); }
    static bool Equals(const std::string& a, const std::string& b) { return a == b; }
};

template <class E>
struct PropertyValue<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E Read(IArchive& archive) { return static_cast<E>(archive.ReadInt()); }
    static void Write(OArchive& archive, E value) { archive.WriteInt(static_cast<std::int32_t>(value)); }
    static bool Equals(E a, E b) { return a == b; }
};

template <>
struct PropertyValue<Color> {
    static Color Read(IArchive& archive) { return Color(archive.ReadHex()); }
    static void Write(OArchive& archive, const Color& value) { archive.WriteHex(value.Value); }
    static bool Equals(const Color& a, const Color& b) { return a.Value == b.Value; }
};

template <>
struct PropertyValue<Vector2> {
    static Vector2 Read(IArchive& archive) { return ReadVector2(archive); }
    static void Write(OArchive& archive, const Vector2& value) { WriteVector2(archive, value.X, value.Y); }
    // A position or size that drifted by rounding still counts as unchanged.
    static bool Equals(const Vector2& a, const Vector2& b)
    {
        return std::fabs(a.X - b.X) < 0.001f && std::fabs(a.Y - b.Y) < 0.001f;
    }
};

// ---------------------------------------------------------------------------------------------
// Descriptions

class PropertyInfo {
public:
    enum Flags : std::uint8_t {
        ReadOnly = 1, // no setter: the value cannot be set
        LoadOnly = 2, // accepted when reading, never written
    };

    PropertyInfo(std::string name, const ClassInfo* owner, std::uint8_t flags);
    PropertyInfo(const PropertyInfo&) = delete;
    PropertyInfo& operator=(const PropertyInfo&) = delete;
    virtual ~PropertyInfo();

    // The run-time type identity of the value type.
    virtual const std::type_info& GetType() const = 0;
    // Compares the values of two objects of the class by the value type's equality.
    virtual bool Equals(const Object& a, const Object& b) const = 0;
    // The getter on from, then the setter on to (with its effects, even for equal values).
    virtual void Copy(const Object& from, Object& to) const = 0;
    // Reads one complete value, then calls the setter once.
    virtual void Read(Object& object, IArchive& archive) const = 0;
    // Calls the getter once, then writes.
    virtual void Write(const Object& object, OArchive& archive) const = 0;

    std::uint8_t GetFlags() const { return m_flags; }
    const std::string& GetName() const { return m_name; }
    // The class description of the class that registered the property.
    const ClassInfo* GetOwner() const { return m_owner; }
    bool IsReadOnly() const { return (m_flags & ReadOnly) != 0; }
    bool IsLoadOnly() const { return (m_flags & LoadOnly) != 0; }

private:
    std::uint8_t m_flags;
    std::string m_name;
    const ClassInfo* m_owner;
};

template <class T>
class TypedPropertyInfo : public PropertyInfo {
public:
    using PropertyInfo::PropertyInfo;

    const std::type_info& GetType() const override { return typeid(T); }

    bool Equals(const Object& a, const Object& b) const override
    {
        return PropertyValue<T>::Equals(Get(a), Get(b));
    }

    void Copy(const Object& from, Object& to) const override { Set(to, Get(from)); }

    void Read(Object& object, IArchive& archive) const override { Set(object, PropertyValue<T>::Read(archive)); }

    void Write(const Object& object, OArchive& archive) const override
    {
        PropertyValue<T>::Write(archive, Get(object));
    }

    virtual T Get(const Object& object) const = 0;
    // A read-only property panics "Attempt to write read-only property".
    virtual void Set(Object& object, T value) const = 0;
};

namespace Detail {
[[noreturn]] void ReadOnlyPropertyWritten();
} // namespace Detail

// The object is used as a C: callers pass objects of C or of a class derived from it.
template <class C, class T>
class ClassPropertyInfo : public TypedPropertyInfo<T> {
public:
    using Getter = T (C::*)() const;
    using RefGetter = const T& (C::*)() const;
    using Setter = void (C::*)(T);
    using RefSetter = void (C::*)(const T&);

    // getter: Getter or RefGetter; setter: Setter, RefSetter or nullptr. Without a setter the
    // read-only flag is added to flags.
    template <class G, class S>
    ClassPropertyInfo(std::string name, G getter, S setter, std::uint8_t flags)
        : TypedPropertyInfo<T>(std::move(name), &C::GetStaticClassInfo(),
                               static_cast<std::uint8_t>(flags | (HasSetter(setter) ? 0 : PropertyInfo::ReadOnly)))
    {
        StoreGetter(getter);
        StoreSetter(setter);
    }

    T Get(const Object& object) const override
    {
        const C& instance = static_cast<const C&>(object);
        return m_getter ? (instance.*m_getter)() : (instance.*m_refGetter)();
    }

    void Set(Object& object, T value) const override
    {
        if (this->IsReadOnly())
            Detail::ReadOnlyPropertyWritten();
        C& instance = static_cast<C&>(object);
        if (m_setter)
            (instance.*m_setter)(std::move(value));
        else
            (instance.*m_refSetter)(value);
    }

private:
    static bool HasSetter(std::nullptr_t) { return false; }
    template <class S>
    static bool HasSetter(S setter)
    {
        return setter != nullptr;
    }

    void StoreGetter(Getter getter) { m_getter = getter; }
    void StoreGetter(RefGetter getter) { m_refGetter = getter; }
    void StoreSetter(std::nullptr_t) {}
    void StoreSetter(Setter setter) { m_setter = setter; }
    void StoreSetter(RefSetter setter) { m_refSetter = setter; }

    Getter m_getter = nullptr;
    RefGetter m_refGetter = nullptr;
    Setter m_setter = nullptr;
    RefSetter m_refSetter = nullptr;
};

} // namespace Vell
