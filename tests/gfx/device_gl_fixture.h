#pragma once
// A hidden SDL window with the GL device on it (offscreen driver in tests), plus small helpers to
// draw coloured triangles into a target and read it back.
#include "platform/gpu/gpu_device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vhgfx {

struct ColouredVertex {
    float x, y, z;
    uint32_t colour;  // red in the low byte
};

// Opens a window for the GL back end; false (with the reason in `why`) when GL is unavailable.
SDL_Window* OpenGlWindow(int width, int height, std::string* why);

// A dynamic, CPU-written vertex buffer of that many bytes (the kind the stream holds).
GpuBuffer* DynamicVertices(GpuDevice* device, uint32_t bytes);

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A render-target texture of the given size with its render-target view.
    GpuTexture* MakeTarget(int w, int h, GpuFormat format, GpuView** rtv);
    // Whole-texture read-back through a staging copy: one word per pixel, top row first.
    std::vector<uint32_t> Read(GpuTexture* texture);
    // Draws a triangle list with the coloured shader pair into whatever target is bound.
    void DrawColoured(const std::vector<ColouredVertex>& vertices);
    void SetViewport(float x, float y, float w, float h);

    SDL_Window* window_ = nullptr;
    GpuDevice* device_ = nullptr;
    GpuShader* vs_ = nullptr;
    GpuShader* ps_ = nullptr;
    GpuInputLayout* layout_ = nullptr;
    GpuRasterizerState* noCull_ = nullptr;
    std::vector<GpuObject*> keep_;
};

extern const char kColourVS[];
extern const char kColourPS[];

}  // namespace vhgfx
