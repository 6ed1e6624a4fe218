/*
 * Times the small operations that value handling rests on: an allocation with its free, a string
 * value's copy with its release, a number assignment and a hash map lookup. What a turn allocates
 * or copies it also gives back, so memory use does not climb with the iteration count.
 */
#include <benchmark/benchmark.h>

#include "runner/core/containers/chash_map.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"

static void BM_PoolAllocFree(benchmark::State& state) {
    MemoryManager::Init();
    const auto size = static_cast<uint64_t>(state.range(0));
    for (auto _ : state) {
        void* p = VH_ALLOC(size);
        benchmark::DoNotOptimize(p);
        VH_FREE(p);
    }
}
BENCHMARK(BM_PoolAllocFree)->Arg(16)->Arg(128)->Arg(512)->Arg(2000);

static void BM_StringCopyRelease(benchmark::State& state) {
    RValue s{};
    RValue_InitString(&s, "a string value");
    for (auto _ : state) {
        // The copy starts uninitialised, which is why it is filled with the copy-init call and not
        // with an assignment over an old value.
        RValue c;
        RValue_CopyInit(&c, &s);
        benchmark::DoNotOptimize(c);
        RValue_Release(&c);
    }
    RValue_Release(&s);
}
BENCHMARK(BM_StringCopyRelease);

static void BM_NumberAssign(benchmark::State& state) {
    RValue a{}, b{};
    a.real = 1.5;
    a.kind = KIND_NUMBER;
    b = a;
    for (auto _ : state) {
        RValue_Assign(&b, &a);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_NumberAssign);

static void BM_CHashMapFind(benchmark::State& state) {
    CHashMap<int32_t, int32_t> map;
    // Keys are the multiples of 7 from 0 to 28665, so they are spread out and not consecutive.
    for (int32_t k = 0; k < 4096; ++k) map.Insert(k * 7, k);
    int32_t k = 0;
    for (auto _ : state) {
        // The mask wraps the counter at 4096, so each lookup asks for a key that was inserted.
        benchmark::DoNotOptimize(map.Find((k & 4095) * 7));
        ++k;
    }
}
BENCHMARK(BM_CHashMapFind);
