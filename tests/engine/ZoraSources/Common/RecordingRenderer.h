// RecordingRenderer: a PlatformRenderer that draws nothing and records every call, with the world
// transform, the blend factors and the context current at that moment. Tests of anything that
// draws (actors, text, the editor's views) install it as the renderer instance and read the log.
//
// It keeps the renderer's contracts the way the Direct3D device would hold them to account:
// drawing while the current context has no open scene, or opening a scene twice, is written to
// Violations() instead of failing.
//
// FixedGameRenderWindow stands in for the game render window where only its size matters.
//
// Add RecordingRenderer.cpp to the test binary's sources to use them.
#pragma once

#include "GameRenderWindow.h"
#include "PlatformRenderer.h"
#include "RenderContext.h"
#include "TransformStack.h"

#include <string>
#include <vector>

class RecordingRenderer;

// A window's context: its back buffer is the window's client size when it was created (or a
// size the test gives).
class RecordingRenderContext : public RenderContext {
public:
    RecordingRenderContext(RecordingRenderer& renderer, HWND window, Vell::IntVector2 size, bool fullscreen);
    ~RecordingRenderContext() override;

    bool IsValid() const override { return m_valid; }
    // Re-reads the window's client size, as a swap chain is rebuilt.
    void SetFullscreen(bool fullscreen) override;
    std::uint32_t* CaptureBackBuffer(int& width, int& height) override;
    void MakeCurrent() override;
    bool BeginRenderFrame() override;
    bool EndRenderFrame() override;
    void ReleaseSurfaces() override;
    Vell::IntVector2 GetBackBufferSize() const override { return m_size; }

    HWND GetWindow() const { return m_window; }
    bool IsFullscreen() const { return m_fullscreen; }
    bool IsSceneOpen() const { return m_sceneOpen; }
    int GetPresentCount() const { return m_presents; }
    void SetSize(Vell::IntVector2 size) { m_size = size; }
    void SetValid(bool valid) { m_valid = valid; }
    // What the next presents report: false stands for a device lost while presenting.
    void SetPresentResult(bool presented) { m_presentResult = presented; }

private:
    RecordingRenderer& m_renderer;
    HWND m_window;
    Vell::IntVector2 m_size;
    bool m_fullscreen;
    bool m_valid = true;
    bool m_sceneOpen = false;
    bool m_presentResult = true;
    int m_presents = 0;
};

struct RenderCall {
    std::string Name;          // the operation, e.g. "DrawTexturedRect2d"
    std::string Args;          // its arguments as text
    RenderContext* Context;    // current when the call was made
    Vell::Matrix32 World;      // the world transform at the call
    BlendFactor Source;        // the blend factors at the call
    BlendFactor Destination;
    Vell::Texture* Texture;    // a textured draw's texture, a binding's texture, else null
    std::vector<Vell::Vector2> Points;    // the positions or corners as given
    std::vector<Vell::Vector2> TexCoords; // the texture coordinates as given
    Vell::Color Color;         // the (first) colour
    CombineMode Mode;          // a textured draw's combine mode
    float Rotation;            // DrawTexturedRect2d's rotation in degrees
    Vell::Vector2 Scale;       // DrawTexturedRect2d's scale
};

class RecordingRenderer : public PlatformRenderer {
public:
    RecordingRenderer();
    ~RecordingRenderer() override;

    // The log.
    const std::vector<RenderCall>& GetCalls() const { return m_calls; }
    std::vector<std::string> GetNames() const;
    std::vector<RenderCall> GetCalls(const std::string& name) const;
    // Names and arguments as "Name Args" lines.
    std::vector<std::string> GetLines() const;
    void ClearCalls() { m_calls.clear(); }
    const std::vector<std::string>& GetViolations() const { return m_violations; }

    // The state the calls leave behind.
    const Vell::Matrix32& GetWorld() const { return m_world; }
    const Vell::Aabb2& GetViewRect() const { return m_view; }
    Vell::IntVector2 GetViewportOrigin() const { return m_viewportOrigin; }
    Vell::IntVector2 GetViewportSize() const { return m_viewportSize; }
    Vell::IntVector2 GetClipSize() const { return m_clipSize; }
    std::size_t GetTransformDepth() const { return m_stack.GetDepth(); }
    Vell::Texture* GetBoundTexture(int stage) const { return m_bound[stage & 1]; }
    // While false, frames skip the contexts' scenes and presents, as with a lost device.
    void SetDeviceReady(bool ready) { m_deviceReady = ready; }
    // Written by the contexts.
    void Record(const std::string& name, const std::string& args = std::string());
    void RecordViolation(const std::string& text) { m_violations.push_back(text); }

    using PlatformRenderer::GetFrameSize;

