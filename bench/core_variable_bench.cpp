/*
 * Times variable access by number, the way compiled code does it: member reads and writes on a
 * struct, and a read of a built-in variable. Names are turned into ids or rows before the timed
 * loops, so the loops hold only the access. The two struct benchmarks share one builder, which
 * hands back a rooted object that they must unroot when done.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"

namespace {
// Fills ids with the ids of vb0 to vb31 and gives member i the number i. The struct is returned
// still registered as a collector root, so the caller has to remove the root.
QBObjectBase* StructWithMembers(int (&ids)[32]) {
    GC_InitGlobals();
    QBObjectBase* o = ObjectPool_NewStruct();
    GC_AddRoot(o);
    for (int i = 0; i < 32; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "vb%d", i);
        ids[i] = Variable_FindOrAddName(name);
        o->SetSlotReal(ids[i], i, 0);
    }
    return o;
}
}  // namespace

// Compiled code's member read of a struct by id (hash lookup, whole value).
static void BM_VariableGetFromObject(benchmark::State& state) {
    int ids[32];
    QBObjectBase* o = StructWithMembers(ids);
    RValue out;
    // The same value receives every read, so it needs a valid state before the first one.
    RValue_InitUnset(&out);
    int k = 0;
    for (auto _ : state) {
        // The mask cycles through the 32 members in turn, so the reads do not keep hitting a
        // single slot.
        Variable_GetFromObject(o, ids[k++ & 31], ARRAY_INDEX_WHOLE, &out);
        benchmark::DoNotOptimize(out.real);
    }
    GC_RemoveRoot(o);
}
BENCHMARK(BM_VariableGetFromObject);

// Member write of a number by id.
static void BM_VariableSetOnObject(benchmark::State& state) {
    int ids[32];
    QBObjectBase* o = StructWithMembers(ids);
    RValue v;
    v.real = 1;
    v.kind = KIND_NUMBER;
    int k = 0;
    for (auto _ : state) Variable_SetOnObject(o, ids[k++ & 31], ARRAY_INDEX_WHOLE, &v);
    GC_RemoveRoot(o);
}
BENCHMARK(BM_VariableSetOnObject);

// A global built-in read by row, as compiled code does it.
static void BM_BuiltinVarGet(benchmark::State& state) {
    BuiltinVar_InitTable();
    int32_t row = BuiltinVar_FindByName("score");
    RValue out;
    RValue_InitUnset(&out);
    for (auto _ : state) {
        // The variable is global, so no object is passed.
        BuiltinVar_Get(nullptr, row, ARRAY_INDEX_WHOLE, &out);
        benchmark::DoNotOptimize(out.real);
    }
}
BENCHMARK(BM_BuiltinVarGet);
