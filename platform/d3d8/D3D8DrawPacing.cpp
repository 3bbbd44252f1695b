// Fences between spans of drawing, and the wait for the oldest before a new span starts.
#include "D3D8DrawPacing.h"

namespace D3D8Impl {

void DrawPacing::Drew(std::size_t vertices)
{
    m_vertices += vertices;
    if (m_vertices < kPacingVertices && ++m_draws < kPacingDraws)
        return;
    m_vertices = m_draws = 0;
    if (m_count == kPacedSpans) {
        GLsync oldest = m_fences[m_first];
        const GLenum waited = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        if (waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED)
            ++m_awaitedSpans;
        glDeleteSync(oldest);
        m_first = (m_first + 1) % kPacedSpans;
        --m_count;
    }
    // Creating the fence also hands the span's scene to the rasteriser.
    const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    m_fences[(m_first + m_count) % kPacedSpans] = fence;
    ++m_count;
    if (fence)
        ++m_fencedSpans;
}

void DrawPacing::Drained()
{
    for (std::size_t i = 0; i < m_count; ++i)
        glDeleteSync(m_fences[(m_first + i) % kPacedSpans]);
    m_first = m_count = 0;
}

} // namespace D3D8Impl
