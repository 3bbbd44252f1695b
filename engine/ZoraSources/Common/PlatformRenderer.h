// PlatformRenderer: the render layer's one drawing interface. Everything the engine draws goes
// through its single instance (SubsystemBase<PlatformRenderer>::Get): the frame bracket, the
// render contexts (one per window), the resources dropped before a device reset, viewport and
// clip rectangle, projections, a transform stack, immediate 2-D draw calls, blend factors,
// render-target textures, and text drawn with the engine's fonts. DX8Renderer implements it.
//
// Contract for implementations:
//  - Every draw call and ClearScreen begins with PrepareDraw (textured draws with
//    PrepareTexturedDraw), and counts each primitive batch it submits with CountDrawCall.
//  - A textured draw with a null texture (or mask) draws nothing.
//  - PushTransform and PopTransform keep their matrices in a TransformStack, so a pop without a
//    push stops with a fatal assertion instead of reading past the stack.
//  - An override of ResetViewport sizes the viewport with GetFrameSize.
//
// Drawing outside a frame: the editor's views clear and draw their background before BeginFrame.
// The first draw outside BeginFrame/EndFrame therefore opens the current context's scene; the
// next BeginFrame continues that frame instead of opening another, and selecting another context
// (or destroying this one) without BeginFrame ends and presents it. The process-wide in-frame
// flag is set only by BeginFrame: textures may still be loaded between such a background and
// BeginFrame.
//
// Main thread only.
#pragma once

#include "Aabb2.h"
#include "Color.h"
#include "IntVector2.h"
#include "Matrix32.h"
#include "RenderEnums.h"
#include "Vector2.h"

#include <Win32Kernel.h>

#include <string>
#include <vector>

class DiscardableResource;
class RenderContext;

namespace Vell {
class Texture;
class TextFont;
} // namespace Vell

class PlatformRenderer {
public:
    PlatformRenderer();
    PlatformRenderer(const PlatformRenderer&) = delete;
    PlatformRenderer& operator=(const PlatformRenderer&) = delete;

