/*
 * Times repeated calls that fetch the runner's banner text.
 */
#include <benchmark/benchmark.h>

#include "runner/shell/banner.h"

static void BM_BannerText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Runner_BannerText());
}
BENCHMARK(BM_BannerText);
