#pragma once
// Fixtures for the batcher, matrices, lights and vertex formats: the display on the recording
// (null) device, and on the GL device under the offscreen driver with read-back of its targets.
#include "platform/gpu/gpu_null_device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GpuTexture;

namespace vhgfx {

// Console lines printed while the fixture runs (main and debug consoles).
extern std::string g_printed;

// The display initialised on the null device over a 64 x 48 window.
class NullDisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    GpuNullDevice* Null();
    std::string LastError();
};

// The display on the GL device over a hidden window of the given size.
class GlDisplayTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 32, kHeight = 32;
    void SetUp() override;
    void TearDown() override;
    // Whole-texture read-back through a staging copy: one word per pixel, top row first.
    std::vector<uint32_t> Read(GpuTexture* texture);
    std::vector<uint32_t> ReadFrame();
    SDL_Window* window_ = nullptr;
};

// Runs a display set-up whose window is made as the shell makes it on a desktop: its back buffer
// takes frames redrawn whole and does not keep them over a present (VH_GL_WINDOW_DIRECT=redrawn).
void WithRedrawnWindow(const std::function<void()>& setUp);

// A 24-byte vertex {u, v, colour, x, y, z}.
struct TexturedVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};
// A textured axis-aligned quad as a triangle list of 6 vertices through the batcher.
void BatchQuad(int textureId, float x0, float y0, float x1, float y1, uint32_t colour);

}  // namespace vhgfx
