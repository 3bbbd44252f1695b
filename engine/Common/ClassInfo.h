// Vell::ClassInfo: the one static description of a reflected class.
//
// It carries the registered name, the base class's description, a factory, the ordered lists of
// property descriptions (read-write and load-only kept apart) and collection descriptions, and
// an editor metadata text. Each is a static object of its class's mix-in (RTTIClass.h),
// constructed during static initialisation: the constructor enters it in the ClassRegistry and
// runs the class's property builder. The lists are complete once the builder has returned.
#pragma once

#include <string>
#include <vector>

namespace Vell {

class Object;
class PropertyInfo;
class CollectionInfo;

class ClassInfo {
public:
    using Factory = Object* (*)();
    using PropertyBuilder = void (*)();

    // base may point at a description that is not constructed yet: only its address is kept.
    ClassInfo(std::string name, const ClassInfo* base, Factory factory, PropertyBuilder builder, bool isAbstract);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;
    virtual ~ClassInfo();

    // A new object of the class (the caller owns it); an abstract class's factory panics.
    virtual Object* CreateInstance() const;

    // True when other is this description or one on this one's base chain.
    bool IsKindOf(const ClassInfo* other) const;

    // The first property of that exact name in this class's list, then (withBases) up the chain.
    PropertyInfo* FindProperty(const std::string& name, bool withBases) const;
    PropertyInfo* FindLoadOnlyProperty(const std::string& name, bool withBases) const;
    // The same; a failed lookup is the panic "Unknown property '<name>' in <class name>".
    PropertyInfo* GetProperty(const std::string& name, bool withBases) const;
    PropertyInfo* GetLoadOnlyProperty(const std::string& name, bool withBases) const;

    // New lists; withBases puts the bases' lists in front, root class first.
    std::vector<PropertyInfo*> GetProperties(bool withBases) const;
    std::vector<PropertyInfo*> GetLoadOnlyProperties(bool withBases) const;
    std::vector<CollectionInfo*> GetCollections(bool withBases) const;

    // Stores the text with every "$CLASS_NAME$" replaced by the registered name.
    void SetMetadata(const std::string& text);
    // Takes ownership; a description with the load-only flag goes to the load-only list.
    void AddProperty(PropertyInfo* property);
    // Takes ownership.
    void AddCollection(CollectionInfo* collection);

    const std::string& GetName() const { return m_name; }
    const ClassInfo* GetBase() const { return m_base; }
    bool IsAbstract() const { return m_abstract; }
    const std::string& GetMetadata() const { return m_metadata; }

private:
    bool m_abstract;
    std::string m_name;
    std::string m_metadata;
    const ClassInfo* m_base;
    Factory m_factory;
    std::vector<PropertyInfo*> m_properties;
    std::vector<PropertyInfo*> m_loadOnlyProperties;
    std::vector<CollectionInfo*> m_collections;
};

} // namespace Vell
