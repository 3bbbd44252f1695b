/*
 * Implements class descriptions. Each registers itself with the ClassRegistry, runs its property
 * builder, and owns the property and collection descriptions added to it. Lookups walk the m_base
 * chain from this class towards the root. Property lookups come in two forms: Find returns null on
 * a miss, and Get panics. The list getters build new vectors with the base classes' entries first.
 */
#include "ClassInfo.h"

#include "ClassRegistry.h"
#include "CollectionInfo.h"
#include "Diagnostics.h"
#include "PropertyInfo.h"
#include "StringUtils.h"

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/ClassInfo";
constexpr int kUnknownPropertyLine = 88;
constexpr int kUnknownLoadOnlyPropertyLine = 97;

PropertyInfo* FindIn(const std::vector<PropertyInfo*>& list, const std::string& name)
{
    for (PropertyInfo* property : list)
        if (property->GetName() == name)
            return property;
    return nullptr;
}

template <class T, class Member>
std::vector<T*> Gather(const ClassInfo* description, bool withBases, Member member)
{
    std::vector<T*> list;
    // Recursion reaches the root first. For a root A, its subclass B and B's subclass C, C's list
    // holds A's entries, then B's, then C's.
    if (withBases && description->GetBase())
        list = Gather<T>(description->GetBase(), true, member);
    const std::vector<T*>& own = member(*description);
    // The member accessor chooses which of the description's lists is appended.
    list.insert(list.end(), own.begin(), own.end());
    return list;
}

} // namespace

ClassInfo::ClassInfo(std::string name, const ClassInfo* base, Factory factory, PropertyBuilder builder, bool isAbstract)
    : m_abstract(isAbstract), m_name(std::move(name)), m_base(base), m_factory(factory)
{
    // Registration happens before the builder runs. Register assigns by name, so a second
    // description with an already registered name replaces the first in the registry.
    ClassRegistry::Register(this);
    if (builder)
        builder();
}

ClassInfo::~ClassInfo()
{
    ClassRegistry::Unregister(this);
    // The descriptions own every property and collection description passed to AddProperty and
    // AddCollection, and delete them here.
    for (PropertyInfo* property : m_properties)
        delete property;
    for (PropertyInfo* property : m_loadOnlyProperties)
        delete property;
    for (CollectionInfo* collection : m_collections)
        delete collection;
}

Object* ClassInfo::CreateInstance() const
{
    return m_factory();
}

bool ClassInfo::IsKindOf(const ClassInfo* other) const
{
    // The walk starts at this description itself, so a class is a kind of itself. A null other
    // returns false, because the loop stops at the null end of the chain.
    for (const ClassInfo* description = this; description; description = description->m_base)
        if (description == other)
            return true;
    return false;
}

PropertyInfo* ClassInfo::FindProperty(const std::string& name, bool withBases) const
{
    // Without withBases the next step is null, so only this class's list is searched. With it, a
    // name in a derived class hides the same name in a base.
    for (const ClassInfo* description = this; description; description = withBases ? description->m_base : nullptr)
        if (PropertyInfo* property = FindIn(description->m_properties, name))
            return property;
    return nullptr;
}

PropertyInfo* ClassInfo::FindLoadOnlyProperty(const std::string& name, bool withBases) const
{
    for (const ClassInfo* description = this; description; description = withBases ? description->m_base : nullptr)
        if (PropertyInfo* property = FindIn(description->m_loadOnlyProperties, name))
            return property;
    return nullptr;
}

PropertyInfo* ClassInfo::GetProperty(const std::string& name, bool withBases) const
{
    PropertyInfo* property = FindProperty(name, withBases);
    if (!property)
        Panic(kSourceFile, kUnknownPropertyLine, "Unknown property '" + name + "' in " + m_name);
    return property;
}

PropertyInfo* ClassInfo::GetLoadOnlyProperty(const std::string& name, bool withBases) const
{
    PropertyInfo* property = FindLoadOnlyProperty(name, withBases);
    if (!property)
        Panic(kSourceFile, kUnknownLoadOnlyPropertyLine, "Unknown property '" + name + "' in " + m_name);
    return property;
}

std::vector<PropertyInfo*> ClassInfo::GetProperties(bool withBases) const
{
    return Gather<PropertyInfo>(this, withBases, [](const ClassInfo& d) -> const auto& { return d.m_properties; });
}

std::vector<PropertyInfo*> ClassInfo::GetLoadOnlyProperties(bool withBases) const
{
    return Gather<PropertyInfo>(this, withBases,
                                [](const ClassInfo& d) -> const auto& { return d.m_loadOnlyProperties; });
}

std::vector<CollectionInfo*> ClassInfo::GetCollections(bool withBases) const
{
    return Gather<CollectionInfo>(this, withBases, [](const ClassInfo& d) -> const auto& { return d.m_collections; });
}

void ClassInfo::SetMetadata(const std::string& text)
{
    m_metadata = text;
    // m_name is set in the initialiser list before the builder runs, so metadata set from within a
    // builder already gets the registered name.
    ReplaceAll(m_metadata, "$CLASS_NAME$", m_name);
}

void ClassInfo::AddProperty(PropertyInfo* property)
{
    // Splitting here keeps the two lists apart, so FindProperty never returns a load-only
    // description and FindLoadOnlyProperty never returns a read-write one.
    if (property->IsLoadOnly())
        m_loadOnlyProperties.push_back(property);
    else
        m_properties.push_back(property);
}

void ClassInfo::AddCollection(CollectionInfo* collection)
{
    m_collections.push_back(collection);
}

} // namespace Vell
