// Vell::Collection: an ordered, growable list of object pointers held as a member of an object.
//
// It owns its items unless told otherwise (SetOwnsItems(false) before handing them elsewhere),
// keeps a disabled flag beside every item (not stored in archives), and lets the concrete
// collection react to every arrival and departure of an item through two hooks:
//
//     class MarkerCollection : public Vell::Collection<MarkerCollection, Marker> {
//     public:
//         using Collection::Collection;
//         // After an item was placed at index.
//         static void OnInsert(Base& collection, std::uint32_t index);
//         // While the item is still at index, before it is taken out or deleted.
//         static void OnRemove(Base& collection, std::uint32_t index);
//     };
//
// The hooks are static and public and receive the collection as its base class: they run from
// the base destructor too (every item leaves through OnRemove), when the derived part is
// already gone, so they must not cast it to the derived type nor keep state in it. A concrete
// collection adds no data members.
//
// Indices are unsigned; an index out of range is the fatal assertion "Index out of bounds".
#pragma once

#include "Archive.h"
#include "MemoryUtils.h"
#include "Object.h"

#include <cstdint>
#include <memory>
#include <new>

namespace Vell {

namespace Detail {
[[noreturn]] void CollectionIndexOutOfBounds();
[[noreturn]] void CollectionIndexOfAbsent();
[[noreturn]] void CollectionRemoveAbsent();
[[noreturn]] void CollectionInvalidItemClass();
} // namespace Detail

template <class Derived, class T>
class Collection {
public:
    using Base = Collection<Derived, T>;
    using ItemType = T;

    struct Entry {
        T* item;
        std::int32_t disabled; // 0 or 1
    };

    // Empty, no array, owning its items. owner: the object holding the collection as a member,
    // for the hooks.
    explicit Collection(Object* owner) : m_owner(owner) {}
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    // Every item gets its remove hook; owned items are deleted.
    virtual ~Collection()
    {
        Resize(0);
        ::operator delete(m_entries);
    }

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    bool GetOwnsItems() const { return m_ownsItems; }
    void SetOwnsItems(bool owns) { m_ownsItems = owns; }
    Object* GetOwner() const { return m_owner; }

    T* GetAt(std::uint32_t index) const
    {
        CheckIndex(index, m_count);
        return m_entries[index].item;
    }
    T* operator[](std::uint32_t index) const { return GetAt(index); }
    // The entries as they lie in memory (GetCount of them), for walks that read ahead.
    const Entry* GetEntries() const { return m_entries; }

    bool IsItemDisabled(std::uint32_t index) const
    {
        CheckIndex(index, m_count);
        return m_entries[index].disabled != 0;
    }
    void SetItemDisabled(std::uint32_t index, bool disabled)
    {
        CheckIndex(index, m_count);
        m_entries[index].disabled = disabled ? 1 : 0;
    }

    // The index of the first entry holding the item, or -1.
    int Find(const T* item) const
    {
        for (std::uint32_t i = 0; i < m_count; ++i)
            if (m_entries[i].item == item)
                return static_cast<int>(i);
        return -1;
    }

    // The index of the item; an absent item is the fatal assertion "Object not found".
    std::uint32_t IndexOf(const T* item) const
    {
        const int index = Find(item);
        if (index < 0)
            Detail::CollectionIndexOfAbsent();
        return static_cast<std::uint32_t>(index);
    }

    // Replaces the entry's item (which leaves through the remove hook and is deleted when owned).
    void SetAt(std::uint32_t index, T* item, bool disabled = false)
    {
        CheckIndex(index, m_count);
        if (m_entries[index].item) {
            Derived::OnRemove(*this, index);
            DropItem(index);
        }
        m_entries[index] = {item, disabled ? 1 : 0};
        Derived::OnInsert(*this, index);
    }

    void InsertAt(std::uint32_t index, T* item, bool disabled = false)
    {
        CheckIndex(index, m_count + 1);
        Resize(m_count + 1);
        MemMove(m_entries + index + 1, m_entries + index, (m_count - 1 - index) * sizeof(Entry));
        m_entries[index] = {item, disabled ? 1 : 0};
        Derived::OnInsert(*this, index);
    }

    // Appends the item enabled; returns it.
    T* Add(T* item)
    {
        Resize(m_count + 1);
        m_entries[m_count - 1] = {item, 0};
        Derived::OnInsert(*this, m_count - 1);
        return item;
    }

    // Takes the item out without deleting it; the caller owns it now.
    T* RemoveAt(std::uint32_t index)
    {
        CheckIndex(index, m_count);
        Derived::OnRemove(*this, index);
        T* item = m_entries[index].item;
        MemMove(m_entries + index, m_entries + index + 1, (m_count - 1 - index) * sizeof(Entry));
        m_entries[m_count - 1] = {nullptr, 0};
        const bool owns = m_ownsItems;
        m_ownsItems = false;
        Resize(m_count - 1);
        m_ownsItems = owns;
        return item;
    }

