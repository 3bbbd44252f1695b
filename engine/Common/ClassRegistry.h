// Vell::ClassRegistry: the process-wide map from registered class name to class description.
//
// Names compare byte by byte, case-sensitively. The map is created by the first registration
// (during static initialisation), so it outlives every description that unregisters at exit.
#pragma once

#include <string>

namespace Vell {

class ClassInfo;

class ClassRegistry {
public:
    // A name that is already present is taken over by the new description.
    static void Register(ClassInfo* description);
    // Absent names are ignored; a name held by another description is a fatal assertion.
    static void Unregister(ClassInfo* description);
    static ClassInfo* Find(const std::string& name);
    // Find, or the panic "Unknown class: " + name.
    static ClassInfo* Get(const std::string& name);

    // Calls visit(description) for every registered class, in name order.
    template <class Visit>
    static void ForEach(Visit visit);

private:
    static void VisitAll(void (*visit)(ClassInfo*, void*), void* context);
};

template <class Visit>
void ClassRegistry::ForEach(Visit visit)
{
    VisitAll([](ClassInfo* description, void* context) { (*static_cast<Visit*>(context))(description); }, &visit);
}

} // namespace Vell
