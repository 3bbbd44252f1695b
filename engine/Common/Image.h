// Vell::Image: the graphic that shows one texture, or a rectangular part of it, stretched over
// its Size. Scenes use it for every picture; other classes may derive from it and keep all of
// its behaviour.
//
// TexturePath is stored as set. A region suffix ('?' and twelve hex digits) selects the part of
// the texture shown; the rest, resolved against the actor's base path and normalised, is the
// texture manager's key (the texture name). The texture itself is held only between
// AcquireResources and ReleaseResources, which the actor tree calls around every drawn frame;
// hit tests and the natural size take references of their own and work at any time.
//
// The pixel hit test (HitTestMethod Contents, the default, or any method in the scene tool)
// reads the texel under the point: a texel whose alpha, after the tint, is 0 is not hit. Only a
// texture loaded with pixel access has real texels; any other answers opaque white.
//
// Image is a leaf: it neither draws nor hit-tests children.
#pragma once

#include "Aabb2.h"
#include "Graphic.h"

#include <string>

namespace Vell {

class ManagedTexture;

// A reference of the texture manager's to the texture of a name, given back when it goes.
class TextureReference {
public:
    explicit TextureReference(const std::string& textureName);
    ~TextureReference();
    TextureReference(const TextureReference&) = delete;
    TextureReference& operator=(const TextureReference&) = delete;

    ManagedTexture* Get() const { return m_texture; }

private:
    ManagedTexture* m_texture;
};

// The texture of the name taken into held for a frame; the one held before is given back, so a
// repeated call keeps one reference.
void HoldTexture(ManagedTexture*& held, const std::string& textureName);
// Gives back the texture held, if any, and forgets it.
void DropTexture(ManagedTexture*& held);

// The texture name of a path stored in the actor: the region suffix split off into region, the
// rest resolved against the actor's base path and normalised into the texture manager's key.
std::string DeriveTextureName(const Actor& actor, const std::string& path, Aabb2& region);

// True when the texture manager answers the name with its stub (no file of that name); the
// reference taken to find out is given back at once.
bool IsTextureMissing(const std::string& textureName);

// The texture's natural size in scene units (image size over the texture's scale), read through
// a temporary reference; false when the manager gives no texture at all.
bool GetTextureNaturalSize(const std::string& textureName, Vector2& out);

// Whether the texel at the texture coordinate (0..1 over the whole image, truncated to whole
// texels) is hit: its colour, modulated by the tint, has an alpha of at least 1.
bool IsTexelHit(const Texture& texture, const Vector2& texCoord, Color tint);

class Image : public AnimableClass<Image, Graphic> {
public:
    Image();
    // Gives back a texture still held.
    ~Image() override;
    static void RegisterProperties();

    // ---- Actor's and Graphic's operations ----------------------------------------------------
    // Takes the texture of the texture name for the frame (a texture still held is given back
    // first, so a repeated call keeps one reference).
    void AcquireResources() override;
    void ReleaseResources() override;
    // The pixel test; Graphic's test for the other hit-test methods outside the scene tool.
    bool HitTest(const RenderState& state, const Vector2& point) override;
    // The textured rectangle (0, 0)-Size, tinted by Color and the state's tint; nothing without
    // a held texture or while a masked effect draws the image.
    void Render(const RenderState& state) override;
    void CollectDrawables(const RenderState& state, DrawCollector& collector) override;
    // Re-derives the texture name; the children are not told.
    void OnBasePathChanged() override;
    bool HasMissingTexture() const override;
    // The whole texture's size over its scale; region and texture coordinates do not count.
    Vector2& GetNaturalSize(Vector2& out) override;
    // The texture held for the frame; null outside one.
    Texture* GetTexture() override;
    // A unit coordinate mapped into the region.
    Vector2& MapTexCoord(Vector2& out, const Vector2& unit) override;

    // ---- Properties --------------------------------------------------------------------------
    const std::string& GetTexturePath() const { return m_texturePath; }
    // A different value is stored and re-derives the region and the texture name at once; the
    // texture held is not touched (the new one is taken at the next AcquireResources). An equal
    // value changes nothing.
    void SetTexturePath(const std::string& path);
    const Vector2& GetTexCoordForMins() const { return m_texCoordForMins; }
    void SetTexCoordForMins(const Vector2& coordinate) { m_texCoordForMins = coordinate; }
    const Vector2& GetTexCoordForMaxs() const { return m_texCoordForMaxs; }
    void SetTexCoordForMaxs(const Vector2& coordinate) { m_texCoordForMaxs = coordinate; }

    const std::string& GetTextureName() const { return m_textureName; }
    const Aabb2& GetRegion() const { return m_region; }
    ManagedTexture* GetHeldTexture() const { return m_texture; }

protected:
    // The texture coordinates of the corners (0, 0) and Size: TexCoordForMins and
    // TexCoordForMaxs mapped into the region.
    void GetCornerTexCoords(Vector2& uvMin, Vector2& uvMax) const;

private:
    ManagedTexture* m_texture = nullptr;
    std::string m_textureName;
    std::string m_texturePath;
    Vector2 m_texCoordForMins{0.0f, 0.0f};
    Vector2 m_texCoordForMaxs{1.0f, 1.0f};
    Aabb2 m_region{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace Vell
