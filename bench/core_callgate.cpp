// One built-in call through the gate with two number arguments read by the readers; with the
// profiler off (the gate's mark costs one test) and collecting (a mark around every call).
#include <benchmark/benchmark.h>

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/rvalue.h"

namespace {
void Add(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_AssignReal(result, Arg_GetReal(args, argc, 0) + Arg_GetReal(args, argc, 1));
}

void BM_CallGateTwoArgs(benchmark::State& state) {
    Builtin_FreeTable();
    Builtin_Register("bench_add", Add, 2);
    RValue a{}, b{}, result{};
    a.real = 1;
    b.real = 2;
    result.kind = KIND_UNDEFINED;
    RValue* args[] = {&a, &b};
    for (auto _ : state) {
        Builtin_CallByIndex(nullptr, nullptr, &result, 2, 0, args);
        benchmark::DoNotOptimize(result.real);
    }
    Builtin_FreeTable();
}
BENCHMARK(BM_CallGateTwoArgs);

void BM_CallGateTwoArgsProfiled(benchmark::State& state) {
    Profiler::Init(nullptr, 0, "");
    Profiler::SetEnabled(true);
    Profiler::BeginFrame();
    BM_CallGateTwoArgs(state);
    Profiler::EndFrame();
    Profiler::Free();
}
BENCHMARK(BM_CallGateTwoArgsProfiled);
}  // namespace
