// Data structures: appends are amortised, a queue reuses its storage, a handle read is constant time.
#include <benchmark/benchmark.h>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_table.h"

namespace {
RValue Num(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

void BM_DsListAppend(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The list is built and destroyed inside the timed loop, so growth from empty and the
        // final freeing are part of the cost of each append.
        CDS_List list;
        for (int i = 0; i < n; ++i) {
            RValue v = Num(i);
            list.Add(&v);
        }
        benchmark::DoNotOptimize(list.Size());
    }
    // Counting appends rather than lists makes the 1000 and 100000 runs comparable per element.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DsListAppend)->Arg(1000)->Arg(100000);

void BM_DsQueueSteadyState(benchmark::State& state) {
    CDS_Queue q;
    // With 64 values queued first, and one added before one is taken in each turn, the length goes
    // 64, 65, 64 and the dequeue never meets an empty queue.
    for (int i = 0; i < 64; ++i) {
        RValue v = Num(i);
        q.Enqueue(&v);
    }
    RValue taken;
    for (auto _ : state) {
        RValue v = Num(1);
        q.Enqueue(&v);
        Ds_TakeSlot(q.Dequeue(), &taken);
        benchmark::DoNotOptimize(taken.real);
    }
}
BENCHMARK(BM_DsQueueSteadyState);

void BM_DsHandleRead(benchmark::State& state) {
    // Starts from empty tables, so lists left by earlier code do not count.
    Ds_FreeTables();
    int32_t index = 0;
    // Only the last of the 100 indices is kept, so the handle names the newest list.
    for (int i = 0; i < 100; ++i) index = DsList_Create();
    RValue handle;
    Ds_MakeHandle(&handle, DS_KIND_LIST, index);
    for (auto _ : state) benchmark::DoNotOptimize(Ds_GetArg(&handle, 1, 0, DS_KIND_LIST));
    Ds_FreeTables();
}
BENCHMARK(BM_DsHandleRead);
}  // namespace
