// Vell::NineGrid: a texture drawn as a 3 x 3 grid whose corner cells keep their pixel size
// while the edges and the centre stretch, so that a frame or a panel can take any size.
//
// The offsets give the widths of the left and right columns as fractions of the texture's image
// width, and the heights of the top and bottom rows as fractions of its image height. Where the
// graphic is smaller than the texture on an axis, that axis has no border: the middle cells
// stretch the whole texture over the whole extent.
//
// TexturePath, the region suffix, the texture name and the texture held for a frame work as for
// Vell::Image. The pixel hit test reads the texel drawn under the point, cell by cell. A
// nine-grid is a leaf and ignores the masked effect's DrawnElsewhere flag.
#pragma once

#include "Aabb2.h"
#include "Graphic.h"

#include <array>
#include <string>

namespace Vell {

class ManagedTexture;

class NineGrid : public AnimableClass<NineGrid, Graphic> {
public:
    // One cell: the rectangle (x0, y0)-(x1, y1) in the graphic's space, showing the texture
    // coordinates (s0, t0)-(s1, t1) of the whole texture (before the region applies).
    struct Cell {
        Vector2 Min;
        Vector2 Max;
        Vector2 TexMin;
        Vector2 TexMax;
    };
    using Cells = std::array<Cell, 9>;

    NineGrid();
    // Gives back a texture still held.
    ~NineGrid() override;
    static void RegisterProperties();

    // ---- Actor's and Graphic's operations ----------------------------------------------------
    // As Image's.
    void AcquireResources() override;
    void ReleaseResources() override;
    // The cells in order; the first cell whose texel under the point is hit answers true.
    bool HitTest(const RenderState& state, const Vector2& point) override;
    // The nine cells in order, in the state's tint; nothing without a held texture.
    void Render(const RenderState& state) override;
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;
    void OnBasePathChanged() override;
    bool HasMissingTexture() const override;
    Vector2& GetNaturalSize(Vector2& out) override;

    // The cells of a texture of the image size over the graphic's Size, in drawing order:
    // corners (top-left, top-right, bottom-left, bottom-right), centre, then the edges (top,
    // bottom, left, right). A negative Size component negates that axis of every cell.
    Cells ComputeCells(int imageWidth, int imageHeight) const;

    // ---- Properties --------------------------------------------------------------------------
    const std::string& GetTexturePath() const { return m_texturePath; }
    // As Image's: a different value re-derives the region and the texture name at once.
    void SetTexturePath(const std::string& path);
    float GetLeftOffset() const { return m_leftOffset; }
    void SetLeftOffset(float offset) { m_leftOffset = offset; }
    float GetTopOffset() const { return m_topOffset; }
    void SetTopOffset(float offset) { m_topOffset = offset; }
    float GetRightOffset() const { return m_rightOffset; }
    void SetRightOffset(float offset) { m_rightOffset = offset; }
    float GetBottomOffset() const { return m_bottomOffset; }
    void SetBottomOffset(float offset) { m_bottomOffset = offset; }

    const std::string& GetTextureName() const { return m_textureName; }
    const Aabb2& GetRegion() const { return m_region; }
    ManagedTexture* GetHeldTexture() const { return m_texture; }

private:
    // A texture coordinate of the whole texture mapped into the region.
    Vector2 MapIntoRegion(const Vector2& texCoord) const;

    float m_leftOffset = 0.0f;
    float m_topOffset = 0.0f;
    float m_rightOffset = 0.0f;
    float m_bottomOffset = 0.0f;
    std::string m_textureName;
    std::string m_texturePath;
    ManagedTexture* m_texture = nullptr;
    Aabb2 m_region{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace Vell
