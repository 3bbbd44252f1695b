// RenderContext: one render target bound to one window. The renderer owns its contexts; the game
// render window's is the main context, each editor view has its own.
#pragma once

#include "IntVector2.h"

#include <cstdint>

class RenderContext {
public:
    RenderContext() = default;
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The order of the virtual operations is the engine's.
    virtual ~RenderContext();
    // It has a back buffer to draw into.
    virtual bool IsValid() const = 0;
    // Re-creates the back buffer for the window's current client size in the given mode.
    virtual void SetFullscreen(bool fullscreen);
    // A new array of width x height 0xAARRGGBB pixels, rows top to bottom; the caller frees it
    // with delete[].
    virtual std::uint32_t* CaptureBackBuffer(int& width, int& height) = 0;
    // Makes the back buffer the device's render target.
    virtual void MakeCurrent() = 0;
    // Opens the scene; true.
    virtual bool BeginRenderFrame() = 0;
    // Closes the scene and presents; false when the device was lost while presenting.
    virtual bool EndRenderFrame() = 0;
    virtual void ReleaseSurfaces();
    // The back buffer's size in pixels: what a frame's viewport covers. (0, 0) when the context
    // cannot tell, which makes the renderer fall back to the game render window's size.
    virtual Vell::IntVector2 GetBackBufferSize() const;
};
