// How far the stand-in lets drawing run ahead of the driver's rasteriser.
//
// Mesa's llvmpipe bins draws into scenes of up to 36 MiB and hands full or flushed scenes to its
// rasteriser threads. When binning needs a scene and every one it has is still queued or being
// rasterised, it makes a new one; it keeps every scene it made until the context goes, and a
// finished scene's memory is freed only when that scene is taken again. Each draw's state (its
// textures, its shader's inputs) goes into the scene, and a zoomed-out frame of a big level makes
// some 19,000 draws, a texture change every few triangles: several full scenes a frame. Each time
// binning got further ahead of the rasteriser than ever before, another full scene stayed for
// good, and memory at rest rose in steps of 36 MiB. A fence every kPacingDraws draws or
// kPacingVertices vertices, and a wait for the span before it when the next one is fenced, keep
// binning at most about one span ahead, so the driver needs and keeps two or three scenes.
#pragma once

#include "D3D8Gl.h"

#include <cstddef>

namespace D3D8Impl {

// Vertices drawn between two fences (a span): few enough that a span's scene stays under
// llvmpipe's limit, many enough that a frame ends few scenes early.
inline constexpr std::size_t kPacingVertices = 64u * 1024;
// Draws between two fences: llvmpipe stores the state of every draw (its textures, its shader's
// inputs) in the scene, and a zoomed-out frame changes texture every few triangles.
inline constexpr std::size_t kPacingDraws = 512;
// Spans of drawing that may still be unfinished when a new one starts.
inline constexpr std::size_t kPacedSpans = 1;

class DrawPacing {
public:
    DrawPacing() = default;
    DrawPacing(const DrawPacing&) = delete;
    DrawPacing& operator=(const DrawPacing&) = delete;

    // After a draw of this many vertices (the context current).
    void Drew(std::size_t vertices);
    // Everything drawn so far is finished (a read-back waited for it): the fences go.
    void Drained();

    // Spans fenced so far, and spans waited for until finished before a new one was fenced: what
    // shows, without timing anything, that the drawing was held back.
    unsigned FencedSpans() const { return m_fencedSpans; }
    unsigned AwaitedSpans() const { return m_awaitedSpans; }

private:
    GLsync m_fences[kPacedSpans] = {};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    std::size_t m_vertices = 0;
    std::size_t m_draws = 0;
    unsigned m_fencedSpans = 0;
    unsigned m_awaitedSpans = 0;
};

} // namespace D3D8Impl
