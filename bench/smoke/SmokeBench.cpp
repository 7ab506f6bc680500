#include <benchmark/benchmark.h>

#include <string>

// Baseline figure so that a machine's bench numbers can be read against it.
static void BM_StringCopy(benchmark::State& state)
{
    std::string source(64, 'x');
    for (auto _ : state)
    {
        std::string copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StringCopy);
