// The Direct3D 8 textures: Vell::Win32::PlainTexture uploads a memory texture into a managed-pool
// texture (and keeps a CPU copy for pixel queries when asked); Vell::Win32::RenderTargetTexture
// is a default-pool render target that is dropped before every device reset and made again on
// its next use.
//
// Engine pixel formats map to Direct3D formats one to one; where the adapter lacks a 16-bit,
// 24-bit or DXT format, A8R8G8B8 takes its place. When video or system memory runs out, the
// texture manager unloads a quarter of its unreferenced textures and the creation is tried
// again, four attempts in all.
//
// The texel memory lives in Direct3D (the stand-in and its OpenGL driver), never in the engine's
// heaps; only a CPU copy kept for pixel access comes from the engine's memory manager.
//
// Main thread only: every call here may reach Direct3D.
#pragma once

#include "DiscardableResource.h"
#include "Texture.h"

#include <D3D8.h>

namespace Vell {
class MemoryTexture;
}

namespace Vell::Win32 {

// The Direct3D interface and device that textures are made on: the renderer's. The Direct3D 8
// renderer installs them once its device exists and clears them before it releases the device;
// tests install a device of their own. Making a texture without them is fatal, as using a missing
// renderer is.
void SetTextureDevice(IDirect3D8* direct3D, IDirect3DDevice8* device);
IDirect3D8* GetTextureDirect3D();
IDirect3DDevice8* GetTextureDevice();

// The Direct3D format of an engine pixel format. RGB5A3 and the PVRTC formats have none: fatal.
D3DFORMAT GetD3DFormat(int format);
// Whether adapter 0 can make textures of the format in its current display format.
bool IsTextureFormatSupported(int format);
// The format an image of the format is uploaded in: A4R4G4B4, R8G8B8 and the DXT formats fall
// back to A8R8G8B8 when the adapter lacks them; a format that remains unsupported is fatal.
int GetSupportedFormat(int format);

class PlainTexture : public Vell::PlainTexture {
public:
    PlainTexture() = default;
    // Releases the Direct3D texture and the CPU copy.
    ~PlainTexture() override;
    PlainTexture(const PlainTexture&) = delete;
    PlainTexture& operator=(const PlainTexture&) = delete;

    // The order of the virtual operations is the engine's.
    // The top level of the Direct3D texture, plus the CPU copy.
    int GetMemorySize() const override;
    // The IDirect3DTexture8, null before the first upload.
    void* GetSystemHandle() override;
    // The CPU copy's texel; opaque white without a copy.
    Color GetPixel(int x, int y) const override;
    bool HasPixelAccess() const override { return m_copy != nullptr; }
    // Replaces the Direct3D texture: a power-of-two texture with the image in its top-left
    // corner and transparent black around it. MipMaps uses the image's levels when it has at
    // least two, otherwise generates a full chain from level 0; PixelAccess keeps a copy.
    void Upload(const MemoryTexture& image, int loadFlags) override;

    IDirect3DTexture8* GetD3DTexture() const { return m_texture; }

private:
    void Clear();
    void LoadLevel(const MemoryTexture& image, int level);

    IDirect3DTexture8* m_texture = nullptr;
    MemoryTexture* m_copy = nullptr;
};

// Registered with the renderer for its whole life as a resource to drop before a device reset.
class RenderTargetTexture : public Vell::RenderTargetTexture, public DiscardableResource {
public:
    // Sizes are raised to powers of two. An adapter without A8R8G8B8 textures is fatal.
    RenderTargetTexture(int width, int height);
    // Unregisters and releases the Direct3D texture.
    ~RenderTargetTexture() override;
    RenderTargetTexture(const RenderTargetTexture&) = delete;
    RenderTargetTexture& operator=(const RenderTargetTexture&) = delete;

    // Makes the Direct3D texture when there is none (first use, or after a device reset).
    void* GetSystemHandle() override;

    // Releases the Direct3D texture before a device reset; the contents are lost.
    void Discard() override;

    // The Direct3D texture as it stands, without making it.
    IDirect3DTexture8* GetD3DTexture() const { return m_texture; }

private:
    IDirect3DTexture8* m_texture = nullptr;
};

// The smallest power of two at or above the size (1 for sizes below 1).
int NextPowerOfTwo(int size);

} // namespace Vell::Win32
