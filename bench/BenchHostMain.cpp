// The benchmark programs' host: started through the engine entry like the editor.
#include "BenchMachine.h"
#include "HostMain.h"

#include <benchmark/benchmark.h>

int HostMain(int argc, char** argv)
{
    BenchMachine::DescribeUntracked();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
