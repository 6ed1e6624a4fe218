// Throughput of the shared helpers: CRC-32 is one table lookup per byte, stream appends are
// amortised constant time, and pushing a job costs a few locks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "runner/core/base/crc32.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/base/random.h"
#include "runner/core/base/stream.h"

static void BM_Crc32(benchmark::State& state) {
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(CRC32_Calc(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// A short input shows the cost per call, the 64 KiB one the cost per byte.
BENCHMARK(BM_Crc32)->Arg(64)->Arg(1 << 16);

static void BM_RandomNext(benchmark::State& state) {
    // A fixed seed gives every run the same sequence.
    Random_SetSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random_Next());
}
BENCHMARK(BM_RandomNext);

static void BM_StreamAppend(benchmark::State& state) {
    for (auto _ : state) {
        // A new stream in each pass, so the time includes growing its buffer from nothing as well
        // as the writes.
        CStream s;
        for (int i = 0; i < state.range(0); ++i) s.WriteInteger(i);
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StreamAppend)->Arg(1 << 10)->Arg(1 << 16);

namespace {
// An empty job, which leaves only the manager's own cost to measure.
void Nothing(void*) {}
}  // namespace

static void BM_MainThreadJobRoundTrip(benchmark::State& state) {
    JobManager jobs;
    // Set up once outside the loop, so starting the manager is not timed.
    jobs.Init(2);
    for (auto _ : state) {
        // Each pass submits one job and then runs the main thread's update, so both halves are in
        // the figure.
        jobs.Submit(&Nothing, 0, nullptr, -1, nullptr, 0, true);
        jobs.UpdateMainThread(1000);
    }
}
BENCHMARK(BM_MainThreadJobRoundTrip);
