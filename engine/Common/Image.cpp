/*
 * Implements the texture-reference helpers that the textured graphics share, and the Image graphic
 * built on them. Image keeps its path as set and re-derives a texture name and region from it
 * whenever the path or the base path changes. It holds the texture itself only between
 * AcquireResources and ReleaseResources, and draws or collects a rectangle whose texture
 * coordinates come from the region and the corner coordinates. Hit tests and the natural size take
 * short-lived TextureReference objects, so they work whether or not a frame holds the texture.
 */
#include "Image.h"

#include "BlendMode.h"
#include "DrawCollector.h"
#include "PlatformRenderer.h"
#include "TextureFiles.h"
#include "TextureManager.h"
#include "ZoraCommon.h"


VELL_REGISTER_CLASS(Vell::Image)

namespace Vell {

namespace {

// The hit-test alpha threshold: texels of a lower alpha (after the tint) are not hit.
constexpr int kHitAlphaThreshold = 1;

// Truncation toward zero of a texel coordinate; false when it does not fit an int.
bool ToTexel(float value, int& texel)
{
    // Written as a negated test so that NaN fails as well. The bounds keep the cast defined, since
    // converting a float outside int's range is undefined.
    if (!(value > -2147483520.0f && value < 2147483520.0f))
        return false;
    // Truncation toward zero: -0.5 gives texel 0, not -1.
    texel = static_cast<int>(value);
    return true;
}

} // namespace

//-----------------------------------------------------------------------------
// Shared by the textured graphics
//-----------------------------------------------------------------------------
TextureReference::TextureReference(const std::string& textureName)
    : m_texture(TextureManager::Instance()->GetTexture(textureName))
{
}

TextureReference::~TextureReference()
{
    // The reference is given back only when the manager returned a texture.
    if (m_texture)
        m_texture->Release();
}

void HoldTexture(ManagedTexture*& held, const std::string& textureName)
{
    // The new reference is taken before the old one is given back. When the name is unchanged, the
    // old reference is released only after a second one to the same texture exists.
    ManagedTexture* texture = TextureManager::Instance()->GetTexture(textureName);
    DropTexture(held);
    held = texture;
}

void DropTexture(ManagedTexture*& held)
{
    if (held)
        held->Release();
    held = nullptr;
}

std::string DeriveTextureName(const Actor& actor, const std::string& path, Aabb2& region)
{
    return TextureManager::NormalizeName(actor.ResolvePath(SplitTextureRegion(path, region)));
}

bool IsTextureMissing(const std::string& textureName)
{
    TextureReference texture(textureName);
    // A name the manager cannot load still yields a texture (the stub), so missing is told apart
    // by the name and not by null.
    return texture.Get() && texture.Get()->GetName() == TextureManager::StubName;
}

bool GetTextureNaturalSize(const std::string& textureName, Vector2& out)
{
    TextureReference texture(textureName);
    if (!texture.Get())
        return false;
    // For example, an image 512 texels wide with a U scale of 2 is 256 scene units wide.
    out = Vector2(static_cast<float>(texture.Get()->GetImageWidth()) / texture.Get()->GetScaleU(),
                  static_cast<float>(texture.Get()->GetImageHeight()) / texture.Get()->GetScaleV());
    return true;
}

bool IsTexelHit(const Texture& texture, const Vector2& texCoord, Color tint)
{
    int x;
    int y;
    // For example, texCoord (0.5, 0.25) on a 200 x 100 image reads texel (100, 25).
    if (!ToTexel(texCoord.X * static_cast<float>(texture.GetImageWidth()), x) ||
        !ToTexel(texCoord.Y * static_cast<float>(texture.GetImageHeight()), y))
        return false;
    // With a threshold of 1, only an alpha of exactly 0 misses. A tint with alpha 0 makes every
    // texel miss.
    return texture.GetPixel(x, y).Modulate(tint).GetAlpha() >= kHitAlphaThreshold;
}

//-----------------------------------------------------------------------------
// Image
//-----------------------------------------------------------------------------
void Image::RegisterProperties()
{
    AddAnimableProperty("TexturePath", &Image::GetTexturePath, &Image::SetTexturePath);
    AddAnimableProperty("TexCoordForMins", &Image::GetTexCoordForMins, &Image::SetTexCoordForMins);
    AddAnimableProperty("TexCoordForMaxs", &Image::GetTexCoordForMaxs, &Image::SetTexCoordForMaxs);
    // The metadata gives the editor a file filter for TexturePath and a step of 0.001 for both
    // coordinate properties.
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::PathProperty { Name 'TexturePath' Wildcard 'Image files (*.png, *.dds)|*.*;*.png,*.dds' } "
                "Metadata::Vector2Property { Name 'TexCoordForMins' Step [ 0.001 0.001 ] } "
                "Metadata::Vector2Property { Name 'TexCoordForMaxs' Step [ 0.001 0.001 ] } ] }");
}

