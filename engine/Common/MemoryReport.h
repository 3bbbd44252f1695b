// The memory manager's reports: heap usage, leaks with block dumps, and the log lines the manager
// writes.
//
// The manager sits below the engine application: its lines never create the application (a log
// line would, when the application does not exist yet). Until the application exists they go
// straight to the debugger output, with the same prefixes and the same '<' rule as the log.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vell {

struct MemoryHeap;
struct MemoryPool;

namespace MemoryLog {
void Error(const char* text);
void Warning(const char* text);
void Message(const char* text);
} // namespace MemoryLog

namespace MemoryReport {

// (1 - H / S) * (F / U): H the pool's untouched tail, S that plus the part already cut, F its
// free blocks, U its used blocks; 0 for a pool without used blocks.
double GetFragmentation(const MemoryPool& pool);

// One heap's reports (ReportHeap with a heap).
void ReportOne(MemoryHeap* heap, bool leaks, bool usage);

} // namespace MemoryReport

} // namespace Vell
