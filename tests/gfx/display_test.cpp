// The display on the null device (GL unavailable is simulated) and on GL under the offscreen driver.
#include "platform/gpu/gpu_null_device.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/batcher.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/core/base/console.h"
#include "tests/gfx/device_gl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace VH_UNITY_ID {

namespace {

// Console text gathered by Capture. The callback is a plain function, so the text lives at
// namespace scope; a test clears it just before the step whose messages it counts or compares.
std::string g_log;
void Capture(const char* text) { g_log += text; }

// Counts matches that may overlap, because the search goes on one character after each hit: "aa"
// is found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// Runs each test on a fresh display over the null device, so the device calls, bound objects and
// CPU-side contents can be read back without a GPU.
class Display : public ::testing::Test {
protected:
    // The display, timing and shared block are process-wide, so they are overwritten to keep one
    // test's changes out of the next. The callback and the hardware switch must be set before
    // GR_D3D_Init: the first lets its messages be captured, the second makes it end up on the null
    // device.
    void SetUp() override {
        GR_D3D_Display() = D3DDisplay{};
        Runner_FrameTiming() = FrameTimingSettings{};
        *Runner_SharedBlock() = SharedRunnerBlock{};
        Runner_SharedBlock()->windowWidth = 64;
        Runner_SharedBlock()->windowHeight = 48;
        g_log.clear();
        Console_SetOutputCallback(Capture);
        Gpu_SetHardwareDisabled(true);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
    }
    // Hardware is allowed again because the GL test below runs in the same process and needs a
    // real device.
    void TearDown() override {
        GR_D3D_Finalise();
        Gpu_SetHardwareDisabled(false);
        Console_SetOutputCallback(nullptr);
    }
    // The cast is unchecked and holds only because SetUp disabled hardware. Call it again after a
    // device loss rather than keeping the pointer, since recovery puts another device in the
    // display.
    GpuNullDevice* Null() { return static_cast<GpuNullDevice*>(GR_D3D_Display().device); }
};

}  // namespace

TEST_F(Display, InitCreatesWhiteTextureAndFrameTarget) {
    EXPECT_NE(g_log.find("No graphics device: drawing nothing (Null device)\n"), std::string::npos);
    ASSERT_NE(GR_D3D_Display().whiteTexture, nullptr);
    ASSERT_NE(GR_D3D_Display().whiteTexture->cpu, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(GR_D3D_Display().whiteTexture->cpu, GR_D3D_Display().whiteTexture->cpu + 4),
              std::vector<uint8_t>(4, 0xFF));
    EXPECT_EQ(GR_D3D_Display().whiteTexture->d3d, nullptr) << "device objects wait for the first use";
    // Setting the texture on a stage is its first use: d3d goes from null to a device texture
    // filled from the four CPU bytes.
    GR_D3D_SetTexture(0, GR_D3D_Display().whiteTexture);
    ASSERT_NE(GR_D3D_Display().whiteTexture->d3d, nullptr);
    EXPECT_EQ(GR_D3D_Display().whiteTexture->d3d->texture->cpu, std::vector<uint8_t>(4, 0xFF));
    GRTexture* frame = GR_D3D_FrameTarget();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->d3d->rtv, nullptr);
    EXPECT_EQ(frame->width, 64);
    EXPECT_EQ(frame->height, 48);
    EXPECT_TRUE(GR_D3D_Display().deviceReady);
    EXPECT_EQ(GR_RenderStates().AnyDirty(), 0u);
    EXPECT_EQ(GR_D3D_StateShadow().block.blendenable, 1);
}

// Counts from the start of the device's record, which is why it makes no calls of its own first.
TEST_F(Display, StartUpClearsTheWholeBackBufferWithoutDrawing) {
    EXPECT_EQ(Null()->CountCalls("Draw"), 0);
    EXPECT_GE(Null()->CountCalls("ClearRenderTargetView"), 1);
    EXPECT_EQ(std::vector<float>(GR_D3D_Display().viewport, GR_D3D_Display().viewport + 4),
              (std::vector<float>{0, 0, 64, 48}));
}

