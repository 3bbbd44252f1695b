// The process-wide state, EGL display and contexts, and the stand-in's extension functions.
#include "D3D8Platform.h"

#include "D3D8DriverHeap.h"
#include "D3D8Gl.h"

#include <EGL/eglext.h>
#include <pthread.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace D3D8Impl {
namespace {

// Which context is current on this thread, so that repeated calls cost nothing.
thread_local EGLContext t_currentContext = EGL_NO_CONTEXT;

// Looks for name as a whole space-separated word in list, which is how EGL and OpenGL write their
// extension strings. A null list counts as having no extensions.
bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    std::size_t length = std::strlen(name);
    // Each strstr hit is checked at both ends, and the search resumes past it. Searching "EXT_a"
    // in "EXT_ab EXT_a": the hit at 0 fails because 'b' follows, the search restarts 5 characters
    // on, and the hit at 7 has a space before it and the terminator after it, so it matches.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        bool startsWord = p == list || p[-1] == ' ';
        bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

__attribute__((format(printf, 1, 2))) void SetPlatformError(const char* format, ...)
{
    // Each failed attempt adds its reason, so the text tells why every fallback failed.
    D3D8State& state = State();
    // vsnprintf cuts the formatted reason to 255 characters plus the terminator.
    char message[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    // The new reason goes after any earlier ones, with "; " only when text already precedes it.
    // snprintf stops at the end of the 512-byte platformError, so a long history is cut off rather
    // than written past the buffer.
    std::size_t used = std::strlen(state.platformError);
    std::snprintf(state.platformError + used, sizeof state.platformError - used, "%s%s", used ? "; " : "",
                  message);
}

// The context must be desktop OpenGL with the fixed-function pipeline (a compatibility
// profile) and framebuffer objects.
bool CheckGlContext()
{
    // This needs a current context. A null version means the context cannot be used, so
    // glGetError's code is put into the message.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        SetPlatformError("OpenGL context unusable (glGetString failed, error 0x%x)", glGetError());
        return false;
    }
    int major = 0, minor = 0;
    // Reads the leading "major.minor", e.g. "4.6 Compatibility" gives 4 and 6. If parsing fails,
    // major stays 0, and the check below rejects the context as lacking framebuffer objects.
    std::sscanf(version, "%d.%d", &major, &minor);
    // Before 3.0, framebuffer objects come only from the extension, and only 2.x with it is
    // accepted: 2.1 listing it passes, while 1.5 fails whatever it lists.
    if (major < 3) {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (major < 2 || !HasExtension(extensions, "GL_ARB_framebuffer_object")) {
            SetPlatformError("OpenGL %s lacks framebuffer objects", version);
            return false;
        }
    }
    // Profiles exist from 3.2 on, so 3.0 and 3.1 skip this check. A 3.2 or later context whose
    // mask lacks the compatibility bit (a core profile) is refused.
    if (major > 3 || (major == 3 && minor >= 2)) {
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        if (!(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT)) {
            SetPlatformError("OpenGL %s is not a compatibility profile", version);
            return false;
        }
    }
    return true;
}

// Makes no context current on this thread if the context is.
void ReleaseIfCurrent(const GlContext& context)
{
    // Only this thread's cached current context is compared, so a context current on another
    // thread is not released here.
    if (t_currentContext != context.context)
        return;
    KernelForeignCodeScope driver;
    // The cache is cleared along with the EGL call, so a later MakeGlContextCurrent of the same
    // context really calls eglMakeCurrent again.
    eglMakeCurrent(State().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_currentContext = EGL_NO_CONTEXT;
}

// Keeps the context for the next CreateGlContext, current on no thread, so that it can be made
// current on whichever thread asks for it.
void KeepSpareContext(GlContext* context)
{
    ReleaseIfCurrent(*context);
    // The handles move into the spare and the caller's GlContext is reset to empty handles. A
    // later DestroyGlContext on the caller's copy therefore cannot destroy the spare.
    State().spare = *context;
    *context = GlContext();
}

// Chooses a config, then proves that a context can be made current on the display.
bool TryDisplay(EGLDisplay display, const char* name)
{
    D3D8State& state = State();
    // Every failure records the display's name and the EGL error. Every failure after
    // eglInitialize terminates the display again, so the next candidate starts from a clean state.
    if (display == EGL_NO_DISPLAY) {
        SetPlatformError("EGL: no %s display (error 0x%x)", name, static_cast<unsigned>(eglGetError()));
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        SetPlatformError("EGL: cannot initialise the %s display (error 0x%x)", name,
                         static_cast<unsigned>(eglGetError()));
        return false;
    }
    // eglBindAPI is per thread. The display must offer desktop OpenGL, not only OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        SetPlatformError("EGL: the %s display has no desktop OpenGL (error 0x%x)", name,
                         static_cast<unsigned>(eglGetError()));
        eglTerminate(display);
        return false;
    }
    // Without the surfaceless extension, a context can be made current only with a surface, so the
    // config must also support pbuffers. With it, a surface type of 0 places no surface
    // requirement.
    bool surfaceless = HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                 surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only the first matching config is asked for and used.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        SetPlatformError("EGL: the %s display has no OpenGL config (error 0x%x)", name,
                         static_cast<unsigned>(eglGetError()));
        eglTerminate(display);
        return false;
    }
    // The display and config are stored before the probe because CreateGlContext reads them from
    // State(). They are cleared again below if the probe fails.
    state.display = display;
    state.config = config;
    state.surfaceless = surfaceless;
    GlContext probe;
    bool usable = CreateGlContext(&probe);
    if (usable) {
        // The probe must be current so that glGetString in CheckGlContext reports on this context.
        MakeGlContextCurrent(probe);
        usable = CheckGlContext();
        // A usable probe is released from this thread and kept, so the first device reuses it
        // instead of creating another context.
        if (usable)
            KeepSpareContext(&probe);
        else
            DestroyGlContext(&probe);
    } else {
        SetPlatformError("EGL: cannot make an OpenGL context on the %s display (error 0x%x)", name,
                         static_cast<unsigned>(eglGetError()));
    }
    if (!usable) {
        eglTerminate(display);
        state.display = EGL_NO_DISPLAY;
        state.config = nullptr;
    }
    return usable;
}

