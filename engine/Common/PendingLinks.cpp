// Temporary until the real implementation is merged: empty definitions of the focus manager's
// routing, the cursor manager's per-frame operations and the sound system's calls, so that the
// engine application links while they are built elsewhere. Nothing here may be relied upon.
#include "CursorManager.h"
#include "FocusManager.h"
#include "SoundSystem.h"

namespace Vell {

void FocusManager::Update(int) {}
void FocusManager::ProcessInputEvents() {}

void CursorManager::SetCursor(int, int) {}
void CursorManager::Update(int) {}
void CursorManager::Render() {}
void CursorManager::AcquireResources() {}
void CursorManager::ReleaseResources() {}
void CursorManager::Clear() {}

SoundSystem::SoundSystem() = default;
SoundSystem::~SoundSystem() = default;
void SoundSystem::Update(float) {}
void SoundSystem::PauseGroup(SoundGroupType, float) {}
void SoundSystem::ResumeGroup(SoundGroupType, float) {}
int SoundSystem::GetMemoryUsage() const
{
    return 0;
}
int SoundSystem::GetMemoryBudget() const
{
    return 0x2000000;
}

} // namespace Vell
