// The Direct3D 8 renderer against plain OpenGL on the same 1280x720 view context.
//
// Each frame clears the view, draws N textured, alpha-blended quads, presents and reads the
// frame back (the view's presenter receives it, as an editor view's does), in two ways:
//  - through the renderer: one DrawTexturedRect2d per quad, over the Direct3D 8 stand-in;
//  - straight with OpenGL on the stand-in's context: one vertex array drawn with one
//    glDrawArrays (with two textures, one glBindTexture and glDrawArrays per quad, since every
//    quad changes the texture).
// Arguments: quad size in pixels, textures alternating per quad (1 or 2), quad count. The
// counters give milliseconds per frame of each way and their ratio (renderer / OpenGL).
//
// BM_DriverHeapAfterTextureChanges: what the driver keeps in the C heap after frames of 90,000
// quads, the texture changing with each (a zoomed-out level changes it every few triangles), on a
// Direct3D 8 device of its own: llvmpipe keeps every scene it had to make until its context goes,
// and the stand-in paces its drawing so that it needs about two. The figure depends on how far
// the rasteriser falls behind, so on the cores and the machine's load: heap_growth_MiB (the
// largest of the rounds; RENDERER_BENCH_ROUNDS, default 3, each a fresh device) against the limit
// of two of llvmpipe's 36 MiB scenes, and the ratio.
#include "BenchFigures.h"
#include "MemoryTexture.h"
#include "PixelFormat.h"
#include "ViewBenchSupport.h"
#include "Win32Texture.h"

#include <benchmark/benchmark.h>

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace ViewBench;

// A quad's top-left corner.
using Quad = Vell::Vector2;

struct GlVertex {
    float x, y;
    std::uint32_t colour; // bytes R, G, B, A
    float u, v;
};