// One display worked, so the reasons left by earlier failed candidates are erased. Returning true
// lets SetUpPlatform end with "return Succeeded()".
bool Succeeded()
{
    D3D8State& state = State();
    state.platformError[0] = '\0';
    state.platformReady = true;
    TuneDriverHeap();
    return true;
}

} // namespace

// The placement new runs once, on the first call, under the language's thread-safe initialisation
// of function-local statics. No destructor is ever registered because the object lives in raw
// storage.
D3D8State& State()
{
    // Never destroyed (devices may outlive static destruction) and not on the engine's heap.
    alignas(D3D8State) static unsigned char storage[sizeof(D3D8State)];
    static D3D8State* state = new (storage) D3D8State();
    return *state;
}

namespace {

// Proves the first display that works; the result holds for the life of the process.
bool SetUpPlatform()
{
    // platformTried is set before any attempt, so a failed set-up is never retried: every later
    // call returns the stored false.
    D3D8State& state = State();
    if (state.platformTried)
        return state.platformReady;
    state.platformTried = true;
    // Loads the driver: its static initialisers allocate as well.
    KernelForeignCodeScope driver;

    // Querying EGL_NO_DISPLAY returns the client extensions, which tell which kinds of platform
    // display can be requested.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The order of preference is a surfaceless display, then each device, then the default
    // display. The first that passes TryDisplay ends the search.
    if (getPlatformDisplay && HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (TryDisplay(display, "surfaceless"))
            return Succeeded();
    }
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (getPlatformDisplay && queryDevices && HasExtension(clientExtensions, "EGL_EXT_platform_device")) {
        // At most 8 devices are requested, and count reports how many were filled in.
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (queryDevices(8, devices, &count)) {
            for (EGLint i = 0; i < count; ++i) {
                EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (TryDisplay(display, "device"))
                    return Succeeded();
            }
        }
    }
    if (TryDisplay(eglGetDisplay(EGL_DEFAULT_DISPLAY), "default"))
        return Succeeded();
    if (!state.platformError[0])
        SetPlatformError("EGL: no display could be opened");
    return false;
}

// The thread of D3D8BeginPlatformSetUp until it is joined.
pthread_t g_setUpThread;
// Set only when pthread_create succeeded and cleared once the thread is joined, so each thread is
// joined at most once.
bool g_setUpRunning = false;

void* SetUpPlatformThread(void*)
{
    // The result is kept in State() (platformReady and platformError) for whoever joins this
    // thread.
    SetUpPlatform();
    // The probe context is current on no thread now; EGL's state for this thread can go.
    KernelForeignCodeScope driver;
    // Frees EGL's per-thread data before the thread exits.
    eglReleaseThread();
    return nullptr;
}

void FinishPlatformSetUp()
{
    // InitializePlatform, D3D8FinishPlatformSetUp and D3D8GetPlatformError call this first. They
    // therefore read State() only after the set-up thread has finished writing it.
    if (!g_setUpRunning)
        return;
    pthread_join(g_setUpThread, nullptr);
    g_setUpRunning = false;
}

} // namespace

