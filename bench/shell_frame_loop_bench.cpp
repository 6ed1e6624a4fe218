// 120 frames of the frame loop at game speed 60 should take about 2 seconds of wall time: the
// "seconds" counter of one iteration shows it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "runner/shell/game_clock.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"

static void BM_FrameLoop120FramesAtSpeed60(benchmark::State& state) {
    for (auto _ : state) {
        GameClock::SetFPS(60);
        Run_SetRunning(true);
        Run_Start();
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 120; ++frame) Run_Tick();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.counters["seconds"] = took.count();
        Run_SetRunning(false);
    }
}
BENCHMARK(BM_FrameLoop120FramesAtSpeed60)->Iterations(1)->Unit(benchmark::kMillisecond);