// A soft disc: opaque in the middle, fading out to the edge, tinted per texture.
std::vector<std::uint32_t> DiscTexels(std::uint32_t tint)
{
    std::vector<std::uint32_t> texels(kTextureSize * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
            texels[static_cast<std::size_t>(y * kTextureSize + x)] =
                static_cast<std::uint32_t>(DiscAlpha(x, y)) << 24 | tint;
    return texels;
}

// The render layer as the editor has it, with one view of 1280x720; made once per process.
class Scene {
public:
    static Scene& Get()
    {
        static Scene* scene = new Scene();
        return *scene;
    }

    DX8Renderer* Renderer() const { return m_renderer; }
    DX8RenderContext* View() const { return m_view; }
    Vell::Texture* EngineTexture(int index) const { return m_engineTextures[index]; }
    GLuint GlTexture(int index) const { return m_glTextures[index]; }
    bool IsReady() const { return m_renderer != nullptr; }

    // The same quads for both paths: spread over the view by a fixed sequence.
    const std::vector<Quad>& Quads(int count, float size)
    {
        m_quads = SpreadCorners(count, size);
        return m_quads;
    }

private:
    Scene()
    {
        if (!HasDirect3D())
            return;
        const ViewBench::View view = CreateView("Renderer Bench View", &m_lastPixel);
        m_renderer = view.renderer;
        m_view = view.context;

        const std::uint32_t tints[2] = {0x00FFC080u, 0x0080C0FFu};
        for (int i = 0; i < 2; ++i) {
            const std::vector<std::uint32_t> texels = DiscTexels(tints[i]);
            Vell::MemoryTexture image(kTextureSize, kTextureSize, Vell::PixelFormat_A8R8G8B8, 1.0f, 1.0f, 1);
            std::memcpy(image.GetMipData(0), texels.data(), texels.size() * 4);
            auto* texture = new Vell::Win32::PlainTexture();
            texture->Upload(image, 0);
            m_engineTextures[i] = texture;

            D3D8MakeCurrentForBenchmark(m_renderer->GetD3DDevice(), m_view->GetBackBufferSurface());
            KernelForeignCodeScope driver; // the driver's allocations stay out of the engine's heaps
            glGenTextures(1, &m_glTextures[i]);
            glBindTexture(GL_TEXTURE_2D, m_glTextures[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         texels.data());
        }
    }

    DX8Renderer* m_renderer = nullptr;
    DX8RenderContext* m_view = nullptr;
    Vell::Texture* m_engineTextures[2] = {};
    GLuint m_glTextures[2] = {};
    std::vector<Quad> m_quads;
    std::uint32_t m_lastPixel = 0;
};

// One frame through the renderer: a DrawTexturedRect2d per quad.
void RendererFrame(Scene& scene, float size, int textures, const std::vector<Quad>& quads)
{
    static const Vell::Vector2 uv1(0.0f, 0.0f), uv2(1.0f, 1.0f), noScale(1.0f, 1.0f);
    DX8Renderer* renderer = scene.Renderer();
    BeginViewFrame(*renderer, scene.View());
    renderer->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    for (std::size_t i = 0; i < quads.size(); ++i)
        renderer->DrawTexturedRect2d(scene.EngineTexture(static_cast<int>(i) % textures), quads[i],
                                     quads[i] + Vell::Vector2(size, size), uv1, uv2, 0.0f, noScale,
                                     Vell::Color::White(), CombineMode::Modulate);
    EndViewFrame(*renderer);
}

// The same frame straight with OpenGL: one vertex array, one glDrawArrays (one per quad with two
// textures), presented through the view's swap chain.
void OpenGLFrame(Scene& scene, float size, int textures, const std::vector<Quad>& quads,
                 std::vector<GlVertex>& vertices)
{
    constexpr std::uint32_t white = 0xFFFFFFFFu;
    DX8RenderContext* view = scene.View();
    D3D8MakeCurrentForBenchmark(scene.Renderer()->GetD3DDevice(), view->GetBackBufferSurface());
    KernelForeignCodeScope driver; // the driver's allocations stay out of the engine's heaps
    glClearColor(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    vertices.resize(quads.size() * 4);
    GlVertex* vertex = vertices.data();
    for (const Quad& quad : quads) {
        *vertex++ = {quad.X, quad.Y, white, 0.0f, 0.0f};
        *vertex++ = {quad.X + size, quad.Y, white, 1.0f, 0.0f};
        *vertex++ = {quad.X + size, quad.Y + size, white, 1.0f, 1.0f};
        *vertex++ = {quad.X, quad.Y + size, white, 0.0f, 1.0f};
    }

    // Rows are stored top first on the stand-in's targets: y = 0 is OpenGL's bottom row.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, kViewWidth, 0.0, kViewHeight, -1.0, 1.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glVertexPointer(2, GL_FLOAT, sizeof(GlVertex), &vertices[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), &vertices[0].colour);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &vertices[0].u);
    if (textures == 1) {
        glBindTexture(GL_TEXTURE_2D, scene.GlTexture(0));
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
    } else {
        for (std::size_t i = 0; i < quads.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, scene.GlTexture(static_cast<int>(i) % textures));
            glDrawArrays(GL_QUADS, static_cast<GLint>(i * 4), 4);
        }
    }
    // What the device expects to find: its client arrays and identity matrices.
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    view->GetSwapChain()->Present(nullptr, nullptr, nullptr, nullptr);
}

// Both paths in turn within each iteration (their order alternating), so that a change in the
// machine's load affects both alike; the counters give each path's milliseconds per frame and
// the ratio renderer / OpenGL.
void BM_RendererAgainstOpenGL(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady()) {
        state.SkipWithError("no Direct3D (EGL) on this machine");
        return;
    }
    const float size = static_cast<float>(state.range(0));
    const int textures = static_cast<int>(state.range(1));
    const std::vector<Quad>& quads = scene.Quads(static_cast<int>(state.range(2)), size);
    std::vector<GlVertex> vertices;
    // One untimed frame of each warms both paths up.
    RendererFrame(scene, size, textures, quads);
    OpenGLFrame(scene, size, textures, quads, vertices);

    std::chrono::steady_clock::duration renderer{}, openGL{};
    bool rendererFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            if ((pass == 0) == rendererFirst) {
                RendererFrame(scene, size, textures, quads);
                renderer += std::chrono::steady_clock::now() - start;
            } else {
                OpenGLFrame(scene, size, textures, quads, vertices);
                openGL += std::chrono::steady_clock::now() - start;
            }
        }
        rendererFirst = !rendererFirst;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["renderer_ms"] = Milliseconds(renderer) / frames;
    state.counters["opengl_ms"] = Milliseconds(openGL) / frames;
    state.counters["ratio"] = Milliseconds(renderer) / Milliseconds(openGL);
}

