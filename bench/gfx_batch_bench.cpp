// The batcher's append path on the recording device. The sprite yardstick on GL is the standalone
// program bench/spritemark.
#include "bench/quad_vertex.h"
#include "platform/gpu/gpu_device.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"

#include <benchmark/benchmark.h>

namespace {

using benchquad::Vertex;
using benchquad::WriteQuad;

void BM_BatcherAppendQuads(benchmark::State& state) {
    // Display state is reset to its defaults first, so nothing set by an earlier benchmark carries
    // into this one.
    GR_D3D_Display() = D3DDisplay{};
    Runner_SharedBlock()->windowWidth = 640;
    Runner_SharedBlock()->windowHeight = 480;
    // Hardware must be off before the display is initialised, since that is when the recording
    // device is chosen; it is turned back on only after the display is finalised.
    Gpu_SetHardwareDisabled(true);
    GR_D3D_Init(nullptr, 640, 480, 0);
    GRTexture* t = GR_D3D_Display().whiteTexture;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            WriteQuad(static_cast<Vertex*>(VertexBuilder_AllocVerts(4, t, 24, 6)), float(i % 600), 10, 32);
        // Flushing and ending the frame each turn keeps the 1000 quads from piling up across
        // turns, and puts that work in the timing.
        VertexBuilder_Flush();
        VertexBuilder_EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    GR_D3D_Finalise();
    Gpu_SetHardwareDisabled(false);
}
BENCHMARK(BM_BatcherAppendQuads);

}  // namespace
