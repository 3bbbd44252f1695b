// Vell::SoundFade: one volume or pan ramp or fade of a sound channel or channel group, advanced
// by the sound system's update with the elapsed seconds.
//
// A running fade (duration above 0) first checks whether it reached its duration: then it ends
// (elapsed and duration back to 0) and the owner applies its end effect. Otherwise elapsed grows
// by the step and the progress is elapsed over duration, at most 1. So the last step writes the
// final value and only the next one ends the fade.
#pragma once

#include <algorithm>

namespace Vell {

struct SoundFade {
    enum class Step { Idle, Progress, Ended };

    float elapsed = 0.0f;
    float duration = 0.0f;

    bool IsRunning() const { return duration > 0.0f; }
    // A duration of 0 or less leaves the fade idle.
    void Start(float seconds)
    {
        elapsed = 0.0f;
        duration = seconds > 0.0f ? seconds : 0.0f;
    }
    void Cancel() { elapsed = duration = 0.0f; }

    // Idle when not running; Ended when it reached its duration before this step; otherwise
    // Progress with progress set.
    Step Advance(float seconds, float& progress)
    {
        if (!IsRunning())
            return Step::Idle;
        if (elapsed >= duration) {
            Cancel();
            return Step::Ended;
        }
        elapsed += seconds;
        progress = std::min(elapsed / duration, 1.0f);
        return Step::Progress;
    }
};

// One step of a fade-in and a fade-out together, as channels and groups run them: the factor
// starts at 1, becomes the fade-in's progress and then at most 1 less the fade-out's progress;
// changed is set when either progressed. True when the fade-out ended at this step.
inline bool AdvanceFades(SoundFade& fadeIn, SoundFade& fadeOut, float seconds, float& factor, bool& changed)
{
    factor = 1.0f;
    float p = 0.0f;
    if (fadeIn.Advance(seconds, p) == SoundFade::Step::Progress) {
        factor = p;
        changed = true;
    }
    switch (fadeOut.Advance(seconds, p)) {
    case SoundFade::Step::Progress:
        factor = std::min(factor, 1.0f - p);
        changed = true;
        return false;
    case SoundFade::Step::Ended:
        return true;
    case SoundFade::Step::Idle:
        break;
    }
    return false;
}

} // namespace Vell
