// The machine description Google Benchmark prints before the first figures.
#pragma once

#include "MemoryManager.h"

#include <benchmark/benchmark.h>

namespace BenchMachine {

// The library describes the machine in objects it keeps to the end and never frees; made in the
// untracked heap before anything else, they stay out of the final leak report, which then lists
// only what the benchmarks themselves leave behind.
inline void DescribeUntracked()
{
    Vell::MemoryHeap* previous = Vell::MemoryManager::ExchangeCurrentHeap(Vell::MemoryManager::GetCRTHeap());
    benchmark::CPUInfo::Get();
    benchmark::SystemInfo::Get();
    Vell::MemoryManager::ExchangeCurrentHeap(previous);
}

} // namespace BenchMachine
