/*
 * Lays a texture out as nine cells over the graphic's Size and draws or hit-tests it cell by cell.
 * ComputeCells turns the four offsets and the image size into cell rectangles and whole-texture
 * coordinates; MapIntoRegion narrows those coordinates to the region. Render and CollectDrawables
 * use the held texture, while HitTest looks the texture up by its current name.
 */
#include "NineGrid.h"

#include "BlendMode.h"
#include "DrawCollector.h"
#include "Image.h"
#include "ManagedTexture.h"
#include "PlatformRenderer.h"
#include "ZoraCommon.h"

VELL_REGISTER_CLASS(Vell::NineGrid)

namespace Vell {

void NineGrid::RegisterProperties()
{
    AddAnimableProperty("TexturePath", &NineGrid::GetTexturePath, &NineGrid::SetTexturePath);
    AddAnimableProperty("LeftOffset", &NineGrid::GetLeftOffset, &NineGrid::SetLeftOffset);
    AddAnimableProperty("TopOffset", &NineGrid::GetTopOffset, &NineGrid::SetTopOffset);
    AddAnimableProperty("RightOffset", &NineGrid::GetRightOffset, &NineGrid::SetRightOffset);
    AddAnimableProperty("BottomOffset", &NineGrid::GetBottomOffset, &NineGrid::SetBottomOffset);
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::PathProperty { Name 'TexturePath' Wildcard 'Image files (*.png, *.dds)|*.*;*.png;*.dds' } "
                "Metadata::FloatProperty { Name 'LeftOffset' Step 0.001 } "
                "Metadata::FloatProperty { Name 'TopOffset' Step 0.001 } "
                "Metadata::FloatProperty { Name 'RightOffset' Step 0.001 } "
                "Metadata::FloatProperty { Name 'BottomOffset' Step 0.001 } ] }");
}

NineGrid::NineGrid()
{
    // Pixel hit testing by default: HitTest reads the texel under the point unless the method is
    // changed.
    SetHitTestMethod(HitTestMethod::Contents);
}

NineGrid::~NineGrid()
{
    if (m_texture)
        m_texture->Release();
}

void NineGrid::SetTexturePath(const std::string& path)
{
    // An unchanged path skips re-deriving the name and region.
    if (path == m_texturePath)
        return;
    m_texturePath = path;
    m_textureName = DeriveTextureName(*this, m_texturePath, m_region);
}

void NineGrid::OnBasePathChanged()
{
    // The name is re-derived here although TexturePath is unchanged, because it is derived against
    // the actor's base path as well.
    m_textureName = DeriveTextureName(*this, m_texturePath, m_region);
}

void NineGrid::AcquireResources()
{
    HoldTexture(m_texture, m_textureName);
}

void NineGrid::ReleaseResources()
{
    DropTexture(m_texture);
}

bool NineGrid::HasMissingTexture() const
{
    return IsTextureMissing(m_textureName);
}

Vector2& NineGrid::GetNaturalSize(Vector2& out)
{
    if (!GetTextureNaturalSize(m_textureName, out))
        Graphic::GetNaturalSize(out);
    return out;
}

Vector2 NineGrid::MapIntoRegion(const Vector2& texCoord) const
{
    // A linear map: with region (0.5, 0)-(1, 0.5), the coordinate (0.5, 0.5) becomes (0.75, 0.25).
    return Vector2(m_region.Left + (m_region.Right - m_region.Left) * texCoord.X,
                   m_region.Top + (m_region.Bottom - m_region.Top) * texCoord.Y);
}