BENCHMARK(BM_RendererAgainstOpenGL)
    ->ArgNames({"size", "textures", "quads"})
    ->Args({64, 1, 2000})
    ->Args({64, 2, 2000})
    ->Args({8, 1, 2000})
    ->Args({8, 2, 2000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// llvmpipe's largest scene; frames drawn at the rasteriser's pace need about two.
constexpr double kSceneMiB = 36.0;
constexpr int kHeapQuadSide = 300; // quads per row and column: 90,000 texture changes a frame
constexpr int kHeapFrames = 3;

double HeapInUseMiB()
{
    return static_cast<double>(::mallinfo2().uordblks) / 1048576.0;
}

// A managed 16 x 16 texture of one colour.
IDirect3DTexture8* PlainD3DTexture(IDirect3DDevice8* device, DWORD colour)
{
    IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) != D3D_OK)
        return nullptr;
    D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
        for (int y = 0; y < 16; ++y)
            std::fill_n(reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch), 16, colour);
        texture->UnlockRect(0);
    }
    return texture;
}

// The growth of the C heap in use over kHeapFrames frames on a fresh device presented to the
// window; a negative figure when there is no device.
double DriverHeapGrowthMiB(IDirect3D8* d3d, HWND window)
{
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = kViewWidth;
    parameters.BackBufferHeight = kViewHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                          &parameters, &device) != D3D_OK)
        return -1.0;
    IDirect3DTexture8* textures[2] = {PlainD3DTexture(device, 0xFF808080u), PlainD3DTexture(device, 0xFF8080C0u)};
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    D3DXMatrixOrthoOffCenterRH(&projection, 0.0f, kViewWidth, kViewHeight, 0.0f, 0.0f, 1.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);

    struct Vertex {
        float x, y, z;
        DWORD colour;
        float u, v;
    };
    const double before = HeapInUseMiB();
    const float cell = static_cast<float>(kViewHeight) / kHeapQuadSide;
    for (int frame = 0; frame < kHeapFrames; ++frame) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        for (int y = 0; y < kHeapQuadSide; ++y)
            for (int x = 0; x < kHeapQuadSide; ++x) {
                const float x1 = static_cast<float>(x) * cell, y1 = static_cast<float>(y) * cell;
                const float x2 = x1 + cell, y2 = y1 + cell;
                const Vertex quad[4] = {{x1, y1, 0, 0xFFFFFFFFu, 0, 0},
                                        {x2, y1, 0, 0xFFFFFFFFu, 1, 0},
                                        {x2, y2, 0, 0xFFFFFFFFu, 1, 1},
                                        {x1, y2, 0, 0xFFFFFFFFu, 0, 1}};
                device->SetTexture(0, textures[(x + y) & 1]);
                device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
            }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    const double growth = HeapInUseMiB() - before;
    device->SetTexture(0, nullptr);
    for (IDirect3DTexture8* texture : textures)
        if (texture)
            texture->Release();
    device->Release();
    return growth;
}

void BM_DriverHeapAfterTextureChanges(benchmark::State& state)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) {
        state.SkipWithError("no Direct3D (EGL) on this machine");
        return;
    }
    std::uint32_t lastPixel = 0;
    HWND window = CreateViewWindow("Renderer Bench Heap View", &lastPixel);
    std::vector<double> growths;
    for (auto _ : state)
        for (int round = BenchFigures::Rounds("RENDERER_BENCH_ROUNDS", 3); round > 0; --round) {
            const double growth = DriverHeapGrowthMiB(d3d, window);
            if (growth < 0.0) {
                state.SkipWithError("no Direct3D device");
                break;
            }
            growths.push_back(growth);
        }
    D3D8SetPresenter(window, nullptr, nullptr);
    ::DestroyWindow(window);
    d3d->Release();
    if (growths.empty())
        return;
    const double largest = *std::max_element(growths.begin(), growths.end());
    const double limit = 2 * kSceneMiB;
    cpu_set_t cores;
    const int coreCount = ::sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 1;
    state.counters["heap_growth_MiB"] = largest;
    state.counters["limit_MiB"] = limit;
    state.counters["ratio"] = largest / limit;
    std::printf("renderer_bench: the C heap after %d frames of %d texture changes on %d cores grew %.1f MiB at most "
                "(median %.1f MiB of %zu rounds; limit %.0f MiB, two scenes; ratio %.2f)\n",
                kHeapFrames, kHeapQuadSide * kHeapQuadSide, coreCount, largest, BenchFigures::Median(growths),
                growths.size(), limit, largest / limit);
}
BENCHMARK(BM_DriverHeapAfterTextureChanges)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