TEST_F(Display, FramesBeginOnTheFrameTargetAndPresent) {
    ASSERT_TRUE(GR_D3D_BeginFrame());
    EXPECT_TRUE(GR_D3D_Display().frameOpen);
    EXPECT_EQ(Null()->targets[0], GR_D3D_FrameTarget()->d3d->rtv);
    ASSERT_TRUE(GR_D3D_EndFrame(true));
    EXPECT_FALSE(GR_D3D_Display().frameOpen);
    // The number in the recorded call follows the vsync setting: 0 while it is off, 1 after
    // GR_D3D_SetVSync(true). The later count of plain "Present" takes in both forms.
    EXPECT_EQ(Null()->CountCalls("Present 0"), 1);
    GR_D3D_SetVSync(true);
    GR_D3D_BeginFrame();
    GR_D3D_EndFrame(true);
    EXPECT_EQ(Null()->CountCalls("Present 1"), 1);
    // No frame is open here. The count stays at 2, so the call recorded no third present.
    GR_D3D_EndFrame(false);
    EXPECT_EQ(Null()->CountCalls("Present"), 2) << "a frame without present only paces";
}

// The null device cannot pace by vertical blank, so the first failure sets pacer.fallback and the
// remaining frames go by sleeping. Three frames therefore give three presents but a single
// message.
TEST_F(Display, VsyncPacerFallsBackOnce) {
    Runner_FrameTiming().timingMethod = 1;
    for (int i = 0; i < 3; ++i) {
        GR_D3D_BeginFrame();
        GR_D3D_EndFrame(true);
    }
    EXPECT_EQ(Count(g_log, "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n"), 1);
    EXPECT_TRUE(GR_D3D_Display().pacer.fallback);
    EXPECT_EQ(Null()->CountCalls("Present"), 3);
}

TEST_F(Display, ReporterFormatsFailures) {
    g_log.clear();
    // A success must write nothing: the exact comparison below would fail on any extra text.
    GR_D3D_CheckResult(GPU_OK, "Fine", "x.cpp", 1);
    // The reported path is cut at its last slash, which stays: "/src/runner/gfx/thing.cpp" becomes
    // "/thing.cpp".
    GR_D3D_CheckResult(GPU_E_FAIL, "GR_D3D_Device->CreateBuffer", "/src/runner/gfx/thing.cpp", 42);
    EXPECT_EQ(g_log,
              "Message box: Win32 function failed: HRESULT: 0x80004005\n\n"
              "Call: GR_D3D_Device->CreateBuffer at line 42 in file /thing.cpp\n");
}

TEST_F(Display, InjectedDeviceLossReportsOnceAndRecoversWithStates) {
    // One state is set and pushed before the loss, so that both the current value and the saved
    // stack have something to lose.
    GR_RenderStates().SetRenderState(RS::zfunc, 7);
    GR_RenderStates().PushState();
    GpuDevice* before = GR_D3D_Display().device;
    GR_D3D_Display().device->InjectDeviceLoss(GPU_E_DEVICE_RESET);
    g_log.clear();
    // Two failures in a row stand for several calls failing on the same lost device. The first
    // sets deviceLost and the second stays quiet. The reason printed is the injected one, asked
    // from the device, and not the code passed in here.
    GR_D3D_CheckResult(GPU_E_DEVICE_REMOVED, "GR_D3D_Context->Map", "a/b.cpp", 7);
    GR_D3D_CheckResult(GPU_E_DEVICE_REMOVED, "GR_D3D_Context->Map", "a/b.cpp", 8);
    EXPECT_EQ(Count(g_log, "\nDevice lost - reason: 0x887a0007\n"), 1) << g_log;
    EXPECT_TRUE(GR_D3D_Display().deviceLost);

    GR_D3D_BeginFrame();
    GR_D3D_EndFrame(true);  // the present fails and the device is rebuilt
    EXPECT_NE(GR_D3D_Display().device, nullptr);
    EXPECT_FALSE(GR_D3D_Display().deviceLost);
    EXPECT_TRUE(GR_D3D_Display().deviceReady);
    EXPECT_FALSE(Null()->Removed());
    EXPECT_NE(GR_D3D_FrameTarget()->d3d->rtv, nullptr);
    // All fifteen low bits are set: the new device holds none of the old state objects or
    // constants, so every group has to be built and bound again.
    EXPECT_EQ(GR_D3D_StateShadow().dirty, 0x7FFFu);
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::zfunc), 7u);
    EXPECT_EQ(GR_RenderStates().StackDepth(), 1);
    // The texture is looked up by its id, then set on a stage, since its device half is made only
    // on use.
    GRTexture* white = GR_Texture_GetResident(GR_D3D_Display().whiteTextureId);
    GR_D3D_SetTexture(0, white);
    ASSERT_NE(white->d3d, nullptr) << "made again from the CPU copy on the new device";
    EXPECT_NE(white->d3d->texture, nullptr);
    (void)before;
    // Shows that the kept value reaches the new device: zfunc 7 arrives as GreaterEqual.
    GR_D3D_StateShadow().Apply(true);
    EXPECT_EQ(Null()->depthStencil->desc.depthFunc, GpuComparison::GreaterEqual);
    // Balances the push made before the loss, leaving the stack empty.
    GR_RenderStates().PopState(false);
}

