// Vell::FolderBegin and Vell::FolderEnd: plain actors that mark the start and the end of a
// folder among an actor's children in scene files, for editing tools. They behave as actors in
// every respect and are not containers.
#pragma once

#include "Actor.h"

namespace Vell {

class FolderBegin : public RTTIClass<FolderBegin, Actor> {
public:
    static void RegisterProperties();

    bool GetExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }

private:
    bool m_expanded = true;
};

class FolderEnd : public RTTIClass<FolderEnd, Actor> {
};

} // namespace Vell
