// PathLinks: which path vertices of a level follow which. A vertex names the vertex after it
// (NextVertexName); every vertex whose Name is exactly that text, other than itself, is one of
// its next vertices, and it is one of their previous vertices. A name shared by several
// vertices links to all of them.
//
// The links are run-time data of the selection overlay, rebuilt from the level at each use and
// saved nowhere. Vertices are indexed by name, so a rebuild costs time in proportion to the
// number of vertices and links, not to the square of the vertices.
#pragma once

#include <cstddef>
#include <vector>

class GameObjectCollection;
class PathVertex;

class PathLinks {
public:
    // The path vertices of the collection, in collection order, and their links.
    void Rebuild(const GameObjectCollection& objects);

    std::size_t GetVertexCount() const { return m_vertices.size(); }
    PathVertex* GetVertex(std::size_t index) const { return m_vertices[index]; }
    // Indices into the vertex list: next in the order of the vertex list, previous likewise.
    const std::vector<std::size_t>& GetNext(std::size_t index) const { return m_next[index]; }
    const std::vector<std::size_t>& GetPrevious(std::size_t index) const { return m_previous[index]; }

private:
    std::vector<PathVertex*> m_vertices;
    std::vector<std::vector<std::size_t>> m_next;
    std::vector<std::vector<std::size_t>> m_previous;
};
