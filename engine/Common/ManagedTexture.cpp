/*
 * Keeps the texture manager's least-recently-used order as an intrusive doubly linked list
 * threaded through the managed textures' own link fields, so moving or removing one needs no
 * search. A texture joins with PushFront, moves to the front each time its system handle is taken,
 * and leaves through Unlink, which its destructor calls. The other operations forward to the
 * wrapped texture, which the managed texture deletes. Release only lowers the count and never
 * deletes anything.
 */
#include "ManagedTexture.h"

#include "Diagnostics.h"

namespace Vell {

namespace {

// The managed textures report from the texture manager's module.
constexpr const char* kSourceFile = "Common/TextureManager";
constexpr int kReleaseLine = 57;

} // namespace

//-----------------------------------------------------------------------------
// ManagedTextureList
//-----------------------------------------------------------------------------
void ManagedTextureList::PushFront(ManagedTexture* texture)
{
    // The texture must not already be in a list, because its old neighbours would keep pointing at
    // it.
    texture->m_list = this;
    texture->m_previous = nullptr;
    texture->m_next = m_first;
    // On an empty list the new texture is also the last one.
    if (m_first)
        m_first->m_previous = texture;
    else
        m_last = texture;
    m_first = texture;
    ++m_count;
}

void ManagedTextureList::MoveToFront(ManagedTexture* texture)
{
    // An already-first texture would end up exactly where it is, so relinking is skipped.
    if (m_first == texture)
        return;
    // The texture must belong to this list, since Unlink adjusts this list's ends and count.
    Unlink(texture);
    PushFront(texture);
}

void ManagedTextureList::Unlink(ManagedTexture* texture)
{
    if (texture->m_previous)
        texture->m_previous->m_next = texture->m_next;
    else
        m_first = texture->m_next;
    if (texture->m_next)
        texture->m_next->m_previous = texture->m_previous;
    else
        m_last = texture->m_previous;
    // Cleared so that GetList reports no list and the destructor does not unlink the texture a
    // second time.
    texture->m_list = nullptr;
    texture->m_previous = nullptr;
    texture->m_next = nullptr;
    --m_count;
}

//-----------------------------------------------------------------------------
// ManagedTexture
//-----------------------------------------------------------------------------
ManagedTexture::ManagedTexture(const std::string& name, Texture* texture) : m_name(name), m_texture(texture)
{
    // Copied once, so later changes to the wrapped texture's sizes or format do not show here.
    m_scaleU = texture->GetScaleU();
    m_scaleV = texture->GetScaleV();
    m_imageWidth = texture->GetImageWidth();
    m_imageHeight = texture->GetImageHeight();
    m_textureWidth = texture->GetTextureWidth();
    m_textureHeight = texture->GetTextureHeight();
    m_pixelFormat = texture->GetPixelFormat();
}

ManagedTexture::~ManagedTexture()
{
    if (m_list)
        m_list->Unlink(this);
    delete m_texture;
}

int ManagedTexture::GetMemorySize() const
{
    return m_texture->GetMemorySize();
}

void* ManagedTexture::GetSystemHandle()
{
    if (m_list)
        m_list->MoveToFront(this);
    return m_texture->GetSystemHandle();
}

Color ManagedTexture::GetPixel(int x, int y) const
{
    return m_texture->GetPixel(x, y);
}

void ManagedTexture::Release()
{
    // A count of 0 reaches the panic before any decrement. Reaching 0 frees nothing; the texture
    // stays loaded.
    if (m_refCount <= 0)
        Panic(kSourceFile, kReleaseLine, "Attempt to release not referenced texture");
    --m_refCount;
}

} // namespace Vell
