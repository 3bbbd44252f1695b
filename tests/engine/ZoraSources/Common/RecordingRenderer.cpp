/*
 * Implements a renderer that draws nothing and instead appends one RenderCall per operation to a
 * log, and a render context that writes its own entries into that same log. Record snapshots the
 * current context, world transform and blend factors into each entry. Each setter therefore
 * updates its fields before recording, so an entry shows the state the call leaves behind. Drawing
 * operations go through RecordDraw, which returns the new entry so the caller can fill in points,
 * colour, texture and mode. RecordDraw also logs a violation for a draw outside an open scene. The
 * contexts flag nested or unmatched BeginRenderFrame/EndRenderFrame calls the same way.
 */
#include "RecordingRenderer.h"

#include "Strings.h"

namespace {

// These overloads build the Args text; %g drops trailing zeros, so (1.5, 2.0) becomes "(1.5,2)".
std::string Text(const Vell::Vector2& v)
{
    return Vell::Sprintf("(%g,%g)", v.X, v.Y);
}

std::string Text(const Vell::IntVector2& v)
{
    return Vell::Sprintf("(%d,%d)", v.X, v.Y);
}

std::string Text(const Vell::Color& c)
{
    // The packed value is printed as eight upper-case hex digits, e.g. 0xFF00FF00 gives
    // "#FF00FF00".
    return Vell::Sprintf("#%08X", c.Value);
}

std::string Text(CombineMode mode)
{
    return Vell::Sprintf("mode %d", static_cast<int>(mode));
}

// Gives (0,0) for a null window or when GetClientRect fails; a client rect from (0,0) to (640,480)
// gives (640,480).
Vell::IntVector2 ClientSize(HWND window)
{
    RECT client{};
    if (!window || !::GetClientRect(window, &client))
        return Vell::IntVector2(0, 0);
    return Vell::IntVector2(client.right - client.left, client.bottom - client.top);
}

} // namespace

//-----------------------------------------------------------------------------
// RecordingRenderContext
//-----------------------------------------------------------------------------
RecordingRenderContext::RecordingRenderContext(RecordingRenderer& renderer, HWND window, Vell::IntVector2 size,
                                               bool fullscreen)
    : m_renderer(renderer), m_window(window), m_size(size), m_fullscreen(fullscreen)
{
}

RecordingRenderContext::~RecordingRenderContext() = default;

void RecordingRenderContext::SetFullscreen(bool fullscreen)
{
    m_fullscreen = fullscreen;
    // The size is re-read from the window rather than kept, so the back buffer follows the window,
    // and the new size goes into the entry.
    m_size = ClientSize(m_window);
    m_renderer.Record("Context.SetFullscreen", Vell::Sprintf("%d %s", fullscreen ? 1 : 0, Text(m_size).c_str()));
}

std::uint32_t* RecordingRenderContext::CaptureBackBuffer(int& width, int& height)
{
    width = m_size.X;
    height = m_size.Y;
    // Both dimensions are widened to size_t before multiplying so large sizes do not overflow int;
    // the trailing () zero-fills the pixels, and the caller owns the new[] array.
    return new std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]();
}

void RecordingRenderContext::MakeCurrent()
{
    // The context's address is logged so tests can tell which context became current.
    m_renderer.Record("Context.MakeCurrent", Vell::Sprintf("%p", static_cast<void*>(this)));
    // As on the device: a new render target resets the viewport to the whole target.
    m_renderer.SetViewport(Vell::IntVector2(0, 0), m_size);
}

bool RecordingRenderContext::BeginRenderFrame()
{
    m_renderer.Record("Context.BeginRenderFrame");
    // A nested begin is only logged as a violation: the scene stays open and the call still
    // reports success.
    if (m_sceneOpen)
        m_renderer.RecordViolation("BeginRenderFrame inside a scene");
    m_sceneOpen = true;
    return true;
}

bool RecordingRenderContext::EndRenderFrame()
{
    m_renderer.Record("Context.EndRenderFrame");
    if (!m_sceneOpen)
        m_renderer.RecordViolation("EndRenderFrame outside a scene");
    // Every end counts as a present, even an unmatched one, and returns what SetPresentResult last
    // set, so false imitates a device lost while presenting.
    m_sceneOpen = false;
    ++m_presents;
    return m_presentResult;
}

void RecordingRenderContext::ReleaseSurfaces()
{
    m_renderer.Record("Context.ReleaseSurfaces");
}

//-----------------------------------------------------------------------------
// RecordingRenderer
//-----------------------------------------------------------------------------
RecordingRenderer::RecordingRenderer() = default;

RecordingRenderer::~RecordingRenderer() = default;