bool InitializePlatform()
{
    FinishPlatformSetUp();
    // After a join, SetUpPlatform returns the stored result at once. Without a thread, it does the
    // whole set-up here.
    return SetUpPlatform();
}

bool CreateGlContext(GlContext* context)
{
    D3D8State& state = State();
    KernelForeignCodeScope driver;
    // The API is the thread's: the context is made current and released on this thread.
    eglBindAPI(EGL_OPENGL_API);
    // The spare is handed out once and then cleared, so only the first context requested after
    // set-up reuses the probe; later ones are created fresh.
    if (state.spare.context != EGL_NO_CONTEXT) {
        *context = state.spare;
        state.spare = GlContext();
        return true;
    }
    // No attributes: the implementation's default context, the same kind CheckGlContext accepted
    // on the probe.
    const EGLint attributes[] = {EGL_NONE};
    context->context = eglCreateContext(state.display, state.config, EGL_NO_CONTEXT, attributes);
    if (context->context == EGL_NO_CONTEXT)
        return false;
    // Without surfaceless contexts, each context gets its own 1 x 1 pbuffer. If that fails, the
    // context is destroyed so the caller is left with empty handles and false.
    if (!state.surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        context->pbuffer = eglCreatePbufferSurface(state.display, state.config, pbufferAttributes);
        if (context->pbuffer == EGL_NO_SURFACE) {
            eglDestroyContext(state.display, context->context);
            context->context = EGL_NO_CONTEXT;
            return false;
        }
    }
    return true;
}

void DestroyGlContext(GlContext* context)
{
    D3D8State& state = State();
    // Released from this thread first, so t_currentContext never keeps a destroyed handle. Both
    // handles are reset afterwards, so a second call does nothing.
    ReleaseIfCurrent(*context);
    KernelForeignCodeScope driver;
    if (context->pbuffer != EGL_NO_SURFACE)
        eglDestroySurface(state.display, context->pbuffer);
    if (context->context != EGL_NO_CONTEXT)
        eglDestroyContext(state.display, context->context);
    context->context = EGL_NO_CONTEXT;
    context->pbuffer = EGL_NO_SURFACE;
}

void MakeGlContextCurrent(const GlContext& context)
{
    // The thread_local cache skips eglMakeCurrent when the context is already current here. In the
    // surfaceless case, pbuffer is EGL_NO_SURFACE for both draw and read.
    if (t_currentContext == context.context)
        return;
    KernelForeignCodeScope driver;
    eglMakeCurrent(State().display, context.pbuffer, context.pbuffer, context.context);
    t_currentContext = context.context;
}

bool IsFormatSimulatedUnsupported(D3DFORMAT format)
{
    const PodArray<D3DFORMAT>& formats = State().unsupportedFormats;
    for (std::size_t i = 0; i < formats.Size(); ++i)
        if (formats[i] == format)
            return true;
    return false;
}

