// Spritemark, the sprite yardstick: a 1280x720 window, vsync off, one 32x32 RGBA texture with soft
// alpha edges, N quads at random positions bouncing inside the window with fixed per-frame steps,
// each drawn as its own textured quad through the batcher; 60 warm-up frames, then 300 timed frames
// (event pump, update, clear, draws, present). Prints
// "N=<n> frames=300 mean_ms=<x> median_ms=<y> p95_ms=<z>". Usage: spritemark N
#include "bench/quad_vertex.h"
#include "platform/gpu/gpu_device.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/shell/window.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using benchquad::Vertex;
using benchquad::WriteQuad;

// 32x32 white disc whose alpha falls off over the outer few pixels.
std::vector<uint32_t> SoftDisc() {
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16);
            const float a = std::clamp((16.0f - d) / 4.0f, 0.0f, 1.0f);
            px[size_t(y) * 32 + x] = (uint32_t(a * 255.0f + 0.5f) << 24) | 0xFFFFFF;
        }
    }
    return px;
}

int Spritemark(int n) {
    constexpr int kW = 1280, kH = 720, kSize = 32, kWarmUp = 60, kFrames = 300;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "spritemark: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("spritemark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "spritemark: %s\n", SDL_GetError());
        return 1;
    }
    g_Display = D3DDisplay{};
    *Runner_SharedBlock() = SharedRunnerBlock{};
    Runner_SharedBlock()->windowWidth = kW;
    Runner_SharedBlock()->windowHeight = kH;
    Runner_FrameTiming() = FrameTimingSettings{};
    GR_D3D_Init(window, kW, kH, 0x4000);  // vsync off
    const std::vector<uint32_t> disc = SoftDisc();
    GRTexture* texture = GR_Texture_GetResident(GR_Texture_CreateFromPixels(32, 32, disc.data(), 32 * 32 * 4, 6));

    struct Sprite {
        float x, y, dx, dy;
    };
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> px(0, kW - kSize), py(0, kH - kSize), step(-4, 4);
    std::vector<Sprite> sprites(static_cast<size_t>(n));
    for (Sprite& s : sprites) s = {px(rng), py(rng), step(rng), step(rng)};

    std::vector<double> times;
    {
        for (int frame = 0; frame < kWarmUp + kFrames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            Window_ProcessMessages();
            for (Sprite& s : sprites) {
                s.x += s.dx;
                s.y += s.dy;
                if (s.x < 0 || s.x > kW - kSize) s.dx = -s.dx, s.x = std::clamp(s.x, 0.0f, float(kW - kSize));
                if (s.y < 0 || s.y > kH - kSize) s.dy = -s.dy, s.y = std::clamp(s.y, 0.0f, float(kH - kSize));
            }
            GR_D3D_BeginFrame();
            GR_D3D_Clear(0xFF402020u, 1.0f, 0, 7);
            for (const Sprite& s : sprites)
                WriteQuad(static_cast<Vertex*>(VertexBuilder_AllocVerts(4, texture, 24, 6)), s.x, s.y, kSize);
            GR_D3D_EndFrame(true);
            const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
            if (frame >= kWarmUp) times.push_back(ms.count());
        }
    }
    GR_D3D_Finalise();
    SDL_DestroyWindow(window);

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double t : times) mean += t;
    mean /= double(times.size());
    const double median = (sorted[kFrames / 2 - 1] + sorted[kFrames / 2]) / 2;
    const double p95 = sorted[size_t(std::ceil(0.95 * kFrames)) - 1];
    std::printf("N=%d frames=%d mean_ms=%.3f median_ms=%.3f p95_ms=%.3f\n", n, kFrames, mean, median, p95);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 0;
    if (n <= 0) {
        std::fprintf(stderr, "usage: spritemark N   (N sprites, N >= 1)\n");
        return 2;
    }
    MemoryManager::Init();
    return Spritemark(n);
}
