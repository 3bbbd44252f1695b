// DX8Renderer: PlatformRenderer on Direct3D 8. It creates the Direct3D object and one device
// wrapper for adapter 0 (DX8Device), creates the windows' render contexts (DX8RenderContext), and
// turns every draw call into one immediate DrawPrimitiveUP from a vertex array built on the spot:
// no batching, no vertex buffers, no sorting of its own.
//
// Cached state: the texture bound to each of the two stages, the current render-target texture
// and the texture-stage setup of the last combine mode. Between draws the stages are always in
// the Modulate setup: a draw with another combine mode restores it afterwards.
//
// Coordinates: the orthographic projection is shifted by half a pixel, so the view rectangle's
// unit squares fall exactly on pixels and texels of an image drawn at its size land on pixel
// centres. One-texture draws take texture coordinates in 0..1 of the image and scale them to
// the power-of-two allocation; the masked fans take them unscaled.
//
// Failed Direct3D calls in a draw, a texture binding or a render-target switch are panics. A
// lost device is not a failure here: FinishFrame and IsDeviceReady hand it to the device.
//
// Main thread only.
#pragma once

#include "PlatformRenderer.h"
#include "TransformStack.h"

#include <D3D8.h>

#include <vector>

class DX8Device;
class DX8RenderContext;

class DX8Renderer : public PlatformRenderer {
public:
    // No Direct3D object and no devices until Initialize.
    DX8Renderer();
    // Frees the saved matrices and whatever devices ReleaseDevices left.
    ~DX8Renderer() override;

