// Vell::FrameTimer: the engine's millisecond frame clock on the high-resolution counter, and its
// frame limiter. Fractions of a millisecond are carried from call to call, so the whole
// milliseconds handed out add up to the time that passed. Not locked: one thread uses a timer.
#pragma once

#include <cstdint>

namespace Vell {

class FrameTimer {
public:
    // Rate 100 frames per second; the clock starts now.
    FrameTimer();

    // Restarts the clock now and forgets the frame counts; keeps the rate and a pending frame
    // start.
    void Reset();
    // Whole milliseconds since the previous call (or Reset), measured up to the frame start that
    // WaitForNextFrame recorded, when there is one. Also counts the frames of each second.
    int GetElapsedMs();
    // The frame limiter, polled by the loop: false after sleeping 1 ms while more than 2.2 ms of
    // the frame period remain; otherwise spins to the period's end, records it as the next frame
    // start and returns true.
    bool WaitForNextFrame();
    // Frames counted in the last whole second; -1 until one has passed.
    int GetFramesPerSecond() const { return m_framesLastSecond; }

    int GetRate() const { return m_rate; }
    // Frames per second for the limiter; values below 1 are ignored.
    void SetRate(int framesPerSecond);

private:
    std::int64_t m_lastTime;
    std::int64_t m_remainder; // thousandths of a tick not yet paid out as whole milliseconds
    std::int64_t m_secondMark;
    int m_framesThisSecond;
    int m_framesLastSecond;
    std::int64_t m_frameStart;
    int m_rate;
    bool m_frameStartValid;
};

} // namespace Vell
