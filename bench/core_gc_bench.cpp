#include <benchmark/benchmark.h>

#include <cstdio>

#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/variable_names.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"

// Member reads by id on a struct of 32 members (hashed lookup, no prototype walk).
static void BM_ObjectLookupVar(benchmark::State& state) {
    GC_InitGlobals();
    QBObjectBase* o = ObjectPool_NewStruct();
    GC_AddRoot(o);
    int ids[32];
    for (int i = 0; i < 32; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "bm%d", i);
        o->SetMemberInt(name, i, 0);
        ids[i] = Variable_FindByName(name);
    }
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(o->LookupVar(ids[k++ & 31]));
    GC_RemoveRoot(o);
}
BENCHMARK(BM_ObjectLookupVar);

// One frame's collector step with range(0) live structs and 100 new garbage structs per frame.
static void BM_GCStepPerFrame(benchmark::State& state) {
    GC_InitGlobals();
    QBObjectBase* holder = ObjectPool_NewStruct();
    GC_AddRoot(holder);
    for (int i = 0; i < state.range(0); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "live%d", i);
        holder->SetMemberObject(name, ObjectPool_NewStruct(), 0);
    }
    GC_CollectAll();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i) ObjectPool_NewStruct()->SetMemberInt("x", i, 0);
        GC_WaitForThread();
        state.ResumeTiming();
        GC_Step(-1);
    }
    GC_RemoveRoot(holder);
    GC_CollectAll();
}
BENCHMARK(BM_GCStepPerFrame)->Arg(1000)->Arg(100000);
