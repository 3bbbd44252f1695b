/*
 * Implements the platform-independent half of the renderer: the frame bracket, the early scene
 * opened by drawing before BeginFrame, the bookkeeping of render contexts and the list of
 * discardable resources. It also gives do-nothing defaults for the hooks an implementation may
 * override. BeginFrame and PrepareDraw both open a context's scene. CloseFrame is the one path
 * that closes a scene, reached from EndFrame, or from CloseEarlyFrame when the current context
 * changes or is destroyed. g_inFrame is shared by every renderer in the process, while
 * m_earlyFrame and m_drawCalls belong to each instance.
 */
#include "PlatformRenderer.h"

#include "DiscardableResource.h"
#include "Diagnostics.h"
#include "GameRenderWindow.h"
#include "RenderContext.h"
#include "ZoraCommon.h"

#include <algorithm>

namespace {

constexpr char kSourceFile[] = "ZoraSources/Common/PlatformRenderer";
constexpr int kBeginFrameLine = 72;
constexpr int kEndFrameLine = 91;
constexpr int kDestroyContextLine = 162;
constexpr int kPopTransformLine = 241;

// One flag for the whole process: the texture manager refuses to load files inside a frame.
bool g_inFrame = false;

} // namespace

namespace Vell::Detail {

void TransformStackEmpty()
{
    // Unlike the frame assertions below, which pass only source and line, this one carries a
    // message for AssertFailed to report.
    AssertFailed(kSourceFile, kPopTransformLine, "PopTransform: the transform stack is empty");
}

} // namespace Vell::Detail

PlatformRenderer::PlatformRenderer() = default;

PlatformRenderer::~PlatformRenderer() = default;

void PlatformRenderer::ResetViewport()
{
    const Vell::IntVector2 origin(0, 0);
    const Vell::IntVector2 size = GetFrameSize();
    SetViewport(origin, size);
    SetClipRect(origin, size);
}

int PlatformRenderer::GetAdapterIndex(HWND)
{
    return 0;
}

bool PlatformRenderer::CheckRenderContextAdapter(RenderContext*)
{
    return false;
}

void PlatformRenderer::FinishFrame(bool)
{
}

void PlatformRenderer::OnRenderContextDestroyed(RenderContext*)
{
}

bool PlatformRenderer::IsDeviceReady()
{
    return false;
}

RenderContext* PlatformRenderer::DoCreateRenderContext(HWND, bool)
{
    return nullptr;
}

void PlatformRenderer::BeginFrame()
{
    if (g_inFrame)
        Vell::AssertFailed(kSourceFile, kBeginFrameLine);
    g_inFrame = true;
    // When PrepareDraw already opened the scene, its draw-call count and its OnBeginFrame stand,
    // so a background drawn earlier counts in this frame's statistics.
    if (m_earlyFrame) {
        // The frame began with the background drawn before this call: its scene is open.
        m_earlyFrame = false;
    } else {
        m_drawCalls = 0;
        if (IsDeviceReady() && m_currentContext)
            m_currentContext->BeginRenderFrame();
        OnBeginFrame();
    }
    // Runs in both branches, so every frame starts with the whole frame as viewport and clip
    // rectangle, whatever the previous frame left.
    ResetViewport();
}

void PlatformRenderer::EndFrame()
{
    if (!g_inFrame)
        Vell::AssertFailed(kSourceFile, kEndFrameLine);
    CloseFrame();
    // The flag clears only after CloseFrame, so OnEndFrame and FinishFrame still see IsInFrame as
    // true.
    g_inFrame = false;
}

bool PlatformRenderer::IsInFrame()
{
    return g_inFrame;
}

void PlatformRenderer::CloseFrame()
{
    SetCurrentTexture(nullptr, 0);
    OnEndFrame();
    // Starts true, so a frame without a ready device or a current context reaches FinishFrame as
    // presented.
    bool presented = true;
    if (IsDeviceReady() && m_currentContext)
        presented = m_currentContext->EndRenderFrame();
    FinishFrame(presented);
}

void PlatformRenderer::CloseEarlyFrame()
{
    if (!m_earlyFrame)
        return;
    m_earlyFrame = false;
    CloseFrame();
}

void PlatformRenderer::PrepareDraw()
{
    // Inside a real frame, or once the early scene is open, nothing more opens; repeated draws
    // before BeginFrame cost nothing here.
    if (g_inFrame || m_earlyFrame)
        return;
    m_earlyFrame = true;
    m_drawCalls = 0;
    if (IsDeviceReady() && m_currentContext)
        m_currentContext->BeginRenderFrame();
    OnBeginFrame();
}