TEST_F(Display, ShadowBuildsOnlyDirtyGroupsAndConstants) {
    GpuNullDevice* dev = Null();
    // Settles whatever start-up left dirty. With the record cleared next, the counts below cover
    // only what this test changes.
    GR_D3D_StateShadow().Apply(true);
    dev->calls.clear();
    // A user shader: constant buffers wait for the built-in shaders.
    GR_RenderStates().SetRenderState(RS::fogstart, RenderState_FloatBits(2.0f));
    // Start and end are both 2, so a scale taken over their difference would divide by zero; the
    // shadow must write 1 instead.
    GR_RenderStates().SetRenderState(RS::fogend, RenderState_FloatBits(2.0f));
    VertexBuilder_Flush();
    GR_D3D_StateShadow().Apply(false);
    EXPECT_EQ(dev->CountCalls("UpdateSubresource"), 0);
    // Applying for a user shader leaves the fog bit set. Were it cleared, the next built-in shader
    // would draw with old fog constants.
    EXPECT_EQ(GR_D3D_StateShadow().dirty, uint32_t(SHADOW_FOGCB));
    GR_D3D_StateShadow().Apply(true);
    ASSERT_EQ(dev->CountCalls("UpdateSubresource"), 1);
    // The null device keeps buffer contents as bytes in cpu, read here as the floats a shader
    // would see.
    const float* fog = reinterpret_cast<const float*>(GR_D3D_StateShadow().fogBuffer->cpu.data());
    EXPECT_EQ(fog[2], 2.0f);
    EXPECT_EQ(fog[3], 1.0f) << "equal fog start and end give a scale of 1";
    // New constants go into the existing buffer, so no object of any kind has been created so far.
    EXPECT_EQ(dev->CountCalls("Create"), 0);

    // Samplers build only while their stage has a texture.
    GR_RenderStates().SetSamplerState(1, SS::mipfilter, 2);
    GR_RenderStates().SetSamplerState(1, SS::magfilter, 0);
    VertexBuilder_Flush();
    GR_D3D_StateShadow().Apply(true);
    EXPECT_EQ(dev->CountCalls("CreateSamplerState"), 0);
    // The sampler change made above was held back, not lost: giving stage 1 a texture is enough
    // for the next Apply to build it.
    GR_D3D_SetTexture(1, GR_D3D_Display().whiteTexture);
    GR_D3D_StateShadow().Apply(true);
    ASSERT_EQ(dev->CountCalls("CreateSamplerState"), 1);
    ASSERT_NE(dev->samplers[1], nullptr);
    EXPECT_TRUE(dev->samplers[1]->desc.anisotropic);
    EXPECT_EQ(dev->samplers[1]->desc.maxLod, 16.0f);

    // Written straight into the display, past any setter, so the stage must be marked dirty by
    // hand for the sampler to be built again. The next SetUp resets the level.
    GR_D3D_Display().featureLevel = GpuFeatureLevel::L9_3;
    GR_D3D_MarkSamplerDirty(1);
    GR_D3D_StateShadow().Apply(true);
    EXPECT_EQ(dev->samplers[1]->desc.maxLod, FLT_MAX);

    // Blend codes: colour factors stand for alpha factors on the alpha side.
    GR_RenderStates().SetRenderState(RS::srcblendalpha, 3);
    GR_RenderStates().SetRenderState(RS::blendop, 1);
    VertexBuilder_Flush();
    GR_D3D_StateShadow().Apply(true);
    ASSERT_NE(dev->blend, nullptr);
    EXPECT_EQ(dev->blend->desc.target[0].srcAlpha, GpuBlend::SrcAlpha);
    EXPECT_EQ(dev->blend->desc.target[0].op, GpuBlendOp::RevSubtract);
    // Counted since the record was cleared near the top: none of the fog, sampler or blend changes
    // may rebuild the rasterizer state.
    EXPECT_EQ(dev->CountCalls("CreateRasterizerState"), 0);
    GR_D3D_SetTexture(1, nullptr);
}

