// Vell::SoundSystem: the engine's sound singleton over FMOD Ex: 16 channel slots addressed by
// handles, 17 channel groups in a fixed tree, sounds loaded by name within a memory budget.
//
// This declares what the engine application calls each frame and on activation.
#pragma once

#include "PropertyEnums.h"
#include "SubSystemSingleton.h"

namespace Vell {

class SoundSystem {
public:
    using Singleton = SubSystemSingleton<SoundSystem, SoundSystem>;
    static SoundSystem* Instance() { return Singleton::Instance(); }

    virtual ~SoundSystem();

    // Once per frame, with the frame's time in seconds.
    void Update(float seconds);
    void PauseGroup(SoundGroupType group, float fadeSeconds);
    void ResumeGroup(SoundGroupType group, float fadeSeconds);
    // Bytes FMOD holds now, and the budget it is kept under.
    int GetMemoryUsage() const;
    int GetMemoryBudget() const;

protected:
    SoundSystem();
};

} // namespace Vell
