#include "PathLinks.h"

#include "GameObjectCollection.h"
#include "PathVertex.h"

#include <string_view>
#include <unordered_map>

void PathLinks::Rebuild(const GameObjectCollection& objects)
{
    m_vertices.clear();
    for (GameObject* object : objects)
        if (auto* vertex = Vell::DynamicCast<PathVertex>(object))
            m_vertices.push_back(vertex);
    const std::size_t count = m_vertices.size();
    m_next.assign(count, {});
    m_previous.assign(count, {});

    // Every vertex by its name, in list order, so that each link is found in the order of a walk
    // over the whole list.
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName;
    byName.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        byName[m_vertices[i]->GetName()].push_back(i);

    for (std::size_t from = 0; from < count; ++from) {
        const std::string& nextName = m_vertices[from]->GetNextVertexName();
        if (nextName.empty())
            continue;
        const auto named = byName.find(nextName);
        if (named == byName.end())
            continue;
        for (const std::size_t to : named->second) {
            if (to == from)
                continue;
            m_next[from].push_back(to);
            m_previous[to].push_back(from);
        }
    }
}