Image::Image()
{
    // Image switches the default from Graphic's BoundingRect to the pixel test.
    SetHitTestMethod(HitTestMethod::Contents);
}

Image::~Image()
{
    DropTexture(m_texture);
}

void Image::SetTexturePath(const std::string& path)
{
    if (path == m_texturePath)
        return;
    m_texturePath = path;
    m_textureName = DeriveTextureName(*this, m_texturePath, m_region);
}

void Image::OnBasePathChanged()
{
    // Only the name changes; a held texture stays until the next AcquireResources.
    m_textureName = DeriveTextureName(*this, m_texturePath, m_region);
}

void Image::AcquireResources()
{
    HoldTexture(m_texture, m_textureName);
}

void Image::ReleaseResources()
{
    DropTexture(m_texture);
}

void Image::GetCornerTexCoords(Vector2& uvMin, Vector2& uvMax) const
{
    const Vector2 origin(m_region.Left, m_region.Top);
    const Vector2 extent(m_region.Right - m_region.Left, m_region.Bottom - m_region.Top);
    uvMin = Vector2(origin.X + extent.X * m_texCoordForMins.X, origin.Y + extent.Y * m_texCoordForMins.Y);
    // For example, region (0.5, 0)-(1, 0.5) with mins (0.5, 0.5) and maxs (1, 1) gives uvMin
    // (0.75, 0.25) and uvMax (1, 0.5).
    uvMax = Vector2(origin.X + extent.X * m_texCoordForMaxs.X, origin.Y + extent.Y * m_texCoordForMaxs.Y);
}

Vector2& Image::MapTexCoord(Vector2& out, const Vector2& unit)
{
    // Unlike GetCornerTexCoords, this ignores TexCoordForMins and TexCoordForMaxs.
    out = Vector2(m_region.Left + (m_region.Right - m_region.Left) * unit.X,
                  m_region.Top + (m_region.Bottom - m_region.Top) * unit.Y);
    return out;
}

Texture* Image::GetTexture()
{
    return m_texture;
}

void Image::Render(const RenderState& state)
{
    if (!m_texture || IsDrawnElsewhere())
        return;
    BeginDraw(state);
    Vector2 uvMin;
    Vector2 uvMax;
    GetCornerTexCoords(uvMin, uvMax);
    // The state's tint already holds Color: a tinted image is tinted twice, a white one not at all.
    const Color color = GetColor().Modulate(state.Tint);
    // The rectangle is given in local space: the origin, Size, no rotation and unit scale. The
    // blend comes from the state.
    SubsystemBase<PlatformRenderer>::Get()->DrawTexturedRect2d(
        m_texture, Vector2(0.0f, 0.0f), GetSize(), uvMin, uvMax, 0.0f, Vector2(1.0f, 1.0f), color,
        BlendModeToCombineMode(static_cast<BlendMode>(state.Blend)));
    EndDraw();
}

void Image::CollectDrawables(const RenderState& state, DrawCollector& collector)
{
    if (!m_texture || IsDrawnElsewhere())
        return;
    const BlendMode mode = static_cast<BlendMode>(state.Blend);
    collector.Add(*this, state, m_texture, BlendModeToCombineMode(mode), mode);
}

bool Image::HitTest(const RenderState& state, const Vector2& point)
{
    if (IsDrawnElsewhere())
        return false;
    // Outside editor mode 1, any method but Contents uses Graphic's test.
    if (GetHitTestMethod() != HitTestMethod::Contents && GetEditorMode() != 1)
        return Graphic::HitTest(state, point);

    Vector2 local;
    if (!MapToLocal(state.Transform, point, local))
        return false;
    // A negative extent mirrors the picture; the point is mirrored with it.
    Vector2 size = GetSize();
    if (!HitsLocalRect(local, size))
        return false;

    // This is a reference of its own, because m_texture is null outside a frame.
    TextureReference texture(m_textureName);
    if (!texture.Get())
        return false;
    Vector2 uvMin;
    Vector2 uvMax;
    GetCornerTexCoords(uvMin, uvMax);
    // Division by size is safe: HitsLocalRect has rejected extents under 0.001 and left both
    // positive. For example, size (200, 100) with local (50, 25) and UVs 0..1 gives (0.25, 0.25).
    const Vector2 texCoord(uvMin.X + (uvMax.X - uvMin.X) / size.X * local.X,
                           uvMin.Y + (uvMax.Y - uvMin.Y) / size.Y * local.Y);
    return IsTexelHit(*texture.Get(), texCoord, state.Tint);
}

bool Image::HasMissingTexture() const
{
    return IsTextureMissing(m_textureName);
}

Vector2& Image::GetNaturalSize(Vector2& out)
{
    // Falls back to the Source scene root's size, or (100, 100).
    if (!GetTextureNaturalSize(m_textureName, out))
        Graphic::GetNaturalSize(out);
    return out;
}

} // namespace Vell
