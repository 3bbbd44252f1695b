#include "FrameTimer.h"

#include "PerformanceCounter.h"
#include "Thread.h"

namespace Vell {

FrameTimer::FrameTimer() : m_frameStart(0), m_rate(100), m_frameStartValid(false)
{
    Reset();
}

void FrameTimer::Reset()
{
    m_lastTime = GetPerformanceCounter();
    m_remainder = 0;
    m_secondMark = 0;
    m_framesThisSecond = 0;
    m_framesLastSecond = -1;
}

void FrameTimer::SetRate(int framesPerSecond)
{
    if (framesPerSecond > 0)
        m_rate = framesPerSecond;
}

int FrameTimer::GetElapsedMs()
{
    const std::int64_t frequency = GetPerformanceFrequency();
    const std::int64_t t = m_frameStartValid ? m_frameStart : GetPerformanceCounter();
    m_frameStartValid = false;

    const std::int64_t d = t - m_lastTime;
    const int e = static_cast<int>(d * 1000 / frequency);
    // What e dropped is carried and paid out once it makes whole milliseconds. The remainder is
    // kept in thousandths of a tick, which makes the carry exact for every frequency; in whole
    // ticks, the part of a tick per millisecond would be lost or overpaid whenever the
    // frequency is not a multiple of 1000 (and a frequency below 1000 Hz would divide by zero).
    m_remainder += d * 1000 - static_cast<std::int64_t>(e) * frequency;
    const std::int64_t x = m_remainder / frequency;
    m_remainder -= x * frequency;
    m_lastTime = t;

    if (m_secondMark == 0) {
        m_secondMark = t;
    } else if (t >= m_secondMark + frequency) {
        m_secondMark += frequency;
        m_framesLastSecond = m_framesThisSecond;
        m_framesThisSecond = 0;
    } else {
        ++m_framesThisSecond;
    }
    return e + static_cast<int>(x);
}

bool FrameTimer::WaitForNextFrame()
{
    const std::int64_t frequency = GetPerformanceFrequency();
    const std::int64_t period = frequency / m_rate;
    const std::int64_t elapsed = GetPerformanceCounter() - m_lastTime;
    if (elapsed < period && period - elapsed > frequency * 22 / 10000) {
        Sleep(1);
        return false;
    }
    std::int64_t now = GetPerformanceCounter();
    while (now < m_lastTime + period)
        now = GetPerformanceCounter();
    m_frameStart = now;
    m_frameStartValid = true;
    return true;
}

} // namespace Vell
