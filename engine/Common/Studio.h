// Vell::IsStudio: whether the running executable is the engine's studio tool ("VellStudio.exe").
// The memory manager, the texture manager, the Direct3D device and the game window behave
// differently for it; the level editor is never that tool.
#pragma once

namespace Vell {

// Decided on the first call from the executable's path and cached.
bool IsStudio();

namespace Detail {
// The rule on a path: longer than the file name and ending in it, byte for byte.
bool IsStudioPath(const char* path);
} // namespace Detail

} // namespace Vell