std::vector<std::string> RecordingRenderer::GetNames() const
{
    std::vector<std::string> names;
    for (const RenderCall& call : m_calls)
        names.push_back(call.Name);
    return names;
}

// Returns copies of the matching entries in log order, or an empty vector when none match.
std::vector<RenderCall> RecordingRenderer::GetCalls(const std::string& name) const
{
    std::vector<RenderCall> calls;
    for (const RenderCall& call : m_calls) {
        if (call.Name == name)
            calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> RecordingRenderer::GetLines() const
{
    std::vector<std::string> lines;
    // An entry without arguments is just its name, e.g. "Initialize"; otherwise a space joins
    // them, e.g. "SetViewport (0,0) (640,480)".
    for (const RenderCall& call : m_calls)
        lines.push_back(call.Args.empty() ? call.Name : call.Name + " " + call.Args);
    return lines;
}

void RecordingRenderer::Record(const std::string& name, const std::string& args)
{
    // The draw-only fields start at their neutral values (null texture, no points, colour 0,
    // Modulate, rotation 0, scale 1,1) for RecordDraw's callers to overwrite.
    RenderCall call{name,    args,          GetCurrentRenderContext(), m_world, m_source, m_destination,
                    nullptr, {},            {},                        Vell::Color(0u), CombineMode::Modulate,
                    0.0f,    Vell::Vector2(1.0f, 1.0f)};
    m_calls.push_back(call);
}

RenderCall& RecordingRenderer::RecordDraw(const std::string& name, const std::string& args)
{
    Record(name, args);
    // Counting happens even when a violation is logged, so a misplaced draw still counts.
    CountDrawCall();
    auto* context = static_cast<RecordingRenderContext*>(GetCurrentRenderContext());
    // The check applies only while the device is ready and some context is current, so frames run
    // with a lost device log no violations. The cast relies on the current context being one made
    // by DoCreateRenderContext.
    if (m_deviceReady && context && !context->IsSceneOpen())
        RecordViolation(name + " outside a scene");
    // The reference is into m_calls and is invalidated by the next push_back, so callers fill it
    // in straight away.
    return m_calls.back();
}

void RecordingRenderer::SetOrthoProjection(float left, float top, float right, float bottom)
{
    // Resets the world and stores the view rectangle that PushTransform and PopTransform save and
    // restore.
    m_world = Vell::Matrix32::Identity();
    m_view = Vell::Aabb2(left, top, right, bottom);
    Record("SetOrthoProjection", Vell::Sprintf("%g %g %g %g", left, top, right, bottom));
}

void RecordingRenderer::DrawAabb2d(const Vell::Vector2& topLeft, const Vell::Vector2& bottomRight,
                                   const Vell::Color& color, bool filled)
{
    PrepareDraw();
    RenderCall& call = RecordDraw("DrawAabb2d", Text(topLeft) + "-" + Text(bottomRight) + " " + Text(color) +
                                                    (filled ? " filled" : " outline"));
    call.Points = {topLeft, bottomRight};
    call.Color = color;
}

void RecordingRenderer::DrawTexturedQuad2D(Vell::Texture* texture, const Vell::Vector2* positions,
                                           const Vell::Vector2* texCoords, const Vell::Color* colors,
                                           CombineMode mode)
{
    // When PrepareTexturedDraw returns false, the draw leaves no entry and counts nothing.
    if (!PrepareTexturedDraw(texture))
        return;
    RenderCall& call = RecordDraw("DrawTexturedQuad2D", Text(positions[0]) + " " + Text(positions[1]) + " " +
                                                            Text(positions[2]) + " " + Text(positions[3]) + " " +
                                                            Text(mode));
    call.Texture = texture;
    call.Points.assign(positions, positions + 4);
    call.TexCoords.assign(texCoords, texCoords + 4);
    // Four positions and texture coordinates are read, but only the first colour is kept.
    call.Color = colors[0];
    call.Mode = mode;
}

void RecordingRenderer::DrawTexturedQuad3D(Vell::Texture* texture, const float* positions,
                                           const Vell::Vector2* texCoords, const Vell::Color* colors,
                                           CombineMode mode)
{
    if (!PrepareTexturedDraw(texture))
        return;
    RenderCall& call = RecordDraw("DrawTexturedQuad3D", Text(mode));
    call.Texture = texture;
    for (int i = 0; i < 4; ++i)
        call.Points.emplace_back(positions[i * 3], positions[i * 3 + 1]);
    call.TexCoords.assign(texCoords, texCoords + 4);
    call.Color = colors[0];
    call.Mode = mode;
}

void RecordingRenderer::DrawTexturedRect2d(Vell::Texture* texture, const Vell::Vector2& corner1,
                                           const Vell::Vector2& corner2, const Vell::Vector2& texCoord1,
                                           const Vell::Vector2& texCoord2, float rotation, const Vell::Vector2& scale,
                                           const Vell::Color& color, CombineMode mode)
{
    if (!PrepareTexturedDraw(texture))
        return;
    RenderCall& call = RecordDraw("DrawTexturedRect2d", Text(corner1) + "-" + Text(corner2) + " uv " +
                                                            Text(texCoord1) + "-" + Text(texCoord2) +
                                                            Vell::Sprintf(" rot %g scale ", rotation) + Text(scale) +
                                                            " " + Text(color) + " " + Text(mode));
    call.Texture = texture;
    call.Points = {corner1, corner2};
    call.TexCoords = {texCoord1, texCoord2};
    call.Color = color;
    call.Mode = mode;
    call.Rotation = rotation;
    call.Scale = scale;
}

void RecordingRenderer::DrawMaskedTriangleFans2d(Vell::Texture* texture, Vell::Texture* mask,
                                                 const Vell::Vector2* positions, const Vell::Vector2* texCoords,
                                                 const Vell::Vector2*, int count, const Vell::Color& color)
{
    if (!PrepareTexturedDraw(texture, mask))
        return;
    // The mask texture and the unnamed mask coordinates are not stored; count points and texture
    // coordinates are copied and the mode is always Masked.
    RenderCall& call = RecordDraw("DrawMaskedTriangleFans2d", Vell::Sprintf("%d ", count) + Text(color));
    call.Texture = texture;
    call.Points.assign(positions, positions + count);
    call.TexCoords.assign(texCoords, texCoords + count);
    call.Color = color;
    call.Mode = CombineMode::Masked;
}

void RecordingRenderer::SetDisplayMode(int width, int height, bool fullscreen)
{
    Record("SetDisplayMode", Vell::Sprintf("%d %d %d", width, height, fullscreen ? 1 : 0));
    // Only the main context is resized, and only when one exists; no window is touched.
    if (auto* main = static_cast<RecordingRenderContext*>(GetMainRenderContext()))
        main->SetSize(Vell::IntVector2(width, height));
}

void RecordingRenderer::GetViewport(Vell::IntVector2& origin, Vell::IntVector2& size)
{
    // Gives back the last SetViewport values, or (0,0) and (0,0) before any call.
    origin = m_viewportOrigin;
    size = m_viewportSize;
}

void RecordingRenderer::SetViewport(const Vell::IntVector2& origin, const Vell::IntVector2& size)
{
    m_viewportOrigin = origin;
    m_viewportSize = size;
    Record("SetViewport", Text(origin) + " " + Text(size));
}

void RecordingRenderer::SetClipRect(const Vell::IntVector2& origin, const Vell::IntVector2& size)
{
    // Only the size is kept as state; the origin appears only in Args.
    m_clipSize = size;
    Record("SetClipRect", Text(origin) + " " + Text(size));
}

void RecordingRenderer::ClearScreen(const Vell::Color& color)
{
    PrepareDraw();
    // A clear counts as a draw, so it is also held to the open-scene rule.
    RecordDraw("ClearScreen", Text(color)).Color = color;
}

void RecordingRenderer::SetPerspectiveProjection(const float*, const float*, const float*, float fovX, float fovY,
                                                 float nearZ, float farZ)
{
    // Eye, target and up are ignored; the world is reset while the view rectangle stays unchanged.
    m_world = Vell::Matrix32::Identity();
    Record("SetPerspectiveProjection", Vell::Sprintf("%g %g %g %g", fovX, fovY, nearZ, farZ));
}

void RecordingRenderer::MultiplyWorldTransform(const Vell::Matrix32& transform)
{
    // The product is stored before Record, so the entry's World already includes this transform.
    m_world = transform.Multiply(m_world);
    Record("MultiplyWorldTransform", Text(transform.XBasis) + " " + Text(transform.YBasis) + " " +
                                         Text(transform.Translation));
}

void RecordingRenderer::PushTransform(bool projection)
{
    // Both world and view are saved whatever the flag; Pop restores only the one its own flag
    // names.
    m_stack.Push(Saved{m_world, m_view});
    Record("PushTransform", projection ? "projection" : "world");
}

void RecordingRenderer::PopTransform(bool projection)
{
    const Saved saved = m_stack.Pop();
    if (projection)
        m_view = saved.view;
    else
        m_world = saved.world;
    Record("PopTransform", projection ? "projection" : "world");
}

void RecordingRenderer::SetCurrentTexture(Vell::Texture* texture, int stage)
{
    // stage & 1 folds the stage onto two slots: stage 2 shares slot 0 and stage 3 shares slot 1.
    m_bound[stage & 1] = texture;
    Record("SetCurrentTexture", Vell::Sprintf("%p %d", static_cast<void*>(texture), stage));
    m_calls.back().Texture = texture;
}

void RecordingRenderer::DrawVector2d(const Vell::Vector2& from, const Vell::Vector2& to, const Vell::Color& fromColor,
                                     const Vell::Color& toColor, float width)
{
    PrepareDraw();
    RenderCall& call = RecordDraw("DrawVector2d", Text(from) + "-" + Text(to) + " " + Text(fromColor) + " " +
                                                      Text(toColor) + Vell::Sprintf(" %g", width));
    call.Points = {from, to};
    // Only fromColor is kept in Color; toColor and width appear only in Args.
    call.Color = fromColor;
}

void RecordingRenderer::DrawCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& color,
                                     int segments)
{
    PrepareDraw();
    RenderCall& call =
        RecordDraw("DrawCircle2d", Text(centre) + Vell::Sprintf(" %g ", radius) + Text(color) +
                                       Vell::Sprintf(" %d", segments));
    // Points holds only the centre; radius and segment count are only in Args.
    call.Points = {centre};
    call.Color = color;
}

void RecordingRenderer::DrawGradientCircle2d(const Vell::Vector2& centre, float radius, const Vell::Color& centreColor,
                                             const Vell::Color& edgeColor, int segments)
{
    PrepareDraw();
    RenderCall& call = RecordDraw("DrawGradientCircle2d", Text(centre) + Vell::Sprintf(" %g ", radius) +
                                                              Text(centreColor) + " " + Text(edgeColor) +
                                                              Vell::Sprintf(" %d", segments));
    call.Points = {centre};
    call.Color = centreColor;
}

void RecordingRenderer::DrawLines(const Vell::Vector2* points, int count, float width, const Vell::Color& color)
{
    PrepareDraw();
    RenderCall& call = RecordDraw("DrawLines", Vell::Sprintf("%d %g ", count, width) + Text(color));
    call.Points.assign(points, points + count);
    call.Color = color;
}

void RecordingRenderer::SetBlendFactors(BlendFactor source, BlendFactor destination)
{
    // Stored before Record so the entry carries the new factors; before any call they are SrcAlpha
    // and InvSrcAlpha.
    m_source = source;
    m_destination = destination;
    Record("SetBlendFactors", Vell::Sprintf("%d %d", static_cast<int>(source), static_cast<int>(destination)));
}

void RecordingRenderer::SetRenderTargetTexture(Vell::Texture* texture)
{
    Record("SetRenderTargetTexture", Vell::Sprintf("%p", static_cast<void*>(texture)));
    // The target lands in the entry's Texture field; a null target is logged by its pointer text.
    m_calls.back().Texture = texture;
}

void RecordingRenderer::Initialize()
{
    Record("Initialize");
}

void RecordingRenderer::ReleaseDevices()
{
    Record("ReleaseDevices");
}

void RecordingRenderer::OnBeginFrame()
{
    Record("OnBeginFrame");
}

void RecordingRenderer::OnEndFrame()
{
    Record("OnEndFrame");
}

void RecordingRenderer::FinishFrame(bool presented)
{
    Record("FinishFrame", presented ? "presented" : "lost");
}

void RecordingRenderer::OnRenderContextDestroyed(RenderContext* context)
{
    Record("OnRenderContextDestroyed", Vell::Sprintf("%p", static_cast<void*>(context)));
}

RenderContext* RecordingRenderer::DoCreateRenderContext(HWND window, bool fullscreen)
{
    Record("DoCreateRenderContext", Vell::Sprintf("%p %d", window, fullscreen ? 1 : 0));
    // The new context takes the window's client size at creation, which is (0,0) for a null
    // window.
    return new RecordingRenderContext(*this, window, ClientSize(window), fullscreen);
}

//-----------------------------------------------------------------------------
// FixedGameRenderWindow
//-----------------------------------------------------------------------------
void FixedGameRenderWindow::ScreenToClient(int x, int y, int* clientX, int* clientY) const
{
    *clientX = x;
    *clientY = y;
}

// Client and screen coordinates coincide because the window sits at the screen origin.
void FixedGameRenderWindow::ClientToScreen(int x, int y, int* screenX, int* screenY) const
{
    *screenX = x;
    *screenY = y;
}

// Only the size changes; the fullscreen flag is dropped, so IsFullscreen stays false.
void FixedGameRenderWindow::SetVideoMode(int width, int height, bool)
{
    m_width = width;
    m_height = height;
}
