/*
 * Creates, reads and writes reflected objects through their class descriptions. CreateFromArchive
 * looks the class up by the archive's next class name, makes an instance and calls Read, which
 * checks the name and calls ReadFields. Write mirrors this through WriteFields. ReadFields matches
 * each archived field name against the description's properties, collections and load-only
 * properties, and WriteFields skips values equal to those of a fresh instance.
 */
#include "Object.h"

#include "Archive.h"
#include "ClassRegistry.h"
#include "Diagnostics.h"

#include <memory>

VELL_REGISTER_CLASS(Vell::Object)

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/Object";
constexpr int kUnregisteredClassLine = 71;
constexpr int kNoInstanceLine = 74;
constexpr int kClassMismatchLine = 88;
constexpr int kUnknownFieldLine = 137;

// Serial numbers are never reused; main thread only, like all object creation.
std::int32_t g_nextSerialNumber = 1;

} // namespace

// Each construction takes the next serial number, so serial numbers follow creation order.
Object::Object() : m_classInfo(&GetStaticClassInfo()), m_serialNumber(g_nextSerialNumber++)
{
}

Object::Object(const Object&) : Object()
{
}

Object::~Object()
{
    // Written through volatile so that the store survives: a stale pointer to a destroyed object
    // then reads serial number 0.
    *static_cast<volatile std::int32_t*>(&m_serialNumber) = 0;
}

void Object::EmptyHook()
{
}

Object* Object::CreateFromArchive(IArchive& archive)
{
    const std::string name = archive.PeekClassName();
    const ClassInfo* description = ClassRegistry::Find(name);
    if (!description)
        Panic(kSourceFile, kUnregisteredClassLine, "Unregistered class: " + name);
    // The unique_ptr deletes the instance if Read throws; ownership passes to the caller only once
    // reading is done.
    std::unique_ptr<Object> object(description->CreateInstance());
    if (!object)
        AssertFailed(kSourceFile, kNoInstanceLine);
    object->Read(archive);
    return object.release();
}

void Object::Read(IArchive& archive)
{
    const std::string name = archive.BeginObject();
    if (name != m_classInfo->GetName())
        AssertFailed(kSourceFile, kClassMismatchLine, "Class name mismatch");
    ReadFields(archive);
    archive.EndObject();
}

void Object::Write(OArchive& archive)
{
    archive.BeginObject(m_classInfo->GetName());
    WriteFields(archive);
    archive.EndObject();
}

void Object::ReadFields(IArchive& archive)
{
    const std::vector<PropertyInfo*> properties = m_classInfo->GetProperties(true);
    const std::vector<PropertyInfo*> loadOnly = m_classInfo->GetLoadOnlyProperties(true);
    const std::vector<CollectionInfo*> collections = m_classInfo->GetCollections(true);

    // Collections are emptied before any field is read, so one absent from the archive ends empty
    // rather than keeping earlier elements.
    for (CollectionInfo* collection : collections)
        collection->Clear(*this);

    auto find = [](const auto& list, const std::string& name) {
        for (auto* entry : list)
            if (entry->GetName() == name)
                return entry;
        // The cast gives the null return the list's element type, so both returns deduce one
        // pointer type.
        return static_cast<std::remove_reference_t<decltype(*list.begin())>>(nullptr);
    };

    while (!archive.IsEndOfObject()) {
        const std::string name = archive.ReadFieldName();
        // A name is tried as a property, then as a collection, then as a load-only property; the
        // first match reads the field, and a name found nowhere is a panic.
        if (PropertyInfo* property = find(properties, name))
            property->Read(*this, archive);
        else if (CollectionInfo* collection = find(collections, name))
            collection->ReadFromArchive(*this, archive);
        else if (PropertyInfo* loadOnlyProperty = find(loadOnly, name))
            loadOnlyProperty->Read(*this, archive);
        else
            Panic(kSourceFile, kUnknownFieldLine,
                  "Unknown field or collection: " + name + " in " + m_classInfo->GetName());
        // Each field is closed after its read, before the next name is taken.
        archive.EndField();
    }
}

void Object::WriteFields(OArchive& archive)
{
    const std::vector<PropertyInfo*> properties = m_classInfo->GetProperties(true);
    const std::vector<CollectionInfo*> collections = m_classInfo->GetCollections(true);

    // A value counts as unchanged when it equals that of a freshly constructed object.
    const std::unique_ptr<Object> fresh(m_classInfo->CreateInstance());
    for (PropertyInfo* property : properties) {
        if (property->IsReadOnly() || property->IsLoadOnly())
            continue;
        if (fresh && property->Equals(*fresh, *this))
            continue;
        archive.BeginField(property->GetName());
        property->Write(*this, archive);
        archive.EndField();
    }

    for (CollectionInfo* collection : collections) {
        // Empty collections are skipped; reading empties every collection first, so they still
        // come back empty.
        if (collection->IsEmpty(*this))
            continue;
        archive.BeginField(collection->GetName());
        collection->WriteToArchive(*this, archive);
        archive.EndField();
    }
}

} // namespace Vell
