// Vell::TextStyle: one style of a rich text (Vell::RichText), which finds its styles among its
// children by name. A style is an actor, never drawn itself: font, size, colours, drop shadow,
// bold, and a bullet image drawn at the start of every run in the style.
//
// BulletPath is stored as set. A region suffix selects the part of the image shown; the rest,
// resolved against the actor's base path and normalised, is the bullet's texture name, as for an
// image's TexturePath. The bullet texture is held only between AcquireResources and
// ReleaseResources, which the actor tree calls around every drawn frame.
//
// Underlined is stored but not drawn.
#pragma once

#include "Aabb2.h"
#include "Actor.h"
#include "Color.h"
#include "Vector2.h"

#include <cstdint>
#include <string>

namespace Vell {

class ManagedTexture;

class TextStyle : public RTTIClass<TextStyle, Actor> {
public:
    // The defaults, which a rich text also gives the built-in style of tags without a style.
    static constexpr float kDefaultSize = 15.0f;
    static constexpr std::uint32_t kDefaultTextColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDefaultShadowColor = 0xFF000000u;
    static constexpr float kDefaultShadowOffset = 1.0f;

    TextStyle();
    // Gives back a bullet texture still held.
    ~TextStyle() override;
    static void RegisterProperties();

    // Takes the bullet texture for the frame when there is a bullet (a texture still held is
    // given back first).
    void AcquireResources() override;
    void ReleaseResources() override;
    // Re-derives the bullet's texture name; the children are not told.
    void OnBasePathChanged() override;

    // ---- Properties --------------------------------------------------------------------------
    const std::string& GetFont() const { return m_font; }
    void SetFont(const std::string& font) { m_font = font; }
    const std::string& GetBulletPath() const { return m_bulletPath; }
    // A different value is stored and re-derives the bullet's region and texture name at once;
    // the texture held is not touched. An equal value changes nothing.
    void SetBulletPath(const std::string& path);
    const Vector2& GetBulletSize() const { return m_bulletSize; }
    void SetBulletSize(const Vector2& size) { m_bulletSize = size; }
    // The text size: the line height of the font.
    float GetSize() const { return m_size; }
    void SetSize(float size) { m_size = size; }
    // Extra line height.
    float GetSpaceAfter() const { return m_spaceAfter; }
    void SetSpaceAfter(float space) { m_spaceAfter = space; }
    Color GetTextColor() const { return m_textColor; }
    void SetTextColor(Color color) { m_textColor = color; }
    Color GetShadowColor() const { return m_shadowColor; }
    void SetShadowColor(Color color) { m_shadowColor = color; }
    // The text is drawn twice.
    bool GetBold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }
    // The text is drawn first in ShadowColor at ShadowOffset.
    bool GetDropShadow() const { return m_dropShadow; }
    void SetDropShadow(bool dropShadow) { m_dropShadow = dropShadow; }
    bool GetUnderlined() const { return m_underlined; }
    void SetUnderlined(bool underlined) { m_underlined = underlined; }
    const Vector2& GetShadowOffset() const { return m_shadowOffset; }
    void SetShadowOffset(const Vector2& offset) { m_shadowOffset = offset; }

    const std::string& GetBulletTextureName() const { return m_bulletTextureName; }
    // The part of the bullet image shown, in texture coordinates.
    const Aabb2& GetBulletRegion() const { return m_bulletRegion; }
    // The bullet texture held for the frame; null outside one and without a bullet.
    ManagedTexture* GetBulletTexture() const { return m_bulletTexture; }

private:
    std::string m_font;
    std::string m_bulletPath;
    std::string m_bulletTextureName;
    Aabb2 m_bulletRegion{0.0f, 0.0f, 1.0f, 1.0f};
    ManagedTexture* m_bulletTexture = nullptr;
    Vector2 m_bulletSize{0.0f, 0.0f};
    float m_size = kDefaultSize;
    float m_spaceAfter = 0.0f;
    Color m_textColor{kDefaultTextColor};
    Color m_shadowColor{kDefaultShadowColor};
    bool m_bold = false;
    bool m_dropShadow = false;
    bool m_underlined = false;
    Vector2 m_shadowOffset{kDefaultShadowOffset, kDefaultShadowOffset};
};

} // namespace Vell
