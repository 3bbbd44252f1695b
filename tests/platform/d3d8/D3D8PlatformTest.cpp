// This file replaces the global allocation functions of the d3d8_tests binary (forwarding to the
// C library) so that it can see which allocations happen inside foreign-code scopes.
#include "EglTestSupport.h"

#include <D3D8.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

namespace {

// Counted on the watching thread only: the stand-in's calls run there.
thread_local bool t_watching = false;
int g_unscoped = 0; // global operator new calls outside every foreign-code scope
int g_scoped = 0;

void CountAllocation()
{
    if (t_watching)
        ++(KernelInForeignCode() ? g_scoped : g_unscoped);
}

} // namespace

// None of them is inlined: the compiler would then see malloc() and free() meet operator new
// and delete in the same function and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    CountAllocation();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment)
{
    CountAllocation();
    std::size_t align = static_cast<std::size_t>(alignment);
    std::size_t rounded = size ? (size + align - 1) / align * align : align;
    if (void* block = std::aligned_alloc(align, rounded))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

[[gnu::noinline]] void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept
{
    ::operator delete(block, alignment);
}

namespace {

HWND const kGameWindow = reinterpret_cast<HWND>(0x1000);
HWND const kViewWindow = reinterpret_cast<HWND>(0x2000);

// Program code that the stand-in calls back: none of it may run inside the driver's scope.
int g_callbacksInScope = 0;
int g_callbacks = 0;

void NoteCallback()
{
    ++g_callbacks;
    if (KernelInForeignCode())
        ++g_callbacksInScope;
}

void Present(void*, const void*, UINT, UINT, UINT)
{
    NoteCallback();
}

bool WindowSize(HWND, UINT* width, UINT* height)
{
    NoteCallback();
    *width = 32;
    *height = 24;
    return true;
}

D3DPRESENT_PARAMETERS Parameters(HWND window)
{
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8; // the size comes from the window
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    return parameters;
}

void Fill(IDirect3DTexture8* texture, UINT level, BYTE value)
{
    D3DLOCKED_RECT locked;
    D3DSURFACE_DESC desc;
    if (texture->GetLevelDesc(level, &desc) == D3D_OK && texture->LockRect(level, &locked, nullptr, 0) == D3D_OK) {
        std::memset(locked.pBits, value, desc.Size);
        texture->UnlockRect(level);
    }
}

// Goes through every path of the stand-in that reaches EGL or OpenGL, from loading the driver to
// releasing the last object. Returns false when any call fails.
bool UseEveryDriverPath()
{
    bool ok = true;
    auto check = [&ok](HRESULT result) { ok = ok && result == D3D_OK; };
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d)
        return false;
    D3D8SetPresenter(kGameWindow, Present, nullptr);
    D3D8SetPresenter(kViewWindow, Present, nullptr);
    D3D8SetWindowSizeQuery(WindowSize);
    D3DPRESENT_PARAMETERS parameters = Parameters(kGameWindow);
    IDirect3DDevice8* device = nullptr;
    check(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, kGameWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                            &parameters, &device));
    if (!device) {
        d3d->Release();
        return false;
    }

    IDirect3DTexture8 *managed = nullptr, *dxt = nullptr, *target = nullptr;
    check(device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed));
    check(device->CreateTexture(16, 16, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt));
    check(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target));
    if (!managed || !dxt || !target)
        return false;
    Fill(managed, 0, 0x80);
    Fill(dxt, 0, 0x55);
    check(D3DXFilterTexture(managed, nullptr, 0, D3DX_DEFAULT));

    struct Vertex {
        float x, y, z;
        DWORD colour;
        float u, v;
    } fan[] = {{0, 0, 0.5f, 0xFFFF0000, 0, 0},
               {0.9f, 0, 0.5f, 0xFF00FF00, 1, 0},
               {0.9f, 0.9f, 0.5f, 0xFF0000FF, 1, 1},
               {0, 0.9f, 0.5f, 0x80FFFFFF, 0, 1}};
    IDirect3DSurface8 *backBuffer = nullptr, *targetSurface = nullptr, *image = nullptr, *level = nullptr;
    check(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    check(target->GetSurfaceLevel(0, &targetSurface));
    check(device->CreateImageSurface(16, 16, D3DFMT_A8R8G8B8, &image));
    check(managed->GetSurfaceLevel(1, &level));
    check(device->SetRenderTarget(targetSurface, nullptr));
    check(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0));
    check(device->BeginScene());
    check(device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    check(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
    for (IDirect3DTexture8* texture : {managed, dxt, static_cast<IDirect3DTexture8*>(nullptr)}) {
        check(device->SetTexture(0, texture));
        check(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Vertex)));
    }
    check(device->EndScene());
    check(device->SetRenderTarget(backBuffer, nullptr));
    check(device->BeginScene());
    check(device->SetTexture(0, target));
    check(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Vertex)));
    check(device->EndScene());
    check(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, targetSurface, nullptr, nullptr, D3DX_FILTER_NONE, 0));
    check(D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, backBuffer, nullptr, nullptr, D3DX_FILTER_POINT, 0));
    check(D3DXLoadSurfaceFromSurface(backBuffer, nullptr, nullptr, image, nullptr, nullptr, D3DX_FILTER_POINT, 0));
    D3DLOCKED_RECT locked;
    check(backBuffer->LockRect(&locked, nullptr, 0));
    check(backBuffer->UnlockRect());
    check(device->Present(nullptr, nullptr, nullptr, nullptr));

    D3DPRESENT_PARAMETERS viewParameters = Parameters(kViewWindow);
    IDirect3DSwapChain8* swapChain = nullptr;
    check(device->CreateAdditionalSwapChain(&viewParameters, &swapChain));
    if (swapChain) {
        check(swapChain->Present(nullptr, nullptr, nullptr, nullptr));
        swapChain->Release();
    }

    for (IDirect3DSurface8* surface : {backBuffer, targetSurface, image, level})
        surface->Release();
    check(device->SetTexture(0, nullptr));
    target->Release();
    managed->Release();
    dxt->Release();
    parameters = Parameters(kGameWindow);
    check(device->Reset(&parameters));
    device->Release();
    d3d->Release();
    return ok;
}

