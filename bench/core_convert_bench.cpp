// The operators and comparisons run in every compiled expression; conversions and text forms in
// messages, string() and keyed containers.
#include <benchmark/benchmark.h>

#include "runner/core/memory_manager.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_ops.h"
#include "runner/core/rvalue_text.h"

namespace {
RValue Number(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}
}  // namespace

static void BM_CompareNumbers(benchmark::State& state) {
    // The operands differ by one millionth, so a plain bitwise or exact comparison would call them
    // unequal.
    RValue a = Number(1.5), b = Number(1.500001);
    for (auto _ : state) benchmark::DoNotOptimize(RValue_Equals(&a, &b));
}
BENCHMARK(BM_CompareNumbers);

static void BM_AddAssignInt32(benchmark::State& state) {
    // The left operand carries over between turns, going 0, 3, 6, 9, so each addition depends on
    // the one before it and cannot be folded away.
    RValue a{}, b{};
    a.kind = b.kind = KIND_INT32;
    b.i32 = 3;
    for (auto _ : state) {
        RValue_AddAssign(&a, &b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_AddAssignInt32);

static void BM_StringToInt32Groups(benchmark::State& state) {
    for (auto _ : state) {
        // Only the call's return value is kept from the optimiser; the number itself goes to n,
        // which is not read.
        int32_t n;
        benchmark::DoNotOptimize(String_ToInt32("0xff_FF_00", &n));
    }
}
BENCHMARK(BM_StringToInt32Groups);

static void BM_NumberToTextShortest(benchmark::State& state) {
    char buffer[64];
    double d = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Number_ToText(buffer, d, 0, sizeof buffer));
        // The step gives a different number to format each turn (0.1, 0.47, 0.84), and the
        // rounding error that gathers in the sum can call for many more digits than the literals
        // have.
        d += 0.37;
    }
}
BENCHMARK(BM_NumberToTextShortest);

static void BM_ValueTextOfReal(benchmark::State& state) {
    MemoryManager::Init();
    RValue v = Number(3.14159);
    for (auto _ : state) {
        // A new text object each turn puts its construction and destruction inside the timing, and
        // keeps the appended text from growing across turns.
        ValueText t;
        t.Append(&v);
        benchmark::DoNotOptimize(t.Text());
    }
}
BENCHMARK(BM_ValueTextOfReal);