    void SetOrthoProjection(float left, float top, float right, float bottom) override;
    void DrawAabb2d(const Vell::Vector2& topLeft, const Vell::Vector2& bottomRight, const Vell::Color& color,
                    bool filled) override;
    void DrawTexturedQuad2D(Vell::Texture* texture, const Vell::Vector2* positions, const Vell::Vector2* texCoords,
                            const Vell::Color* colors, CombineMode mode) override;
    void DrawTexturedQuad3D(Vell::Texture* texture, const float* positions, const Vell::Vector2* texCoords,
                            const Vell::Color* colors, CombineMode mode) override;
    void DrawTexturedRect2d(Vell::Texture* texture, const Vell::Vector2& corner1, const Vell::Vector2& corner2,
                            const Vell::Vector2& texCoord1, const Vell::Vector2& texCoord2, float rotation,
                            const Vell::Vector2& scale, const Vell::Color& color, CombineMode mode) override;
    void DrawMaskedTriangleFans2d(Vell::Texture* texture, Vell::Texture* mask, const Vell::Vector2* positions,
                                  const Vell::Vector2* texCoords, const Vell::Vector2* maskTexCoords, int count,
                                  const Vell::Color& color) override;
    void SetDisplayMode(int width, int height, bool fullscreen) override;
    void GetViewport(Vell::IntVector2& origin, Vell::IntVector2& size) override;
    void SetViewport(const Vell::IntVector2& origin, const Vell::IntVector2& size) override;
    void SetClipRect(const Vell::IntVector2& origin, const Vell::IntVector2& size) override;
    void ClearScreen(const Vell::Color& color) override;
    void SetPerspectiveProjection(const float* eye, const float* target, const float* up, float fovX, float fovY,
                                  float nearZ, float farZ) override;
    void MultiplyWorldTransform(const Vell::Matrix32& transform) override;
    void PushTransform(bool projection) override;
    void PopTransform(bool projection) override;
    void SetCurrentTexture(Vell::Texture* texture, int stage) override;
    void DrawVector2d(const Vell::Vector2& from, const Vell::Vector2& to, const Vell::Color& fromColor,
                      const Vell::Color& toColor, float width) override;
    void DrawCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& color, int segments) override;
    void DrawGradientCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& centreColor,
                              const Vell::Color& edgeColor, int segments) override;
    void DrawLines(const Vell::Vector2* points, int count, float width, const Vell::Color& color) override;
    void SetBlendFactors(BlendFactor source, BlendFactor destination) override;
    void SetRenderTargetTexture(Vell::Texture* texture) override;
    void Initialize() override;
    void ReleaseDevices() override;
    void OnBeginFrame() override;
    void OnEndFrame() override;
    void FinishFrame(bool presented) override;
    void OnRenderContextDestroyed(RenderContext* context) override;
    bool IsDeviceReady() override { return m_deviceReady; }
    RenderContext* DoCreateRenderContext(HWND window, bool fullscreen) override;

private:
    struct Saved {
        Vell::Matrix32 world;
        Vell::Aabb2 view;
    };

    RenderCall& RecordDraw(const std::string& name, const std::string& args);

    std::vector<RenderCall> m_calls;
    std::vector<std::string> m_violations;
    Vell::Matrix32 m_world = Vell::Matrix32::Identity();
    Vell::Aabb2 m_view = Vell::Aabb2(0.0f, 0.0f, 0.0f, 0.0f);
    TransformStack<Saved> m_stack;
    BlendFactor m_source = BlendFactor::SrcAlpha;
    BlendFactor m_destination = BlendFactor::InvSrcAlpha;
    Vell::Texture* m_bound[2] = {nullptr, nullptr};
    Vell::IntVector2 m_viewportOrigin = Vell::IntVector2(0, 0);
    Vell::IntVector2 m_viewportSize = Vell::IntVector2(0, 0);
    Vell::IntVector2 m_clipSize = Vell::IntVector2(0, 0);
    bool m_deviceReady = true;
};

// A game render window without a window: a fixed client size at the screen's origin.
class FixedGameRenderWindow : public GameRenderWindow {
public:
    FixedGameRenderWindow(int width, int height) : m_width(width), m_height(height) {}

    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    bool IsFullscreen() const override { return false; }
    void ScreenToClient(int x, int y, int* clientX, int* clientY) const override;
    void ClientToScreen(int x, int y, int* screenX, int* screenY) const override;
    void SetPosition(int, int) override {}
    void BringToFront() override {}
    HWND GetHandle() const override { return nullptr; }
    void SetVideoMode(int width, int height, bool) override;
    void Create() override {}
    void Hide() override {}

private:
    int m_width;
    int m_height;
};
