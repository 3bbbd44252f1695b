/*
 * Registers TextStyle's properties and their editor metadata. It keeps the bullet's texture name
 * and region derived from BulletPath and the base path. It holds a reference on the bullet texture
 * from AcquireResources until ReleaseResources or destruction.
 */
#include "TextStyle.h"

#include "Image.h"
#include "ManagedTexture.h"
#include "TextureManager.h"

VELL_REGISTER_CLASS(Vell::TextStyle)

namespace Vell {

void TextStyle::RegisterProperties()
{
    AddProperty("BulletPath", &TextStyle::GetBulletPath, &TextStyle::SetBulletPath);
    AddProperty("BulletSize", &TextStyle::GetBulletSize, &TextStyle::SetBulletSize);
    AddProperty("Font", &TextStyle::GetFont, &TextStyle::SetFont);
    AddProperty("Size", &TextStyle::GetSize, &TextStyle::SetSize);
    AddProperty("SpaceAfter", &TextStyle::GetSpaceAfter, &TextStyle::SetSpaceAfter);
    AddProperty("Bold", &TextStyle::GetBold, &TextStyle::SetBold);
    AddProperty("Underlined", &TextStyle::GetUnderlined, &TextStyle::SetUnderlined);
    AddProperty("DropShadow", &TextStyle::GetDropShadow, &TextStyle::SetDropShadow);
    AddProperty("TextColor", &TextStyle::GetTextColor, &TextStyle::SetTextColor);
    AddProperty("ShadowColor", &TextStyle::GetShadowColor, &TextStyle::SetShadowColor);
    AddProperty("ShadowOffset", &TextStyle::GetShadowOffset, &TextStyle::SetShadowOffset);
    // Lists the same eleven properties, in the same order as the AddProperty calls above, with the
    // kind of editor each one gets.
    SetMetadata("Metadata::Class {\tName '$CLASS_NAME$'\tProperties [ "
                "Metadata::PathProperty { Name 'BulletPath' Wildcard 'Image files (*.png, *.dds)|*.*;*.png;*.dds' } "
                "Metadata::Vector2Property { Name 'BulletSize' } "
                "Metadata::FontProperty { Name 'Font' } "
                "Metadata::FloatProperty { Name 'Size' } "
                "Metadata::FloatProperty { Name 'SpaceAfter' } "
                "Metadata::BoolProperty { Name 'Bold' } "
                "Metadata::BoolProperty { Name 'Underlined' } "
                "Metadata::BoolProperty { Name 'DropShadow' } "
                "Metadata::ColorProperty { Name 'TextColor' } "
                "Metadata::ColorProperty { Name 'ShadowColor' } "
                "Metadata::Vector2Property { Name 'ShadowOffset' } ] }");
}

TextStyle::TextStyle() = default;

TextStyle::~TextStyle()
{
    if (m_bulletTexture)
        m_bulletTexture->Release();
}

void TextStyle::SetBulletPath(const std::string& path)
{
    if (path == m_bulletPath)
        return;
    m_bulletPath = path;
    m_bulletTextureName = DeriveTextureName(*this, m_bulletPath, m_bulletRegion);
}

void TextStyle::OnBasePathChanged()
{
    // The path is resolved against the base path, so the texture name can change even though the
    // path string does not.
    m_bulletTextureName = DeriveTextureName(*this, m_bulletPath, m_bulletRegion);
}

void TextStyle::AcquireResources()
{
    if (m_bulletTextureName.empty())
        return;
    // GetTexture adds a reference. Taking the new one before releasing the old one keeps a texture
    // that is both the old and the new from dropping to no references in between.
    ManagedTexture* texture = TextureManager::Instance()->GetTexture(m_bulletTextureName);
    if (m_bulletTexture)
        m_bulletTexture->Release();
    m_bulletTexture = texture;
}

void TextStyle::ReleaseResources()
{
    if (m_bulletTexture)
        m_bulletTexture->Release();
    // Cleared so that the destructor and the next AcquireResources do not release it again.
    m_bulletTexture = nullptr;
}

} // namespace Vell
