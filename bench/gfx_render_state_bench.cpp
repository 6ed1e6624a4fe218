// Setting render states between draws must cost little more than stores: a frame's worth of
// redundant and undone changes, then the flush that hands the real changes on.
#include "runner/gfx/render_state.h"

#include <benchmark/benchmark.h>

static void BM_RenderStateChurn(benchmark::State& state) {
    RenderStateManager m;
    m.ApplyAll();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            m.SetRenderState(RS::zfunc, 7);
            m.SetRenderState(RS::zfunc, 4);
            m.SetBlendMode(i & 1);
            m.SetSamplerState(i & 7, SS::addressu, 0);
        }
        m.ApplyDirty();
        benchmark::DoNotOptimize(m.AnyDirty());
    }
}
BENCHMARK(BM_RenderStateChurn);