bool FindPresenter(HWND window, PresenterEntry* entry)
{
    const PodArray<PresenterEntry>& presenters = State().presenters;
    for (std::size_t i = 0; i < presenters.Size(); ++i) {
        if (presenters[i].window == window) {
            *entry = presenters[i];
            return true;
        }
    }
    return false;
}

// Only a zero side is taken from the window: 640 x 0 with a window of 800 x 600 becomes 640 x 600.
// The call fails with D3DERR_INVALIDCALL when no query is set, the query fails, or it reports a
// zero width or height.
HRESULT ResolveBackBufferSize(D3DPRESENT_PARAMETERS* parameters, HWND window)
{
    if (parameters->BackBufferWidth != 0 && parameters->BackBufferHeight != 0)
        return D3D_OK;
    D3D8WindowSizeQuery query = State().sizeQuery;
    UINT width = 0, height = 0;
    if (!query || !query(window, &width, &height) || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    if (parameters->BackBufferWidth == 0)
        parameters->BackBufferWidth = width;
    if (parameters->BackBufferHeight == 0)
        parameters->BackBufferHeight = height;
    return D3D_OK;
}

} // namespace D3D8Impl

using namespace D3D8Impl;

// Each window has one entry. Setting it again replaces its presenter and user, a null presenter
// removes the entry, and a null presenter for an unknown window does nothing.
void D3D8SetPresenter(HWND window, D3D8Presenter presenter, void* user)
{
    PodArray<PresenterEntry>& presenters = State().presenters;
    for (std::size_t i = 0; i < presenters.Size(); ++i) {
        if (presenters[i].window == window) {
            if (presenter)
                presenters[i] = {window, presenter, user};
            else
                presenters.EraseAt(i);
            return;
        }
    }
    if (presenter)
        presenters.PushBack({window, presenter, user});
}

void D3D8SetWindowSizeQuery(D3D8WindowSizeQuery query)
{
    State().sizeQuery = query;
}

void D3D8SimulateDeviceLost(bool lost)
{
    State().simulateLost = lost;
}

void D3D8SimulateResetResult(HRESULT result)
{
    State().resetResult = result;
}

// Each format is listed at most once: marking it twice adds nothing, and clearing an unmarked
// format does nothing.
void D3D8SimulateFormatUnsupported(D3DFORMAT format, bool unsupported)
{
    PodArray<D3DFORMAT>& formats = State().unsupportedFormats;
    for (std::size_t i = 0; i < formats.Size(); ++i) {
        if (formats[i] == format) {
            if (!unsupported)
                formats.EraseAt(i);
            return;
        }
    }
    if (unsupported)
        formats.PushBack(format);
}

void D3D8SimulateCreateTextureFailures(UINT count, HRESULT result)
{
    // Replaces any earlier count and result together.
    State().createTextureFailures = count;
    State().createTextureFailure = result;
}

// Only the test switches return to their defaults; presenters, the size query and the platform
// state stay. Clear keeps the array's memory.
void D3D8ResetSimulation()
{
    D3D8State& state = State();
    state.simulateLost = false;
    state.resetResult = D3D_OK;
    state.unsupportedFormats.Clear();
    state.createTextureFailures = 0;
    state.createTextureFailure = D3D_OK;
}

void D3D8BeginPlatformSetUp()
{
    // Does nothing while a thread is running or once set-up has been attempted, so at most one
    // set-up thread is started.
    if (g_setUpRunning || State().platformTried)
        return;
    // Without a thread the set-up simply happens in the first Direct3DCreate8.
    g_setUpRunning = pthread_create(&g_setUpThread, nullptr, &SetUpPlatformThread, nullptr) == 0;
}

bool D3D8FinishPlatformSetUp()
{
    // Blocks until a running set-up thread ends, then reports its result.
    FinishPlatformSetUp();
    return State().platformReady;
}

const char* D3D8GetPlatformError()
{
    // Joins first, so the text is complete and no longer being written.
    FinishPlatformSetUp();
    return State().platformError;
}
