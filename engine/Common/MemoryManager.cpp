#include "MemoryManager.h"
namespace Vell {
MemoryHeap* MemoryManager::CreateHeap(int, std::size_t, const char*, int, int, int) { return nullptr; }
void StartTrackingMemoryLeaks() {}
} // namespace Vell