// A viewport set again with the rectangle the device holds is skipped; one set on the device behind
// the runner's record (the back buffer bound again on a resize, a scissor of its own) must not be.
TEST_F(Display, ViewportSetAgainReachesTheDeviceAfterItsRectanglesChanged) {
    // Both helpers read the device when called, so each check sees the rectangles as the last step
    // left them.
    auto viewport = [&] {
        const GpuViewport& v = Null()->viewport;
        return std::vector<float>{v.x, v.y, v.width, v.height};
    };
    auto scissor = [&] {
        const GpuRect& r = Null()->scissor;
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    GR_D3D_BeginFrame();
    GR_D3D_SetViewport(2, 3, 20, 10);
    const int sets = Null()->CountCalls("SetViewport");
    GR_D3D_SetViewport(2, 3, 20, 10);
    EXPECT_EQ(Null()->CountCalls("SetViewport"), sets) << "the device holds it already";
    EXPECT_EQ(viewport(), (std::vector<float>{2, 3, 20, 10}));

    // This changes only the scissor. The viewport is still the same, yet setting it again must get
    // through, or drawing would stay clipped to the small rectangle.
    GR_D3D_SetScissor(4, 4, 2, 2);
    GR_D3D_SetViewport(2, 3, 20, 10);
    // The scissor is held as edges, not sizes: 2 + 20 = 22 and 3 + 10 = 13.
    EXPECT_EQ(scissor(), (std::vector<int>{2, 3, 22, 13})) << "a viewport set resets the scissor";

    GR_D3D_CreateSwapChain(nullptr, 64, 48, 0);  // the resize path binds the back buffer with a full viewport
    EXPECT_EQ(viewport(), (std::vector<float>{0, 0, 64, 48}));
    GR_D3D_SetViewport(2, 3, 20, 10);
    EXPECT_EQ(viewport(), (std::vector<float>{2, 3, 20, 10}));
    EXPECT_EQ(scissor(), (std::vector<int>{2, 3, 22, 13}));
    GR_D3D_EndFrame(true);
}

// Draws batched under a viewport stay batched while the same viewport is set again; a different
// one draws them first, under the viewport they were made for.
TEST_F(Display, ABatchOutlivesTheSameViewportAndIsDrawnBeforeAnother) {
    GR_D3D_BeginFrame();
    GR_D3D_SetViewport(2, 3, 20, 10);
    ASSERT_NE(VertexBuilder_AllocVerts(4, nullptr, 24, 6), nullptr);
    const int open = VertexBuilder_OpenCount();
    // Without an open batch the next comparison would pass as 0 equals 0.
    ASSERT_GT(open, 0);
    GR_D3D_SetViewport(2, 3, 20, 10);
    EXPECT_EQ(VertexBuilder_OpenCount(), open) << "nothing changed for the batch";
    GR_D3D_SetScissor(4, 4, 2, 2);
    Null()->calls.clear();
    GR_D3D_SetViewport(2, 3, 20, 10);
    EXPECT_EQ(VertexBuilder_OpenCount(), 0) << "the scissor goes back to the viewport's rectangle";
    // The batch before was drawn by the scissor reset, so a new one is needed for the second half.
    ASSERT_NE(VertexBuilder_AllocVerts(4, nullptr, 24, 6), nullptr);
    Null()->calls.clear();
    GR_D3D_SetViewport(0, 0, 30, 30);
    const std::vector<std::string>& calls = Null()->calls;
    // The size of the list means "not found"; the loop then keeps the index of the first call
    // whose text begins with each name.
    size_t draw = calls.size(), set = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (draw == calls.size() && calls[i].rfind("Draw", 0) == 0) draw = i;
        if (set == calls.size() && calls[i].rfind("SetViewport", 0) == 0) set = i;
    }
    ASSERT_LT(draw, calls.size()) << "the batch was drawn";
    EXPECT_LT(draw, set) << "before the viewport changed";
    GR_D3D_EndFrame(true);
}