// Test that every call the stand-in makes into EGL and OpenGL runs inside a foreign-code scope,
// so that a program's operator new can keep the driver's allocations out of its heaps, and that
// the program's own callbacks (presenters, the window-size query) run outside any scope. It runs
// in a fresh process, where the first Direct3DCreate8 loads the driver.
TEST(D3D8Platform, DriverCallsRunInsideForeignCodeScopes)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto body = [] {
        t_watching = true;
        bool ok = UseEveryDriverPath();
        t_watching = false;
        if (!ok && !Direct3DCreate8(D3D_SDK_VERSION) && EglTest::MaySkip())
            ::_exit(0);
        std::fprintf(stderr, "ok %d, allocations outside %d, inside %d, callbacks %d, in scope %d\n", ok, g_unscoped,
                     g_scoped, g_callbacks, g_callbacksInScope);
        std::fflush(stderr);
        bool passed = ok && g_unscoped == 0 && g_callbacks >= 3 && g_callbacksInScope == 0;
        ::_exit(passed ? 0 : 2);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Test that the set-up begun on a thread of its own leaves the caller's thread none of the
// driver's work and changes nothing after it: every driver path then works from the caller's
// thread, inside foreign-code scopes, as after a set-up made by Direct3DCreate8 itself.
TEST(D3D8Platform, SetUpBegunEarlyLoadsTheDriverOnItsOwnThread)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto body = [] {
        t_watching = true;
        D3D8BeginPlatformSetUp();
        const bool ready = D3D8FinishPlatformSetUp();
        const int scopedWhileSettingUp = g_scoped;
        bool ok = UseEveryDriverPath();
        t_watching = false;
        if (!ready && EglTest::MaySkip())
            ::_exit(0);
        std::fprintf(stderr, "ready %d, driver allocations on this thread while setting up %d, ok %d, outside %d\n",
                     ready, scopedWhileSettingUp, ok, g_unscoped);
        std::fflush(stderr);
        ::_exit(ready && ok && scopedWhileSettingUp == 0 && g_unscoped == 0 ? 0 : 2);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// The reason Direct3DCreate8 gives without a usable EGL vendor (glvnd is pointed at none), with
// the set-up begun early on its own thread or not, on stderr.
void FailWithoutEglVendor(bool early)
{
    ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl-vendor.json", 1);
    if (early)
        D3D8BeginPlatformSetUp();
    const bool created = Direct3DCreate8(D3D_SDK_VERSION) != nullptr;
    std::fprintf(stderr, "created %d: %s\n", created, D3D8GetPlatformError());
    std::fflush(stderr);
    ::_exit(created ? 2 : 0);
}

// Test that a set-up begun early fails as the plain one does, with the same reason.
TEST(D3D8Platform, SetUpBegunEarlyFailsWithTheSameReason)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The line Direct3DCreate8 logs, then the reason as asked for.
    const char* reason = "Direct3DCreate8: EGL: no default display \\(error 0x[0-9a-f]+\\)\n.*created 0: EGL: no "
                         "default display \\(error 0x[0-9a-f]+\\)";
    EXPECT_EXIT(FailWithoutEglVendor(false), testing::ExitedWithCode(0), reason);
    EXPECT_EXIT(FailWithoutEglVendor(true), testing::ExitedWithCode(0), reason);
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