bool PlatformRenderer::PrepareTexturedDraw(const Vell::Texture* texture)
{
    if (!texture)
        return false;
    PrepareDraw();
    return true;
}

bool PlatformRenderer::PrepareTexturedDraw(const Vell::Texture* texture, const Vell::Texture* mask)
{
    // The mask is tested first, so a missing mask returns false without PrepareDraw even when the
    // texture is present.
    return mask && PrepareTexturedDraw(texture);
}

Vell::IntVector2 PlatformRenderer::GetFrameSize() const
{
    if (m_currentContext) {
        const Vell::IntVector2 size = m_currentContext->GetBackBufferSize();
        // A back buffer reporting 0 in either dimension falls back to the window, e.g. 1024 x 0
        // gives the window's client size.
        if (size.X > 0 && size.Y > 0)
            return size;
    }
    GameRenderWindow* window = SubsystemBase<GameRenderWindow>::Get();
    return Vell::IntVector2(window->GetWidth(), window->GetHeight());
}

void PlatformRenderer::SetViewRect(const Vell::Vector2& topLeft, const Vell::Vector2& bottomRight)
{
    SetOrthoProjection(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

void PlatformRenderer::SetRenderContext(RenderContext* context)
{
    if (!context)
        context = m_mainContext;
    if (context == m_currentContext)
        return;
    // An open early scene belongs to the outgoing context, so it is presented before the switch;
    // inside a real frame m_earlyFrame is false and nothing closes.
    CloseEarlyFrame();
    m_currentContext = context;
    if (context)
        context->MakeCurrent();
}

void PlatformRenderer::SetMainRenderContext(RenderContext* context)
{
    m_mainContext = context;
    SetRenderContext(context);
    ResetViewport();
    // Two empty frames, so that both buffers of the context are cleared to black.
    for (int i = 0; i < 2; ++i) {
        BeginFrame();
        ClearScreen(Vell::Color(0xFF000000u));
        EndFrame();
    }
}

RenderContext* PlatformRenderer::CreateRenderContext(HWND window, bool fullscreen)
{
    RenderContext* context = DoCreateRenderContext(window, fullscreen);
    if (context)
        m_contexts.push_back(context);
    return context;
}

void PlatformRenderer::DestroyRenderContext(RenderContext* context)
{
    auto found = std::find(m_contexts.begin(), m_contexts.end(), context);
    if (!context || found == m_contexts.end())
        Vell::AssertFailed(kSourceFile, kDestroyContextLine);
    // Only a scene open on this context is closed; an early scene open on another context stays
    // open.
    if (context == m_currentContext)
        CloseEarlyFrame();
    // Removed and reported to the hook before the delete, so OnRenderContextDestroyed receives an
    // object that still exists.
    m_contexts.erase(found);
    OnRenderContextDestroyed(context);
    delete context;
}

void PlatformRenderer::DestroyAllRenderContexts()
{
    CloseEarlyFrame();
    // A copy, because each DestroyRenderContext erases from m_contexts while this loop walks it.
    const std::vector<RenderContext*> contexts = m_contexts;
    for (RenderContext* context : contexts)
        DestroyRenderContext(context);
    // Cleared here because DestroyRenderContext leaves the current and main pointers as they were.
    m_currentContext = nullptr;
    m_mainContext = nullptr;
    ReleaseDevices();
}

void PlatformRenderer::RegisterDiscardableResource(DiscardableResource* resource)
{
    m_discardables.push_back(resource);
}

void PlatformRenderer::UnregisterDiscardableResource(DiscardableResource* resource)
{
    auto found = std::find(m_discardables.begin(), m_discardables.end(), resource);
    // Only the first match is erased: a resource registered twice stays in the list once.
    if (found != m_discardables.end())
        m_discardables.erase(found);
}

void PlatformRenderer::DiscardResources()
{
    for (DiscardableResource* resource : m_discardables)
        resource->Discard();
}

void PlatformRenderer::DrawTexturedRectCentered(Vell::Texture* texture, const Vell::Vector2& centre,
                                                const Vell::Vector2& size, const Vell::Vector2& texCoord1,
                                                const Vell::Vector2& texCoord2, float rotation,
                                                const Vell::Vector2& scale, const Vell::Color& color, CombineMode mode)
{
    // Half the size on each side of the centre: centre (10, 10) with size (4, 2) gives corners (8,
    // 9) and (12, 11).
    const Vell::Vector2 half = size / 2.0f;
    DrawTexturedRect2d(texture, centre - half, centre + half, texCoord1, texCoord2, rotation, scale, color, mode);
}