    // The order of the virtual operations is the engine's.
    // The viewport only (the clip rectangle is left alone), over the current context's back buffer.
    void ResetViewport() override;
    // World and view become identity; the view rectangle fills the viewport.
    void SetOrthoProjection(float left, float top, float right, float bottom) override;
    void DrawAabb2d(const Vell::Vector2& topLeft, const Vell::Vector2& bottomRight, const Vell::Color& color,
                    bool filled) override;
    void DrawTexturedQuad2D(Vell::Texture* texture, const Vell::Vector2* positions, const Vell::Vector2* texCoords,
                            const Vell::Color* colors, CombineMode mode) override;
    void DrawTexturedQuad3D(Vell::Texture* texture, const float* positions, const Vell::Vector2* texCoords,
                            const Vell::Color* colors, CombineMode mode) override;
    // Rotation 0 with a scale within 0.001 of 1 takes the corners as given; otherwise the
    // rectangle is scaled and turned (clockwise on the screen) about its centre.
    void DrawTexturedRect2d(Vell::Texture* texture, const Vell::Vector2& corner1, const Vell::Vector2& corner2,
                            const Vell::Vector2& texCoord1, const Vell::Vector2& texCoord2, float rotation,
                            const Vell::Vector2& scale, const Vell::Color& color, CombineMode mode) override;
    // 3 to 99 vertices (a panic otherwise).
    void DrawMaskedTriangleFans2d(Vell::Texture* texture, Vell::Texture* mask, const Vell::Vector2* positions,
                                  const Vell::Vector2* texCoords, const Vell::Vector2* maskTexCoords, int count,
                                  const Vell::Color& color) override;
    // Resizes the default render context and resets the device. Nothing without one.
    void SetDisplayMode(int width, int height, bool fullscreen) override;
    void GetViewport(Vell::IntVector2& origin, Vell::IntVector2& size) override;
    // Direct3D refuses a viewport that does not lie inside the render target: the old one stays.
    void SetViewport(const Vell::IntVector2& origin, const Vell::IntVector2& size) override;
    // Through the depth buffer, which the contexts never have: it has no effect on pixels.
    void SetClipRect(const Vell::IntVector2& origin, const Vell::IntVector2& size) override;
    // The render target inside the viewport.
    void ClearScreen(const Vell::Color& color) override;
    void SetPerspectiveProjection(const float* eye, const float* target, const float* up, float fovX, float fovY,
                                  float nearZ, float farZ) override;
    void MultiplyWorldTransform(const Vell::Matrix32& transform) override;
    void PushTransform(bool projection) override;
    void PopTransform(bool projection) override;
    // Stage 0 or 1. A managed texture is referenced while it is bound.
    void SetCurrentTexture(Vell::Texture* texture, int stage) override;
    void DrawVector2d(const Vell::Vector2& from, const Vell::Vector2& to, const Vell::Color& fromColor,
                      const Vell::Color& toColor, float width) override;
    // segments -1: 8 + radius / 5, at least 12. A count below 1 draws nothing.
    void DrawCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& color, int segments) override;
    // segments -1: as DrawCircle2d, at most 32.
    void DrawGradientCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& centreColor,
                              const Vell::Color& edgeColor, int segments) override;
    // An odd count is a panic.
    void DrawLines(const Vell::Vector2* points, int count, float width, const Vell::Color& color) override;
    void SetBlendFactors(BlendFactor source, BlendFactor destination) override;
    int GetAdapterIndex(HWND window) override;
    bool CheckRenderContextAdapter(RenderContext* context) override;
    // Null: the current context's back buffer again. Either way Direct3D resets the viewport to
    // the whole new target; a texture target starts cleared to transparent black.
    void SetRenderTargetTexture(Vell::Texture* texture) override;
    // A Direct3D object that cannot be made is a panic.
    void Initialize() override;
    void ReleaseDevices() override;
    void OnBeginFrame() override;
    void OnEndFrame() override;
    // A frame that was not presented marks the device lost; then the device's cooperative-level
    // check runs (which resets a device that can be reset).
    void FinishFrame(bool presented) override;
    void OnRenderContextDestroyed(RenderContext* context) override;
    bool IsDeviceReady() override;
    RenderContext* DoCreateRenderContext(HWND window, bool fullscreen) override;

    // The Direct3D device of the current device wrapper (a fatal assertion without one).
    IDirect3DDevice8* GetD3DDevice() const;
    IDirect3D8* GetDirect3D() const { return m_direct3D; }
    const std::vector<DX8Device*>& GetDevices() const { return m_devices; }
    DX8Device* GetCurrentDevice() const;
    // Called by a context made current: its device becomes the current one.
    void SelectDevice(DX8Device* device);
    // The game render window's context; null before it exists and after it is destroyed.
    DX8RenderContext* GetDefaultRenderContext() const { return m_defaultContext; }

    // Sets the texture stages up for the mode unless it is the cached one.
    void SetCombineMode(CombineMode mode);
    CombineMode GetCombineMode() const { return static_cast<CombineMode>(m_combineMode); }
    std::size_t GetTransformDepth() const { return m_transforms.GetDepth(); }
    Vell::Texture* GetCurrentTexture(int stage) const { return m_boundTextures[stage]; }
    Vell::Texture* GetRenderTargetTexture() const { return m_renderTarget; }

private:
    // The stages back in the Modulate setup after a draw that used another one.
    void RestoreCombineMode();
    // Sets the vertex format, draws, counts the call; a failure is the panic with the text.
    void Submit(DWORD fvf, D3DPRIMITIVETYPE type, UINT primitives, const void* vertices, UINT stride,
                const char* failure, int line);
    // Releases the reference a bound managed texture holds.
    static void ReleaseBinding(Vell::Texture* texture);
    static void AddBinding(Vell::Texture* texture);

    IDirect3D8* m_direct3D = nullptr;
    DX8RenderContext* m_defaultContext = nullptr;
    std::vector<DX8Device*> m_devices;
    int m_currentDevice = 0;
    TransformStack<D3DMATRIX> m_transforms;
    Vell::Texture* m_boundTextures[2] = {};
    Vell::Texture* m_renderTarget = nullptr;
    int m_combineMode = -1;
};
