// What the benchmarks report besides their times: the median of their rounds and the process's
// peak memory.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace BenchFigures {

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The process's peak resident memory (VmHWM) in MiB.
inline double PeakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

} // namespace BenchFigures