    // The order of the virtual operations is the engine's. Arrays of vertices hold 4 entries for
    // the quads; positions of DrawTexturedQuad3D are 4 x (x, y, z).
    virtual ~PlatformRenderer();
    // Viewport and clip rectangle to the whole frame: origin (0, 0), size GetFrameSize.
    virtual void ResetViewport();
    virtual void SetOrthoProjection(float left, float top, float right, float bottom) = 0;
    virtual void DrawAabb2d(const Vell::Vector2& topLeft, const Vell::Vector2& bottomRight, const Vell::Color& color,
                            bool filled) = 0;
    virtual void DrawTexturedQuad2D(Vell::Texture* texture, const Vell::Vector2* positions,
                                    const Vell::Vector2* texCoords, const Vell::Color* colors, CombineMode mode) = 0;
    virtual void DrawTexturedQuad3D(Vell::Texture* texture, const float* positions, const Vell::Vector2* texCoords,
                                    const Vell::Color* colors, CombineMode mode) = 0;
    // rotation in degrees; the rectangle turns about its centre.
    virtual void DrawTexturedRect2d(Vell::Texture* texture, const Vell::Vector2& corner1, const Vell::Vector2& corner2,
                                    const Vell::Vector2& texCoord1, const Vell::Vector2& texCoord2, float rotation,
                                    const Vell::Vector2& scale, const Vell::Color& color, CombineMode mode) = 0;
    virtual void DrawMaskedTriangleFans2d(Vell::Texture* texture, Vell::Texture* mask, const Vell::Vector2* positions,
                                          const Vell::Vector2* texCoords, const Vell::Vector2* maskTexCoords,
                                          int count, const Vell::Color& color) = 0;
    virtual void SetDisplayMode(int width, int height, bool fullscreen) = 0;
    virtual void GetViewport(Vell::IntVector2& origin, Vell::IntVector2& size) = 0;
    virtual void SetViewport(const Vell::IntVector2& origin, const Vell::IntVector2& size) = 0;
    virtual void SetClipRect(const Vell::IntVector2& origin, const Vell::IntVector2& size) = 0;
    virtual void ClearScreen(const Vell::Color& color) = 0;
    // Fields of view in degrees.
    virtual void SetPerspectiveProjection(const float* eye, const float* target, const float* up, float fovX,
                                          float fovY, float nearZ, float farZ) = 0;
    // world = transform x world: the transform applies first.
    virtual void MultiplyWorldTransform(const Vell::Matrix32& transform) = 0;
    // Saves the projection (true) or world (false) matrix; a pop restores into the one it names.
    virtual void PushTransform(bool projection) = 0;
    virtual void PopTransform(bool projection) = 0;
    virtual void SetCurrentTexture(Vell::Texture* texture, int stage) = 0;
    virtual void DrawVector2d(const Vell::Vector2& from, const Vell::Vector2& to, const Vell::Color& fromColor,
                              const Vell::Color& toColor, float width) = 0;
    // segments -1: chosen from the radius.
    virtual void DrawCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& color, int segments) = 0;
    virtual void DrawGradientCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& centreColor,
                                      const Vell::Color& edgeColor, int segments) = 0;
    // Pairs of points, each a thick line.
    virtual void DrawLines(const Vell::Vector2* points, int count, float width, const Vell::Color& color) = 0;
    virtual void SetBlendFactors(BlendFactor source, BlendFactor destination) = 0;
    // 0.
    virtual int GetAdapterIndex(HWND window);
    // Whether the context had to move to another adapter: false.
    virtual bool CheckRenderContextAdapter(RenderContext* context);
    virtual void SetRenderTargetTexture(Vell::Texture* texture) = 0;
    virtual void Initialize() = 0;
    virtual void ReleaseDevices() = 0;
    virtual void OnBeginFrame() = 0;
    virtual void OnEndFrame() = 0;
    // After each frame, with whether it was presented: where an implementation handles device loss.
    virtual void FinishFrame(bool presented);
    virtual void OnRenderContextDestroyed(RenderContext* context);
    // false.
    virtual bool IsDeviceReady();
    // null.
    virtual RenderContext* DoCreateRenderContext(HWND window, bool fullscreen);

    // The frame bracket. Frames do not nest, across all contexts: BeginFrame inside a frame and
    // EndFrame outside one are fatal assertions. While the device is not ready frames still run;
    // only the context's scene and presentation are skipped.
    void BeginFrame();
    void EndFrame();
    // True between BeginFrame and EndFrame, whichever renderer (one flag for the process).
    static bool IsInFrame();

    // The 2-D view: this rectangle of world units fills the viewport.
    void SetViewRect(const Vell::Vector2& topLeft, const Vell::Vector2& bottomRight);

    // null selects the main context; selecting the current context does nothing.
    void SetRenderContext(RenderContext* context);
    // Records the main context, selects it, resets the viewport and clears both of its buffers to
    // black with two empty frames.
    void SetMainRenderContext(RenderContext* context);
    // A new context for the window, owned by the renderer.
    RenderContext* CreateRenderContext(HWND window, bool fullscreen);
    // The context must be one of the renderer's (fatal assertion otherwise). The current and main
    // context are not changed: destroy a view's context only while it is not current.
    void DestroyRenderContext(RenderContext* context);
    // Every context, then ReleaseDevices; at shut-down, before the renderer is deleted.
    void DestroyAllRenderContexts();
    RenderContext* GetCurrentRenderContext() const { return m_currentContext; }
    RenderContext* GetMainRenderContext() const { return m_mainContext; }
    const std::vector<RenderContext*>& GetRenderContexts() const { return m_contexts; }

    // Resources are not owned; the list keeps registration order.
    void RegisterDiscardableResource(DiscardableResource* resource);
    // Removes the first matching entry, if any.
    void UnregisterDiscardableResource(DiscardableResource* resource);
    // Discard on each, in list order (before every device reset).
    void DiscardResources();

    // Primitive batches submitted since the frame began (the statistics overlay shows it).
    int GetDrawCallCount() const { return m_drawCalls; }

    void DrawTexturedRectCentered(Vell::Texture* texture, const Vell::Vector2& centre, const Vell::Vector2& size,
                                  const Vell::Vector2& texCoord1, const Vell::Vector2& texCoord2, float rotation,
                                  const Vell::Vector2& scale, const Vell::Color& color, CombineMode mode);

    // One line of text from its top-left pen position; size is the line height, rotation in
    // degrees. Line feeds are drawn as whatever glyph the font has for them. A null font draws
    // nothing.
    void DrawTextLine(const Vell::Vector2& position, const std::u16string& text, const Vell::TextFont* font,
                      const Vell::Color& color, float size, float rotation);
    // Word-wrapped text inside the rectangle; spacing is extra space between lines. An empty text
    // or a null font draws nothing.
    void DrawTextInRect(const Vell::Aabb2& rect, const std::u16string& text, const Vell::Color& color, float size,
                        const Vell::TextFont* font, HorizontalAlignment horizontal, VerticalAlignment vertical,
                        float spacing);
    // DrawTextInRect with the font system's default font. Without a font system (no provider
    // installed) this is the fatal assertion of a missing render-layer subsystem.
    void DrawText(const Vell::Aabb2& rect, const std::u16string& text, const Vell::Color& color, float size,
                  HorizontalAlignment horizontal, VerticalAlignment vertical, float spacing);

    // Where DrawText finds the default font. The font system lives in a layer above the renderer:
    // it installs its lookup when it initialises and removes it (null) when it shuts down.
    using DefaultFontProvider = const Vell::TextFont* (*)();
    static void SetDefaultFontProvider(DefaultFontProvider provider);
    static DefaultFontProvider GetDefaultFontProvider();

protected:
    // Opens the current context's scene when drawing starts outside a frame (see above).
    void PrepareDraw();
    // PrepareDraw for a draw that needs the texture (and the mask, when the draw takes one):
    // false, and nothing opened, when one is missing.
    bool PrepareTexturedDraw(const Vell::Texture* texture);
    bool PrepareTexturedDraw(const Vell::Texture* texture, const Vell::Texture* mask);
    void CountDrawCall() { ++m_drawCalls; }
    // The size of the frame in pixels: the current context's back buffer, or the game render
    // window's client size when there is no current context or it cannot tell.
    Vell::IntVector2 GetFrameSize() const;

private:
    // The end of a frame: unbind stage 0, OnEndFrame, present, FinishFrame.
    void CloseFrame();
    // Ends and presents a scene that drawing opened before BeginFrame.
    void CloseEarlyFrame();

    int m_drawCalls = 0;
    std::vector<DiscardableResource*> m_discardables;
    RenderContext* m_currentContext = nullptr;
    RenderContext* m_mainContext = nullptr;
    std::vector<RenderContext*> m_contexts;
    // Drawing outside a frame opened the current context's scene.
    bool m_earlyFrame = false;
};
