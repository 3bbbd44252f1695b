// PathVertex: one point of a path that a boss or a creature follows; the vertices of a path are
// linked by name, each naming the next.
#pragma once

#include "GameObject.h"

#include <string>

class PathVertex : public Vell::RTTIClass<PathVertex, GameObject> {
public:
    PathVertex();

    static void RegisterProperties();

    const std::string& GetNextVertexName() const { return m_nextVertexName; }
    void SetNextVertexName(const std::string& name) { m_nextVertexName = name; }

private:
    std::string m_nextVertexName;
};
