// The compiled-code random helpers (called from hundreds of places each frame) and the character
// count on the path of every string built-in.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/builtins/math_helpers.h"
#include "platform/text/utf8.h"
#include "runner/core/base/random.h"

namespace {
void BM_MathRandomRange(benchmark::State& state) {
    Random_SetSeed(1);
    double a = 0;
    for (auto _ : state) {
        a = Math_RandomRange(-a, 100);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_MathRandomRange);

void BM_MathIRandomRange(benchmark::State& state) {
    Random_SetSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(Math_IRandomRange(-50, 50));
}
BENCHMARK(BM_MathIRandomRange);

void BM_Utf8Length(benchmark::State& state) {
    std::string text;
    while (text.size() < size_t(state.range(0))) text += "word \xC3\xA9\xE2\x82\xAC ";
    for (auto _ : state) benchmark::DoNotOptimize(Utf8_Length(text.c_str()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8Length)->Arg(16)->Arg(4096);
}  // namespace
