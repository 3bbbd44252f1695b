// Vell::DistortionMesh: one texture drawn over a grid of quads whose corners are the mesh's
// MeshPoint children, so moving or skinning the points bends the picture.
//
// The mesh has NumRows x NumCols cells and (NumRows + 1) x (NumCols + 1) points in row order:
// the point of row r and column c is child r x (NumCols + 1) + c, anchored at (c / NumCols,
// r / NumRows) of the mesh's Size with the same UV. Changing NumRows or NumCols only stores the
// number; the grid is rebuilt (every displacement discarded) when the actor tree, finding the
// mesh's source out of date, asks it to update its source. Until then the mesh draws nothing.
//
// A grid has at least one cell on each axis: NumRows or NumCols of 0 or less are kept as stored
// (old files hold them) and build, draw and test as 1. More than MaxCells on an axis is refused
// as the value is set, so that a damaged file cannot ask for an unbounded grid.
//
// TexturePath, its region suffix, the texture name and the texture held for a frame work as for
// Vell::Image. The vertices are taken through the mesh's own transform (and skinned with its
// parent's bones point by point), so the mesh hands its parent's transform on unchanged.
#pragma once

#include "Aabb2.h"
#include "Graphic.h"

#include <string>
#include <vector>

namespace Vell {

class ManagedTexture;
class MeshPoint;

class DistortionMesh : public AnimableClass<DistortionMesh, Graphic> {
public:
    // The most cells a mesh has on either axis.
    static constexpr int MaxCells = 1024;

    DistortionMesh();
    // Gives back a texture still held.
    ~DistortionMesh() override;
    static void RegisterProperties();

    // ---- Actor's and Graphic's operations ----------------------------------------------------
    // True when the children are as many as the grid's points and the source has not changed.
    bool IsSourceUpToDate() const override;
    // Rebuilds the grid of points (displacements are lost) and drops the vertex cache.
    void UpdateSource() override;
    void AcquireResources() override;
    void ReleaseResources() override;
    // In the scene tool the mesh's rectangle; elsewhere Graphic's test under the mesh's own
    // transform.
    bool HitTest(const RenderState& state, const Vector2& point) override;
    // The parent's transform unchanged (the vertices carry the mesh's own), Color on the tint,
    // the blend mode unless Default.
    RenderState& ComputeRenderState(RenderState& out, const RenderState& parent) override;
    // One textured quad per cell; in the scene tool the point handles over them. Nothing
    // without a held texture, or while the points do not match the grid.
    void Render(const RenderState& state) override;
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;
    void OnBasePathChanged() override;
    bool HasMissingTexture() const override;
    Vector2& GetNaturalSize(Vector2& out) override;
    Texture* GetTexture() override;

    // The point of the grid cell corner; an index beyond the children is the fatal assertion
    // "Index out of bounds".
    MeshPoint* GetPoint(int row, int column) const;

    // ---- Properties --------------------------------------------------------------------------
    const std::string& GetTexturePath() const { return m_texturePath; }
    // As Vell::Image::SetTexturePath, on the mesh's own region and texture name.
    void SetTexturePath(const std::string& path);
    int GetNumRows() const { return m_numRows; }
    // Stores the number (the grid follows at the next UpdateSource); above MaxCells it is
    // refused with a panic.
    void SetNumRows(int rows);
    int GetNumCols() const { return m_numCols; }
    void SetNumCols(int columns);

    // The grid's cells on each axis: the stored numbers, at least 1.
    int GetGridRows() const;
    int GetGridColumns() const;
    const std::string& GetTextureName() const { return m_textureName; }
    const Aabb2& GetRegion() const { return m_region; }

private:
    struct Vertex {
        Vector2 Position;
        Vector2 TexCoord;
        Color Colour;
    };

    int GetPointCount() const { return (GetGridRows() + 1) * (GetGridColumns() + 1); }

    ManagedTexture* m_texture = nullptr;
    std::string m_textureName;
    std::string m_texturePath;
    Aabb2 m_region{0.0f, 0.0f, 1.0f, 1.0f};
    int m_numCols = 2;
    int m_numRows = 2;
    std::vector<Vertex> m_vertices;
};

} // namespace Vell
