/*
 * Keeps a grid of MeshPoint children, built by UpdateSource, and draws the texture over it. On
 * each Render every point that resolves becomes a cached vertex: its position goes through the
 * mesh's transform and the parent's bones, its UV is mapped into the texture region, and its
 * colour is modulated by the tint. One quad is then drawn for each cell whose four corners were
 * all filled. The texture is held from AcquireResources until ReleaseResources or destruction.
 * CollectDrawables reports the mesh as one item instead of drawing it.
 */
#include "DistortionMesh.h"

#include "BlendMode.h"
#include "Diagnostics.h"
#include "DrawCollector.h"
#include "Image.h"
#include "ManagedTexture.h"
#include "MeshPoint.h"
#include "PlatformRenderer.h"
#include "Strings.h"
#include "ZoraCommon.h"

#include <algorithm>
#include <memory>

VELL_REGISTER_CLASS(Vell::DistortionMesh)

namespace Vell {

namespace {
constexpr const char* kSourceFile = "Common/DistortionMesh";
constexpr int kIndexLine = 41;
constexpr int kCellsLine = 58;

// Only the upper bound is checked; zero and negative counts are accepted here and are read as 1 by
// GetGridRows and GetGridColumns.
void CheckCells(const char* name, int cells)
{
    if (cells > DistortionMesh::MaxCells)
        Panic(kSourceFile, kCellsLine,
              Sprintf("%s %d is out of range: a mesh has at most %d cells on an axis", name, cells,
                      DistortionMesh::MaxCells));
}
} // namespace

void DistortionMesh::RegisterProperties()
{
    AddAnimableProperty("TexturePath", &DistortionMesh::GetTexturePath, &DistortionMesh::SetTexturePath);
    AddProperty("NumRows", &DistortionMesh::GetNumRows, &DistortionMesh::SetNumRows);
    AddProperty("NumCols", &DistortionMesh::GetNumCols, &DistortionMesh::SetNumCols);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::PathProperty { Name 'TexturePath' Wildcard 'Image files (*.png, *.dds)|*.*;*.png;*.dds' } "
                "Metadata::IntProperty { Name 'NumRows' } "
                "Metadata::IntProperty { Name 'NumCols' } ] }");
}

DistortionMesh::DistortionMesh()
{
    SetContainer(true);
    // The default 2 x 2 grid is built at once, giving 3 x 3 = 9 points.
    UpdateSource();
}

DistortionMesh::~DistortionMesh()
{
    DropTexture(m_texture);
}

void DistortionMesh::SetTexturePath(const std::string& path)
{
    if (path == m_texturePath)
        return;
    m_texturePath = path;
    // The held texture stays as it is; only the derived name changes, and it is used at the next
    // AcquireResources.
    m_textureName = DeriveTextureName(*this, m_texturePath, m_region);
}

void DistortionMesh::OnBasePathChanged()
{
    // The derived name also depends on the base path, so it is derived again before the base class
    // handles the change.
    m_textureName = DeriveTextureName(*this, m_texturePath, m_region);
    Graphic::OnBasePathChanged();
}

void DistortionMesh::SetNumRows(int rows)
{
    CheckCells("NumRows", rows);
    m_numRows = rows;
}

void DistortionMesh::SetNumCols(int columns)
{
    CheckCells("NumCols", columns);
    m_numCols = columns;
}

int DistortionMesh::GetGridRows() const
{
    // A stored 0 or negative count builds, draws and tests as one cell.
    return std::max(1, m_numRows);
}

int DistortionMesh::GetGridColumns() const
{
    return std::max(1, m_numCols);
}

MeshPoint* DistortionMesh::GetPoint(int row, int column) const
{
    // Points are in row order with columns + 1 per row: in a 2 x 2 grid, row 1 column 2 is child 1
    // x 3 + 2 = 5.
    const int index = row * (GetGridColumns() + 1) + column;
    const ActorCollection& children = GetChildren();
    if (index < 0 || static_cast<std::uint32_t>(index) >= children.GetCount())
        AssertFailed(kSourceFile, kIndexLine, "Index out of bounds");
    return DynamicCast<MeshPoint>(children.GetAt(static_cast<std::uint32_t>(index)));
}

bool DistortionMesh::IsSourceUpToDate() const
{
    // The child count is compared as well, so changing NumRows or NumCols alone is enough to make
    // the source out of date.
    return GetChildren().GetCount() == static_cast<std::uint32_t>(GetPointCount()) && !IsSourceChanged();
}

void DistortionMesh::UpdateSource()
{
    ActorCollection& children = GetChildren();
    // Every existing point is discarded, together with its displacement.
    children.Resize(0);
    const int rows = GetGridRows();
    const int columns = GetGridColumns();
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            auto point = std::make_unique<MeshPoint>();
            point->SetName(Sprintf("%d;%d", r, c));
            // Anchor and UV both run from 0 to 1 across the grid: with 2 columns, column 1 sits at
            // X = 1 / 2 = 0.5.
            const Vector2 place(static_cast<float>(c) / static_cast<float>(columns),
                                static_cast<float>(r) / static_cast<float>(rows));
            point->SetAnchor(place);
            point->SetUV(place);
            children.Add(point.release());
        }
    }
    // The cache is emptied so that the next Render sizes it for the new point count.
    m_vertices.clear();
    m_vertices.shrink_to_fit();
}

void DistortionMesh::AcquireResources()
{
    HoldTexture(m_texture, m_textureName);
    Graphic::AcquireResources();
}