TEST_F(Display, ClearOfWholeTargetUsesDeviceClear) {
    GR_D3D_BeginFrame();
    // The clear takes the device's whole-target path here because the viewport covers all 64 by 48
    // pixels.
    GR_D3D_SetViewport(0, 0, 64, 48);
    GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, 1);
    const auto& px = GR_D3D_FrameTarget()->d3d->texture->cpu;
    // The lowest byte of the colour is red, so 0xFF0000FF lies in memory as FF 00 00 FF.
    EXPECT_EQ(px[0], 0xFF);
    EXPECT_EQ(px[1], 0x00);
    EXPECT_EQ(px[3], 0xFF);
    // every pixel, up to the last one, not only the first
    ASSERT_EQ(px.size(), size_t(64 * 48 * 4));
    for (size_t i = 0; i < px.size(); i += 4)
        ASSERT_TRUE(px[i] == 0xFF && px[i + 1] == 0 && px[i + 2] == 0 && px[i + 3] == 0xFF) << "pixel " << i / 4;
    GR_D3D_EndFrame(true);
}

// A game running on the drawing-free device (no GPU) records calls for ever: the record keeps the
// latest ones, up to a bound, whatever the frames run.
TEST_F(Display, NullDeviceKeepsOnlyItsLatestCalls) {
    // Set before the sample frame, so that each present is recorded as "Present 1", the text
    // searched for at the end.
    GR_D3D_SetVSync(true);
    const size_t before = Null()->calls.size();
    ASSERT_TRUE(GR_D3D_BeginFrame());
    ASSERT_TRUE(GR_D3D_EndFrame(true));
    const size_t perFrame = Null()->calls.size() - before;
    ASSERT_GT(perFrame, 0u);
    // Enough frames to record about twice the bound. With a bound of 1000 and 10 calls a frame,
    // this gives 200 frames and 2000 calls.
    const size_t frames = 2 * GpuNullDevice::kCallsKept / perFrame;
    size_t most = 0;
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_TRUE(GR_D3D_BeginFrame());
        ASSERT_TRUE(GR_D3D_EndFrame(true));
        // Checked after every frame, since the record shrinks when old calls are dropped and its
        // final size alone could hide an overrun.
        most = std::max(most, Null()->calls.size());
    }
    EXPECT_LE(most, GpuNullDevice::kCallsKept);
    EXPECT_EQ(Null()->calls.back(), "Present 1") << "the latest call is kept";
    const size_t kept = static_cast<size_t>(Null()->CountCalls("Present 1"));
    // With the same example numbers, more than 1000 / 2 / 10 - 1 = 49 presents must remain, while
    // fewer than 200 shows that old ones were dropped.
    EXPECT_GT(kept, GpuNullDevice::kCallsKept / 2 / perFrame - 1) << "at least the latest half";
    EXPECT_LT(kept, frames);
}

