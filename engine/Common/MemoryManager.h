// Placeholder until the memory manager lands.
#pragma once
#include <cstddef>
namespace Vell {
struct MemoryHeap;
class MemoryManager {
public:
    static MemoryHeap* CreateHeap(int type, std::size_t size, const char* name, int alignment, int flags,
                                  int smallPoolPercent);
};
void StartTrackingMemoryLeaks();
} // namespace Vell
