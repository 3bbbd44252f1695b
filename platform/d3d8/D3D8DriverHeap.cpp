// The C heap's thresholds for the driver, and the memory given back when views and textures go.
//
// glibc gives the free top of its heap back to the system once it exceeds the trim threshold,
// which starts at 128 KiB and only rises when a block of its own mapping is freed, so what it is
// depends on what the process happened to free before. A zoomed-out frame of a big level bins
// millions of triangles: llvmpipe fills scenes of 64 KiB blocks at the top of the heap and frees
// them scene by scene. With a small threshold every scene's blocks are given back and taken again,
// a page fault per 4 KiB in the drawing thread, which made such a frame three to four times
// slower. A fixed threshold keeps up to kDriverHeapKeep of free top for the next scene (with the
// scenes that pacing bounds, what drawing keeps at rest), and what closing a view or freeing textures leaves free, top or
// not, is given back at once.
#include "D3D8DriverHeap.h"

#include <malloc.h>

#include <atomic>

namespace D3D8Impl {
namespace {

std::atomic<std::size_t> g_freedSinceGiveBack{0};

} // namespace

void TuneDriverHeap()
{
    // Setting either fixes both: glibc stops moving the thresholds itself.
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kDriverHeapKeep));
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kDriverHeapMapped));
}

void GiveBackDriverHeap()
{
    g_freedSinceGiveBack = 0;
    ::malloc_trim(0);
}

void NoteDriverMemoryFreed(std::size_t bytes)
{
    if (g_freedSinceGiveBack.fetch_add(bytes) + bytes >= kDriverHeapGiveBackAfter)
        GiveBackDriverHeap();
}

} // namespace D3D8Impl
