// The C heap as the driver uses it: Mesa's llvmpipe takes the memory it bins a frame's triangles in
// from malloc, 64 KiB at a time, and frees it when it bins into the same scene again (how many
// scenes it keeps is bounded by D3D8DrawPacing.h).
#pragma once

#include <cstddef>

namespace D3D8Impl {

// How much free memory at the top of the C heap stays with the process, and the smallest block
// that gets pages of its own from the system (given back as soon as it is freed).
inline constexpr std::size_t kDriverHeapKeep = 64u * 1024 * 1024;
inline constexpr std::size_t kDriverHeapMapped = 4u * 1024 * 1024;
// Freed textures of at least this many bytes in all make the C heap give its free pages back.
inline constexpr std::size_t kDriverHeapGiveBackAfter = 8u * 1024 * 1024;

// Sets the C heap's thresholds for drawing; once, when the platform is set up.
void TuneDriverHeap();
// Gives every free page of the C heap back to the system: a view's swap chain went after its
// window's presenter (the view closed), or enough textures went. Never on a resize or a reset.
void GiveBackDriverHeap();
// A managed texture of this many bytes was freed; once enough have been, the heap gives its
// pages back.
void NoteDriverMemoryFreed(std::size_t bytes);

} // namespace D3D8Impl