NineGrid::Cells NineGrid::ComputeCells(int imageWidth, int imageHeight) const
{
    const Vector2& size = GetSize();
    const float w = static_cast<float>(imageWidth);
    const float h = static_cast<float>(imageHeight);
    // Cells are laid out on the absolute extent and mirrored at the end for a negative Size.
    const float extentX = size.X < 0.0f ? -size.X : size.X;
    const float extentY = size.Y < 0.0f ? -size.Y : size.Y;

    // A graphic narrower than its texture has no border columns: the whole texture stretches.
    float left = 0.0f;
    float right = 0.0f;
    float uL = 0.0f;
    float uR = 1.0f;
    // Take a 64 x 32 image, every offset 0.25. Over Size (200, 100) it has borders of 16 and 8
    // pixels, with texture splits at 0.25 and 0.75. Over Size (40, 100), 64 exceeds 40, so left
    // and right stay 0 and u spans 0 to 1. An image exactly as wide as the graphic keeps its
    // borders.
    if (!(w > extentX)) {
        left = m_leftOffset * w;
        right = m_rightOffset * w;
        uL = m_leftOffset;
        uR = 1.0f - m_rightOffset;
    }
    float top = 0.0f;
    float bottom = 0.0f;
    float vT = 0.0f;
    float vB = 1.0f;
    if (!(h > extentY)) {
        top = m_topOffset * h;
        bottom = m_bottomOffset * h;
        vT = m_topOffset;
        vB = 1.0f - m_bottomOffset;
    }

    const float W = extentX;
    const float H = extentY;
    // In the 200 x 100 example, the top-left cell is (0, 0)-(16, 8) showing (0, 0)-(0.25, 0.25),
    // and the centre is (16, 8)-(184, 92). On an axis without borders, the cells outside the
    // middle are zero wide or high.
    Cells cells = {{
        {{0.0f, 0.0f}, {left, top}, {0.0f, 0.0f}, {uL, vT}},
        {{W - right, 0.0f}, {W, top}, {uR, 0.0f}, {1.0f, vT}},
        {{0.0f, H - bottom}, {left, H}, {0.0f, vB}, {uL, 1.0f}},
        {{W - right, H - bottom}, {W, H}, {uR, vB}, {1.0f, 1.0f}},
        {{left, top}, {W - right, H - bottom}, {uL, vT}, {uR, vB}},
        {{left, 0.0f}, {W - right, top}, {uL, 0.0f}, {uR, vT}},
        {{left, H - bottom}, {W - right, H}, {uL, vB}, {uR, 1.0f}},
        {{0.0f, top}, {left, H - bottom}, {0.0f, vT}, {uL, vB}},
        {{W - right, top}, {W, H - bottom}, {uR, vT}, {1.0f, vB}},
    }};
    // Mirroring negates both ends, so a mirrored cell has Min above Max; with Size.X -200 the
    // top-right cell runs from -184 to -200. HitTest relies on that order to undo it.
    for (Cell& cell : cells) {
        if (size.X < 0.0f) {
            cell.Min.X = -cell.Min.X;
            cell.Max.X = -cell.Max.X;
        }
        if (size.Y < 0.0f) {
            cell.Min.Y = -cell.Min.Y;
            cell.Max.Y = -cell.Max.Y;
        }
    }
    return cells;
}

void NineGrid::Render(const RenderState& state)
{
    if (!m_texture)
        return;
    // The held texture is the one drawn, so its size lays out the cells (taking the texture of a
    // name changed since the frame began would load a file inside the frame).
    const Cells cells = ComputeCells(m_texture->GetImageWidth(), m_texture->GetImageHeight());
    BeginDraw(state);
    PlatformRenderer* renderer = SubsystemBase<PlatformRenderer>::Get();
    const CombineMode mode = BlendModeToCombineMode(static_cast<BlendMode>(state.Blend));
    for (const Cell& cell : cells) {
        // Empty cells are drawn like the others.
        renderer->DrawTexturedRect2d(m_texture, cell.Min, cell.Max, MapIntoRegion(cell.TexMin),
                                     MapIntoRegion(cell.TexMax), 0.0f, Vector2(1.0f, 1.0f), state.Tint, mode);
    }
    EndDraw();
}

void NineGrid::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    // Without a held texture nothing is collected, as in Render.
    if (!m_texture)
        return;
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, m_texture, BlendModeToCombineMode(mode), mode);
}

bool NineGrid::HitTest(const RenderState& state, const Vector2& point)
{
    // In editor mode 1 pixels are always tested; outside it only HitTestMethod::Contents tests
    // them, and any other method uses Graphic's test.
    if (GetHitTestMethod() != HitTestMethod::Contents && GetEditorMode() != 1)
        return Graphic::HitTest(state, point);

    Vector2 origin;
    if (!MapToLocal(state.Transform, point, origin))
        return false;
    // Looked up by the current name, not the held texture, so hit testing needs no held texture;
    // with no texture for the name, nothing is hit.
    TextureReference texture(m_textureName);
    if (!texture.Get())
        return false;
    const Cells cells = ComputeCells(texture.Get()->GetImageWidth(), texture.Get()->GetImageHeight());
    for (Cell cell : cells) {
        Vector2 local = origin;
        // A cell mirrored by a negative Size is flipped back together with the point, so the
        // containment test sees Min below Max.
        if (cell.Min.X > cell.Max.X) {
            cell.Min.X = -cell.Min.X;
            cell.Max.X = -cell.Max.X;
            local.X = -local.X;
        }
        if (cell.Min.Y > cell.Max.Y) {
            cell.Min.Y = -cell.Min.Y;
            cell.Max.Y = -cell.Max.Y;
            local.Y = -local.Y;
        }
        // The half-open test never accepts a zero-width or zero-height cell, so the division below
        // never divides by zero.
        if (!(cell.Min.X <= local.X && local.X < cell.Max.X && cell.Min.Y <= local.Y && local.Y < cell.Max.Y))
            continue;
        // The texel drawn at the point.
        const Vector2 texCoord(
            cell.TexMin.X + (local.X - cell.Min.X) / (cell.Max.X - cell.Min.X) * (cell.TexMax.X - cell.TexMin.X),
            cell.TexMin.Y + (local.Y - cell.Min.Y) / (cell.Max.Y - cell.Min.Y) * (cell.TexMax.Y - cell.TexMin.Y));
        if (IsTexelHit(*texture.Get(), MapIntoRegion(texCoord), state.Tint))
            return true;
    }
    return false;
}

} // namespace Vell
