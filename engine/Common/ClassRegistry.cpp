/*
 * Keeps one process-wide map from registered name to class description, filled and emptied by
 * ClassInfo's constructor and destructor. Find returns null for an unknown name and Get panics.
 * VisitAll calls the visitor in the map's name order.
 */
#include "ClassRegistry.h"

#include "ClassInfo.h"
#include "Diagnostics.h"

#include <map>

namespace Vell {

namespace {

constexpr const char* kSourceFile = "Common/ClassRegistry";
constexpr int kUnregisterLine = 34;
constexpr int kUnknownClassLine = 52;

// Created on first use: the first class description registers during static initialisation.
std::map<std::string, ClassInfo*>& Classes()
{
    static std::map<std::string, ClassInfo*> classes;
    return classes;
}

} // namespace

void ClassRegistry::Register(ClassInfo* description)
{
    // Assigns by name, so registering a second description of the same name replaces the first.
    Classes()[description->GetName()] = description;
}

void ClassRegistry::Unregister(ClassInfo* description)
{
    auto& classes = Classes();
    const auto found = classes.find(description->GetName());
    if (found == classes.end())
        return;
    // A mismatch means another description has taken this name since. The assert is reported, then
    // the entry is erased anyway.
    if (found->second != description)
        AssertFailed(kSourceFile, kUnregisterLine);
    classes.erase(found);
}

ClassInfo* ClassRegistry::Find(const std::string& name)
{
    auto& classes = Classes();
    const auto found = classes.find(name);
    return found == classes.end() ? nullptr : found->second;
}

ClassInfo* ClassRegistry::Get(const std::string& name)
{
    ClassInfo* description = Find(name);
    if (!description)
        Panic(kSourceFile, kUnknownClassLine, "Unknown class: " + name);
    return description;
}

void ClassRegistry::VisitAll(void (*visit)(ClassInfo*, void*), void* context)
{
    for (const auto& [name, description] : Classes())
        visit(description, context);
}

} // namespace Vell
