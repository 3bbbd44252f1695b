// SpinDrag: the arithmetic of stepping a value by dragging the mouse over a spin button, apart
// from any window, so that it can be driven by plain calls.
//
// One step per 10 pixels of vertical motion, upward positive. The pointer is wrapped from one
// screen edge to the other so that a drag never runs out of screen; after a wrap the remembered
// position moves with the pointer, so the wrap itself steps nothing (it adds the 2 pixels between
// the edge row and the row the pointer lands on).
#pragma once

struct SpinDragMotion {
    // Steps to send: positive up, negative down, 0 for none.
    int Steps = 0;
    // The pointer must be moved to this screen row (same column) when Warp is set.
    bool Warp = false;
    int WarpY = 0;
};

class SpinDrag {
public:
    static constexpr int PixelsPerStep = 10;

    // The left button went down with the pointer at screen row y.
    void Press(int y) { m_rememberedY = y; }
    // The pointer moved to screen row y on a display displayHeight rows high.
    SpinDragMotion Move(int y, int displayHeight);

    int GetRememberedY() const { return m_rememberedY; }

private:
    int m_rememberedY = 0;
};
