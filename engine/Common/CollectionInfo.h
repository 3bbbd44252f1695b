// Collection descriptions: reach a collection member of any object of a class by name, so that
// objects read and write their collections without knowing their types.
//
// Items pass as Vell::Object pointers; an item handed in is converted to the collection's item
// class by the run-time type test, and an item of another class arrives as null. SetAt, Add and
// InsertAt store their item enabled.
#pragma once

#include <cstdint>
#include <string>

namespace Vell {

class ClassInfo;
class Object;
class IArchive;
class OArchive;

template <class T>
T* DynamicCast(Object* object);

class CollectionInfo {
public:
    CollectionInfo() = default;
    CollectionInfo(const CollectionInfo&) = delete;
    CollectionInfo& operator=(const CollectionInfo&) = delete;
    virtual ~CollectionInfo();

    // The field name in archives.
    virtual const std::string& GetName() const = 0;
    // The class description of the item type.
    virtual const ClassInfo* GetItemClass() const = 0;
    virtual void SetOwnsItems(Object& object, bool owns) const = 0;
    virtual bool GetOwnsItems(Object& object) const = 0;
    virtual bool IsEmpty(Object& object) const = 0;
    virtual std::uint32_t GetCount(Object& object) const = 0;
    virtual Object* GetAt(Object& object, std::uint32_t index) const = 0;
    virtual void SetAt(Object& object, std::uint32_t index, Object* item) const = 0;
    virtual Object* Add(Object& object, Object* item) const = 0;
    virtual void Resize(Object& object, std::uint32_t count) const = 0;
    virtual void Clear(Object& object) const = 0;
    virtual void InsertAt(Object& object, std::uint32_t index, Object* item) const = 0;
    // -1 for an item that no entry holds.
    virtual int IndexOf(Object& object, Object* item) const = 0;
    virtual Object* Remove(Object& object, Object* item) const = 0;
    virtual Object* RemoveAt(Object& object, std::uint32_t index) const = 0;
    virtual void Delete(Object& object, Object* item) const = 0;
    virtual void DeleteAt(Object& object, std::uint32_t index) const = 0;
    virtual void ReadFromArchive(Object& object, IArchive& archive) const = 0;
    virtual void WriteToArchive(Object& object, OArchive& archive) const = 0;
};

// The collection member of class C of type CollectionType (a Vell::Collection).
template <class C, class CollectionType>
class TypedCollectionInfo : public CollectionInfo {
public:
    using Item = typename CollectionType::ItemType;

    template <class X>
    TypedCollectionInfo(std::string name, CollectionType X::*member) : m_name(std::move(name)), m_member(member)
    {
    }

    const std::string& GetName() const override { return m_name; }
    const ClassInfo* GetItemClass() const override { return &Item::GetStaticClassInfo(); }
    void SetOwnsItems(Object& object, bool owns) const override { GetCollection(object).SetOwnsItems(owns); }
    bool GetOwnsItems(Object& object) const override { return GetCollection(object).GetOwnsItems(); }
    bool IsEmpty(Object& object) const override { return GetCollection(object).GetCount() == 0; }
    std::uint32_t GetCount(Object& object) const override { return GetCollection(object).GetCount(); }
    Object* GetAt(Object& object, std::uint32_t index) const override { return GetCollection(object).GetAt(index); }
    void SetAt(Object& object, std::uint32_t index, Object* item) const override
    {
        GetCollection(object).SetAt(index, DynamicCast<Item>(item), false);
    }
    Object* Add(Object& object, Object* item) const override
    {
        return GetCollection(object).Add(DynamicCast<Item>(item));
    }
    void Resize(Object& object, std::uint32_t count) const override { GetCollection(object).Resize(count); }
    void Clear(Object& object) const override { GetCollection(object).Resize(0); }
    void InsertAt(Object& object, std::uint32_t index, Object* item) const override
    {
        GetCollection(object).InsertAt(index, DynamicCast<Item>(item), false);
    }
    int IndexOf(Object& object, Object* item) const override
    {
        return GetCollection(object).Find(DynamicCast<Item>(item));
    }
    Object* Remove(Object& object, Object* item) const override
    {
        return GetCollection(object).Remove(DynamicCast<Item>(item));
    }
    Object* RemoveAt(Object& object, std::uint32_t index) const override
    {
        return GetCollection(object).RemoveAt(index);
    }
    void Delete(Object& object, Object* item) const override { GetCollection(object).Delete(DynamicCast<Item>(item)); }
    void DeleteAt(Object& object, std::uint32_t index) const override { GetCollection(object).DeleteAt(index); }
    void ReadFromArchive(Object& object, IArchive& archive) const override
    {
        GetCollection(object).ReadFromArchive(archive);
    }
    void WriteToArchive(Object& object, OArchive& archive) const override
    {
        GetCollection(object).WriteToArchive(archive);
    }

    CollectionType& GetCollection(Object& object) const { return static_cast<C&>(object).*m_member; }

private:
    std::string m_name;
    CollectionType C::*m_member;
};

} // namespace Vell
