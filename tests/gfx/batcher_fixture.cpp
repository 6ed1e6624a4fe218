/*
 * Puts the display into a known state before a test and takes it down afterwards, on either the
 * recording null device or the GL device. Both set-ups first reset the shared runner globals
 * through one helper, which also routes console output into a shared string, and only then
 * initialise the display. The remaining helpers read GPU textures back into memory, append quads
 * to the open batch, and run a set-up with a different window mode.
 */
#include "tests/gfx/batcher_fixture.h"

#include <cstdlib>

#include "runner/gfx/surface_hooks.h"
#include "runner/core/draw_state.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/light.h"
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/render_state.h"
#include "runner/core/base/console.h"
#include "tests/gfx/device_gl_fixture.h"
#include "runner/core/core_state.h"

#include <cstring>

namespace vhgfx {

std::string g_printed;

namespace {
void Capture(const char* text) { g_printed += text; }

void Common(int width, int height) {
    GR_D3D_Display() = D3DDisplay{};
    Runner_FrameTiming() = FrameTimingSettings{};
    *Runner_SharedBlock() = SharedRunnerBlock{};
    Runner_SharedBlock()->windowWidth = width;
    Runner_SharedBlock()->windowHeight = height;
    g_printed.clear();
    Console_SetOutputCallback(Capture);
    Lights_Reset();
    MatrixStack_Clear();
    Core_State().draw = DrawState{};  // one test's drawing depth or alpha must not hide the next one's quads
    // The display's own reset keeps some applied states (a fresh process starts them at 0), so a
    // blend state an earlier test set would reach this one's draws.
    GR_RenderStates() = RenderStateManager{};
}
}  // namespace

void NullDisplayTest::SetUp() {
    Common(64, 48);
    // Must come before the init: Null() casts the display's device without a check, so the null
    // device has to be the one chosen.
    Gpu_SetHardwareDisabled(true);
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
    // Drops what initialisation recorded, so call counts in a test start from zero.
    Null()->calls.clear();
    g_printed.clear();
}

void NullDisplayTest::TearDown() {
    GR_D3D_Finalise();
    Gpu_SetHardwareDisabled(false);
    Console_SetOutputCallback(nullptr);
}

GpuNullDevice* NullDisplayTest::Null() { return static_cast<GpuNullDevice*>(GR_D3D_Display().device); }

std::string NullDisplayTest::LastError() { return Error_LastText(); }

void GlDisplayTest::SetUp() {
    Common(kWidth, kHeight);
    std::string why;
    window_ = OpenGlWindow(kWidth, kHeight, &why);
    ASSERT_NE(window_, nullptr) << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kWidth, kHeight, 0x4000));
    ASSERT_EQ(GR_D3D_Display().driver, GpuDriver::Hardware);
}

void GlDisplayTest::TearDown() {
    // The display goes before the window it was initialised on. This also runs after a failed
    // SetUp, when window_ may still be null.
    GR_D3D_Finalise();
    Console_SetOutputCallback(nullptr);
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    EXPECT_EQ(g_printed.find("Message box"), std::string::npos) << g_printed;
}

std::vector<uint32_t> GlDisplayTest::Read(GpuTexture* texture) {
    GpuDevice* device = GR_D3D_Display().device;
    GpuTextureDesc d = texture->desc;
    d.usage = GpuUsage::Staging;
    d.bind = 0;
    d.mipLevels = 1;
    d.cpuAccess = GPU_CPU_READ;
    GpuTexture* staging = nullptr;
    EXPECT_EQ(device->CreateTexture2D(d, nullptr, 0, &staging), GPU_OK);
    // Zero-filled, and returned like that if the staging texture or the map fails.
    std::vector<uint32_t> out(size_t(d.width) * d.height);
    if (!staging) return out;
    device->CopyResource(staging, texture);
    GpuMapped m;
    if (device->Map(staging, GpuMap::Read, &m) == GPU_OK) {
        // Rows are copied singly because rowPitch may exceed the width * 4 bytes of pixels, 128
        // for a 32-pixel row.
        for (int y = 0; y < d.height; ++y)
            std::memcpy(&out[size_t(y) * d.width], static_cast<uint8_t*>(m.data) + size_t(m.rowPitch) * y,
                        size_t(d.width) * 4);
        device->Unmap(staging);
    }
    staging->Release();
    return out;
}

std::vector<uint32_t> GlDisplayTest::ReadFrame() { return Read(GR_D3D_FrameTarget()->d3d->texture); }

void BatchQuad(int textureId, float x0, float y0, float x1, float y1, uint32_t colour) {
    GRTexture* t = GR_Texture_GetResident(textureId);
    // Corners run tl, tr, bl, tr, br, bl, which is not the order folded into indexed corners, so
    // each quad stays six vertices.
    const TexturedVertex q[6] = {{0, 0, colour, x0, y0, 0}, {1, 0, colour, x1, y0, 0}, {0, 1, colour, x0, y1, 0},
                                 {1, 0, colour, x1, y0, 0}, {1, 1, colour, x1, y1, 0}, {0, 1, colour, x0, y1, 0}};
    // Six 24-byte vertices, 144 bytes, are copied at once; the batch stays open until something
    // flushes it.
    std::memcpy(VertexBuilder_AllocVerts(4, t, 24, 6), q, sizeof q);
}

void WithRedrawnWindow(const std::function<void()>& setUp) {
    setenv("VH_GL_WINDOW_DIRECT", "redrawn", 1);
    // Asked of a started video system, or the request is lost when a test runs alone.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) Gpu_PrepareWindowFramebuffer();
    // A failed ASSERT inside setUp returns only from setUp, so the mode is still undone below.
    setUp();
    Gpu_EndWindowFramebuffer();
    unsetenv("VH_GL_WINDOW_DIRECT");
}

}  // namespace vhgfx