// Without kept contents a texture made from pixels holds none until touched; then it reads as a
// zeroed texture with what was written since, whichever call touches it first.
TEST_F(Display, NullDeviceWithoutKeptContentsMakesThemWhenTouched) {
    GpuNullDevice* dev = Null();
    // Must be off before the textures are made, as it decides whether creation stores their
    // pixels.
    dev->keepContents = false;
    GpuTextureDesc d;
    d.width = 4;
    d.height = 3;
    const std::vector<uint8_t> pixels(4 * 3 * 4, 0xAB);
    GpuTexture *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(dev->CreateTexture2D(d, pixels.data(), 16, &a), GPU_OK);
    ASSERT_EQ(dev->CreateTexture2D(d, pixels.data(), 16, &b), GPU_OK);
    ASSERT_EQ(dev->CreateTexture2D(d, nullptr, 0, &c), GPU_OK);
    EXPECT_TRUE(a->cpu.empty());
    const uint8_t texel[4] = {1, 2, 3, 4};
    // Right and bottom lie outside the box, so it covers the single texel in column 1, row 1. With
    // rows of 16 bytes that is offset 1 * 16 + 1 * 4 = 20, up to 23.
    const GpuRect box{1, 1, 2, 2};
    dev->UpdateTextureRegion(a, 0, &box, texel, 4);
    GpuMapped m;
    ASSERT_EQ(dev->Map(a, GpuMap::Read, &m), GPU_OK);
    ASSERT_EQ(a->cpu.size(), pixels.size());
    EXPECT_EQ(m.rowPitch, 16u);
    const auto* px = static_cast<const uint8_t*>(m.data);
    // The 0xAB bytes given at creation must not come back: all but the four written bytes read as
    // zero.
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(px[i], i >= 20 && i < 24 ? texel[i - 20] : 0) << i;
    dev->Unmap(a);
    // A copy from a texture never touched, and a whole copy into one.
    const GpuRect all{0, 0, 4, 3};
    // Here b is touched for the first time, as a source. Its zeros also overwrite the texel
    // written into a.
    dev->CopyTextureRegion(a, 0, 0, b, all);
    EXPECT_EQ(a->cpu, std::vector<uint8_t>(pixels.size(), 0));
    // Puts a nonzero texel back, so that the whole copy into c is not just zeros over zeros.
    dev->UpdateTextureRegion(a, 0, &box, texel, 4);
    dev->CopyResource(c, a);
    EXPECT_EQ(c->cpu, a->cpu);
    for (GpuTexture* t : {a, b, c}) t->Release();
}

// Stands outside the fixture, whose SetUp would force the null device, and so does its own
// resetting and cleaning up.
TEST(DisplayGl, InitOnGlUsesHardwareDeviceAndPresents) {
    GR_D3D_Display() = D3DDisplay{};
    *Runner_SharedBlock() = SharedRunnerBlock{};
    Runner_SharedBlock()->windowWidth = 32;
    Runner_SharedBlock()->windowHeight = 32;
    std::string why;
    SDL_Window* w = vhgfx::OpenGlWindow(32, 32, &why);
    ASSERT_NE(w, nullptr) << why;
    g_log.clear();
    Console_SetOutputCallback(Capture);
    ASSERT_TRUE(GR_D3D_Init(w, 32, 32, 0x4000));
    EXPECT_NE(g_log.find(std::string("OpenGL 3.3 core, ") + GR_D3D_Display().adapter.description + "\n"),
              std::string::npos);
    EXPECT_EQ(g_log.find("DirectX"), std::string::npos);
    EXPECT_TRUE(GR_D3D_Display().adapter.software);
    ASSERT_NE(GR_D3D_FrameTarget(), nullptr);
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, 1);
    GR_D3D_EndFrame(true);
    EXPECT_EQ(GR_D3D_Display().presentCount, 1);
    EXPECT_EQ(Count(g_log, "Message box"), 0) << g_log;
    // The display is shut down before the window it presents to is destroyed.
    GR_D3D_Finalise();
    Console_SetOutputCallback(nullptr);
    SDL_DestroyWindow(w);
}
}  // namespace VH_UNITY_ID
