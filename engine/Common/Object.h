// Vell::Object: the root of every reflected engine and game class.
//
// An object carries the description of its most derived class and a serial number (taken from
// one process-wide counter that starts at 1; 0 after destruction). Through the description it
// reads and writes itself field by field:
// - writing: the registered class name, each writable property whose value differs from a
//   freshly constructed object of the class (root class first), then each non-empty collection;
//   load-only and read-only properties are never written;
// - reading: every collection is emptied first, then fields are read by name in any order (the
//   last occurrence wins); absent properties keep their values; an unknown field is fatal.
//
// This header brings in the whole reflection interface: class descriptions, the mix-ins, and
// property and collection descriptions.
#pragma once

#include "RTTIClass.h"

#include <cstdint>

namespace Vell {

class IArchive;
class OArchive;

class Object : public RTTIClass<Object, NullClass> {
public:
    Object();
    // A copy is a new object: it takes a new serial number and keeps its own description.
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // The whole object, class name included. Reading a class name other than this object's is
    // the fatal assertion "Class name mismatch".
    virtual void Read(IArchive& archive);
    virtual void Write(OArchive& archive);
    // Does nothing; nothing calls it. It keeps the place of the operations after it.
    virtual void EmptyHook();
    virtual void ReadFields(IArchive& archive);
    virtual void WriteFields(OArchive& archive);

    // Creates the object whose class name is next in the archive and reads it; the caller owns
    // the result. An unregistered name is the panic "Unregistered class: " + name. Under a
    // Vell::ReadGuard a failure while reading throws and the half-read object is deleted.
    static Object* CreateFromArchive(IArchive& archive);

    const ClassInfo* GetClassInfo() const { return m_classInfo; }
    std::int32_t GetSerialNumber() const { return m_serialNumber; }

private:
    template <class, class, bool>
    friend class Detail::ClassMixIn;
    void SetClassInfo(const ClassInfo* description) { m_classInfo = description; }

    const ClassInfo* m_classInfo;
    std::int32_t m_serialNumber;
};

// The object as a T when its class is T or derives from it, else null.
template <class T>
T* DynamicCast(Object* object)
{
    if (object && object->GetClassInfo()->IsKindOf(&T::GetStaticClassInfo()))
        return static_cast<T*>(object);
    return nullptr;
}

template <class T>
const T* DynamicCast(const Object* object)
{
    return DynamicCast<T>(const_cast<Object*>(object));
}

} // namespace Vell

#include "CollectionInfo.h"
#include "PropertyInfo.h"
