// The Direct3D 8 stand-in's process-wide state (one struct) and its EGL layer: one display for
// the process, one OpenGL context per device, made current on demand.
//
// The driver behind EGL and OpenGL is a system library: on Windows its allocations never reach
// the program's operator new, so every call into it runs inside a foreign-code scope of the
// kernel stand-in (KernelForeignCodeScope). The functions here hold one for their EGL calls;
// Device::MakeCurrent hands one to the caller for the OpenGL calls that follow. Nothing of the
// program (a presenter, a size query) may be called while a scope is held.
#pragma once

#include "D3D8Support.h"

#include <EGL/egl.h>

namespace D3D8Impl {

struct PresenterEntry {
    HWND window;
    D3D8Presenter presenter;
    void* user;
};

struct GlContext {
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface pbuffer = EGL_NO_SURFACE;
};

struct D3D8State {
    // EGL, set up once by the first Direct3DCreate8 and kept for the life of the process.
    bool platformTried = false;
    bool platformReady = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool surfaceless = false; // else each context gets a 1 x 1 pbuffer to be current with
    // The context that proved the display, current on no thread: the first context asked for
    // afterwards (the first device's) is this one.
    GlContext spare;
    char platformError[512] = {};

    PodArray<PresenterEntry> presenters;
    D3D8WindowSizeQuery sizeQuery = nullptr;

    // Test switches.
    bool simulateLost = false;
    HRESULT resetResult = D3D_OK;
    PodArray<D3DFORMAT> unsupportedFormats;
    UINT createTextureFailures = 0;
    HRESULT createTextureFailure = D3D_OK;
};

D3D8State& State();

// Sets up EGL the first time; false (with State().platformError) when it cannot be had.
bool InitializePlatform();

bool CreateGlContext(GlContext* context);
void DestroyGlContext(GlContext* context);
// Makes the context current on this thread unless it already is.
void MakeGlContextCurrent(const GlContext& context);

bool IsFormatSimulatedUnsupported(D3DFORMAT format);
// The presenter of a window; false when it has none.
bool FindPresenter(HWND window, PresenterEntry* entry);
// Fills a zero back-buffer width or height of the parameters from the window.
HRESULT ResolveBackBufferSize(D3DPRESENT_PARAMETERS* parameters, HWND window);

} // namespace D3D8Impl
