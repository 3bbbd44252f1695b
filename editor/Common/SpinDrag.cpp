#include "SpinDrag.h"

SpinDragMotion SpinDrag::Move(int y, int displayHeight)
{
    SpinDragMotion motion;
    int current = y;
    if (y < 1) {
        motion.Warp = true;
        motion.WarpY = displayHeight - 2;
        m_rememberedY += displayHeight;
    } else if (y >= displayHeight - 1) {
        motion.Warp = true;
        motion.WarpY = 1;
        m_rememberedY -= displayHeight;
    }
    // The pointer is where the warp put it, not where the event saw it.
    if (motion.Warp)
        current = motion.WarpY;
    // Toward zero: the remainder of a partial step is dropped when a step is sent.
    motion.Steps = (m_rememberedY - current) / PixelsPerStep;
    if (motion.Steps != 0)
        m_rememberedY = current;
    return motion;
}
