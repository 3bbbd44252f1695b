// What the benchmarks share besides Google Benchmark: how many rounds to run (from the
// environment), the seconds a round took, the median of the rounds, and the process's peak memory.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace BenchFigures {

// The rounds the environment variable asks for; the fallback where it is unset or not a positive
// number.
inline int Rounds(const char* variable, int fallback)
{
    const char* text = std::getenv(variable);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A figure of /proc/self/status in kB (the field with its colon), in MiB.
inline double StatusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string name = field;
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0)
            return std::stod(line.substr(name.size())) / 1024.0;
    return 0.0;
}

// The process's peak resident memory (VmHWM) in MiB.
inline double PeakResidentMiB()
{
    return StatusMiB("VmHWM:");
}

// The process's resident memory now (VmRSS) in MiB.
inline double ResidentMiB()
{
    return StatusMiB("VmRSS:");
}

} // namespace BenchFigures