void DistortionMesh::ReleaseResources()
{
    DropTexture(m_texture);
    Graphic::ReleaseResources();
}

Texture* DistortionMesh::GetTexture()
{
    return m_texture;
}

bool DistortionMesh::HasMissingTexture() const
{
    return IsTextureMissing(m_textureName);
}

Vector2& DistortionMesh::GetNaturalSize(Vector2& out)
{
    if (!GetTextureNaturalSize(m_textureName, out))
        Graphic::GetNaturalSize(out);
    return out;
}

RenderState& DistortionMesh::ComputeRenderState(RenderState& out, const RenderState& parent)
{
    out.Transform = parent.Transform;
    out.Tint = parent.Tint.Modulate(GetColor());
    // A mesh whose blend mode is Default inherits the parent's.
    out.Blend = GetBlendMode() != BlendMode::Default ? static_cast<std::int32_t>(GetBlendMode()) : parent.Blend;
    return out;
}

bool DistortionMesh::HitTest(const RenderState& state, const Vector2& point)
{
    Matrix32 local;
    GetLocalTransform(local);
    RenderState own = state;
    own.Transform = local * state.Transform;
    // Outside editor mode 1 the test is Graphic's; in mode 1 the point is mapped into local space
    // and tested against the mesh's Size rectangle.
    if (GetEditorMode() != 1)
        return Graphic::HitTest(own, point);
    Vector2 inside;
    Vector2 extent = GetSize();
    return MapToLocal(own.Transform, point, inside) && HitsLocalRect(inside, extent);
}

void DistortionMesh::Render(const RenderState& state)
{
    const int rows = GetGridRows();
    const int columns = GetGridColumns();
    const int count = GetPointCount();
    // A grid the points do not match yet (NumRows or NumCols changed, or a damaged file) waits
    // for UpdateSource instead of reading points that are not there.
    if (m_texture && GetChildren().GetCount() == static_cast<std::uint32_t>(count)) {
        BeginDraw(state);
        const CombineMode mode = BlendModeToCombineMode(static_cast<BlendMode>(state.Blend));
        // The cache is reallocated only when the point count differs; otherwise last frame's
        // vertices are overwritten in place.
        if (m_vertices.size() != static_cast<std::size_t>(count))
            m_vertices.assign(static_cast<std::size_t>(count), Vertex{});
        Matrix32 local;
        GetLocalTransform(local);
        const BoneTable* bones = GetParent() ? &GetParent()->GetBoneStates() : nullptr;
        const Vector2 regionMin(m_region.Left, m_region.Top);
        const Vector2 regionExtent(m_region.Right - m_region.Left, m_region.Bottom - m_region.Top);
        // Records which vertices were filled this frame, so that a cell with a null corner point
        // is skipped instead of being drawn with stale vertex data.
        std::vector<bool> present(static_cast<std::size_t>(count), false);
        for (int r = 0; r <= rows; ++r) {
            for (int c = 0; c <= columns; ++c) {
                const MeshPoint* point = GetPoint(r, c);
                if (!point)
                    continue;
                const std::size_t i = static_cast<std::size_t>(r * (columns + 1) + c);
                Vertex& vertex = m_vertices[i];
                vertex.Position = point->GetTransformedPosition(local, GetSize(), bones);
                // The UV is mapped into the region: with a region running from 0.5 to 1 on X, a UV
                // of 0.5 gives 0.5 + 0.5 x 0.5 = 0.75.
                vertex.TexCoord = Vector2(regionMin.X + regionExtent.X * point->GetUV().X,
                                          regionMin.Y + regionExtent.Y * point->GetUV().Y);
                vertex.Colour = point->GetColor().Modulate(state.Tint);
                present[i] = true;
            }
        }
        PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The corners are (r, c), (r, c + 1), (r + 1, c + 1) and (r + 1, c), so the quad
                // goes round the cell rather than across it.
                const std::size_t corners[4] = {
                    static_cast<std::size_t>(r * (columns + 1) + c),
                    static_cast<std::size_t>(r * (columns + 1) + c + 1),
                    static_cast<std::size_t>((r + 1) * (columns + 1) + c + 1),
                    static_cast<std::size_t>((r + 1) * (columns + 1) + c),
                };
                Vector2 positions[4];
                Vector2 texCoords[4];
                Color colors[4];
                bool complete = true;
                for (int k = 0; k < 4; ++k) {
                    complete = complete && present[corners[k]];
                    positions[k] = m_vertices[corners[k]].Position;
                    texCoords[k] = m_vertices[corners[k]].TexCoord;
                    colors[k] = m_vertices[corners[k]].Colour;
                }
                if (complete)
                    renderer->DrawTexturedQuad2D(m_texture, positions, texCoords, colors, mode);
            }
        }
        EndDraw();
    }
    // The handles are drawn even when no texture is held or the grid does not match its points,
    // through Graphic::Render under the mesh's own transform.
    if (GetEditorMode() == 1) {
        Matrix32 local;
        GetLocalTransform(local);
        RenderState handles = state;
        handles.Transform = local * state.Transform;
        Graphic::Render(handles);
    }
}

void DistortionMesh::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    // Only a missing texture stops collection; otherwise the mesh is added as a single item with
    // its texture and combine mode.
    if (!m_texture)
        return;
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, m_texture, BlendModeToCombineMode(mode), mode);
}

} // namespace Vell