    void DeleteAt(std::uint32_t index)
    {
        CheckIndex(index, m_count);
        Derived::OnRemove(*this, index);
        DropItem(index);
        MemMove(m_entries + index, m_entries + index + 1, (m_count - 1 - index) * sizeof(Entry));
        m_entries[m_count - 1] = {nullptr, 0};
        Resize(m_count - 1);
    }

    // An absent item is the panic "Object not found".
    T* Remove(T* item) { return RemoveAt(IndexOfOrPanic(item)); }
    void Delete(T* item) { DeleteAt(IndexOfOrPanic(item)); }

    // Shrinking runs the remove hook of every dropped item (deleting it when owned); 0 frees the
    // array. Growing adds empty entries; the capacity is at least 8, then 1.5 times the count.
    void Resize(std::uint32_t count)
    {
        if (count == m_count)
            return;
        if (count < m_count) {
            for (std::uint32_t i = count; i < m_count; ++i) {
                if (m_entries[i].item) {
                    Derived::OnRemove(*this, i);
                    DropItem(i);
                }
            }
            m_count = count;
            if (count == 0) {
                ::operator delete(m_entries);
                m_entries = nullptr;
                m_capacity = 0;
            }
            return;
        }
        if (count > m_capacity) {
            const std::uint32_t capacity = count <= 8 ? 8 : count + count / 2;
            Entry* entries = static_cast<Entry*>(::operator new(capacity * sizeof(Entry)));
            MemCopy(entries, m_entries, m_count * sizeof(Entry));
            ::operator delete(m_entries);
            m_entries = entries;
            m_capacity = capacity;
        }
        for (std::uint32_t i = m_count; i < count; ++i)
            m_entries[i] = {nullptr, 0};
        m_count = count;
    }

    void Clear() { Resize(0); }

    // Empties the collection, then appends every object of the archive's collection. Under a
    // Vell::ReadGuard an item that fails to read is deleted and the items read so far stay
    // owned by the collection.
    void ReadFromArchive(IArchive& archive)
    {
        archive.BeginCollection();
        Resize(0);
        while (!archive.IsEndOfCollection()) {
            archive.BeginItem();
            std::unique_ptr<Object> object(Object::CreateFromArchive(archive));
            T* item = DynamicCast<T>(object.get());
            if (!item)
                Detail::CollectionInvalidItemClass();
            Resize(m_count + 1);
            object.release();
            m_entries[m_count - 1] = {item, 0};
            Derived::OnInsert(*this, m_count - 1);
            archive.EndItem();
        }
        archive.EndCollection();
    }

    // One item per block; an empty collection as a single-line list. Disabled items are written.
    void WriteToArchive(OArchive& archive) const
    {
        archive.BeginCollection(m_count != 0);
        for (std::uint32_t i = 0; i < m_count; ++i) {
            archive.BeginItem();
            m_entries[i].item->Write(archive);
            archive.EndItem();
        }
        archive.EndCollection();
    }

    // Iteration over the items (disabled ones included).
    class Iterator {
    public:
        explicit Iterator(const Entry* entry) : m_entry(entry) {}
        T* operator*() const { return m_entry->item; }
        Iterator& operator++()
        {
            ++m_entry;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_entry != other.m_entry; }

    private:
        const Entry* m_entry;
    };
    Iterator begin() const { return Iterator(m_entries); }
    Iterator end() const { return Iterator(m_entries + m_count); }

protected:
    // The hooks of a collection that declares none.
    static void OnInsert(Base&, std::uint32_t) {}
    static void OnRemove(Base&, std::uint32_t) {}

private:
    static void CheckIndex(std::uint32_t index, std::uint32_t limit)
    {
        if (index >= limit)
            Detail::CollectionIndexOutOfBounds();
    }

    std::uint32_t IndexOfOrPanic(const T* item) const
    {
        const int index = Find(item);
        if (index < 0)
            Detail::CollectionRemoveAbsent();
        return static_cast<std::uint32_t>(index);
    }

    // Deletes the entry's item when owning; the entry is cleared either way.
    void DropItem(std::uint32_t index)
    {
        T* item = m_entries[index].item;
        m_entries[index] = {nullptr, 0};
        if (m_ownsItems)
            delete item;
    }

    // The owner comes before the count, so that an actor's count of children lies in the cache
    // line of its other fields that every frame reads (Actor.h).
    Entry* m_entries = nullptr;
    Object* m_owner;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    bool m_ownsItems = true;
};

} // namespace Vell
