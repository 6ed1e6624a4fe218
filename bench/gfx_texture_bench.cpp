// Texture drawing on the recording device: rotated sprite frames through texture-page entries (the
// path every sprite, glyph and tile takes), and the CPU mip chain of a 1024 x 1024 page.
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_table.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_DrawTpeFrames(benchmark::State& state) {
    GR_D3D_Display() = D3DDisplay{};
    Runner_SharedBlock()->windowWidth = 640;
    Runner_SharedBlock()->windowHeight = 480;
    Gpu_SetHardwareDisabled(true);
    GR_D3D_Init(nullptr, 640, 480, 0);
    const int page = GR_Texture_Create(256, 256, false, 6);
    TexturePageEntry tpe{16, 16, 32, 32, 2, 2, 32, 32, 36, 36, int16_t(page)};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            GR_Texture_DrawTPE(&tpe, 18, 18, float(i % 600), 40, 1.5f, 1.5f, 0.3f, 0xFFFFFF, 1);
        VertexBuilder_Flush();
        VertexBuilder_EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    GR_D3D_Finalise();
    Gpu_SetHardwareDisabled(false);
}
BENCHMARK(BM_DrawTpeFrames);

void BM_MipChainLevel(benchmark::State& state) {
    std::vector<uint8_t> src(1024 * 1024 * 4, 0x5A), dst(512 * 512 * 4);
    for (auto _ : state) {
        GR_D3D_HalveLevel(src.data(), 1024, 1024, dst.data());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(src.size()));
}
BENCHMARK(BM_MipChainLevel);

}  // namespace
