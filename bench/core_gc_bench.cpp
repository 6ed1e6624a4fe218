#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>

#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/memory_manager.h"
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

// The processor time of every thread of the process (or of the calling thread), in seconds.
static double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time of the process's thread named `name` so far, in seconds (from its
// scheduler statistics); 0 when there is none.
static double ThreadCpuSeconds(const char* name) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    double seconds = 0;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        char path[320], comm[32] = {};
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
        if (FILE* f = std::fopen(path, "r")) {
            if (!std::fgets(comm, sizeof comm, f)) comm[0] = 0;
            std::fclose(f);
        }
        comm[std::strcspn(comm, "\n")] = 0;
        if (std::strcmp(comm, name) != 0) continue;
        std::snprintf(path, sizeof path, "/proc/self/task/%s/schedstat", e->d_name);
        if (FILE* f = std::fopen(path, "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(f, "%llu", &ns) == 1) seconds = double(ns) / 1e9;
            std::fclose(f);
        }
        break;
    }
    closedir(tasks);
    return seconds;
}

// One frame's collector step with range(0) live structs and 100 new garbage structs per frame: the
// whole step's processor time, the marking on this thread and the freeing on the collector's
// thread, so it compares with a collector that does both on the one thread. The allocator's size
// pools are on, as in the game.
static void BM_GCStepPerFrame(benchmark::State& state) {
    MemoryManager::Init();
    GC_InitGlobals();
    QBObjectBase* holder = ObjectPool_NewStruct();
    GC_AddRoot(holder);
    for (int i = 0; i < state.range(0); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "live%d", i);
        holder->SetMemberObject(name, ObjectPool_NewStruct(), 0);
    }
    GC_CollectAll();
    double mainThread = 0;
    const double threadBefore = ThreadCpuSeconds("GC Thread");
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) ObjectPool_NewStruct()->SetMemberInt("x", i, 0);
        GC_WaitForThread();
        // Reading a processor-time clock is a system call (over a microsecond in a virtual
        // machine): the thread's clock is read outside the timed span, which holds only the
        // process clock's two reads, as the yardstick's does.
        const double mainBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double before = CpuSeconds();
        GC_Step(-1);
        GC_WaitForThread();
        const double after = CpuSeconds();
        mainThread += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
        state.SetIterationTime(after - before);
    }
    // The marking thread's share of the time (the rest is the collector thread's); it holds the
    // process clock's reads too.
    state.counters["main_ns"] = benchmark::Counter(mainThread * 1e9 / double(state.iterations()));
    // The collector thread's share, over the whole loop (its looks for work between steps too).
    state.counters["thread_ns"] =
        benchmark::Counter((ThreadCpuSeconds("GC Thread") - threadBefore) * 1e9 / double(state.iterations()));
    GC_RemoveRoot(holder);
    GC_CollectAll();
}
BENCHMARK(BM_GCStepPerFrame)->Arg(1000)->Arg(100000)->UseManualTime();
