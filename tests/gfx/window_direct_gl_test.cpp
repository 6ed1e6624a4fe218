// Frames drawn straight into the window's back buffer under the offscreen driver, and the device's
// copies out of the back buffer they rely on. The frame render target stays the read path's answer
// wherever the back buffer cannot hold a frame.
#include "platform/gpu/gpu_device.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/gfx/device_gl_fixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace VH_UNITY_ID {

using namespace vhgfx;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kHalfBlue = 0x80FF0000u;

// The display on a window whose framebuffer has what the engine's targets have (alpha, depth,
// stencil), as the runner makes it under the offscreen driver.
class WindowDirect : public GlDisplayTest {
protected:
    void SetUp() override {
        // As the shell asks for the window under the offscreen driver: alpha, depth 24, stencil 8
        // (asked of a started video system, or the request is lost when this test runs alone).
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Gpu_PrepareWindowFramebuffer();
        GlDisplayTest::SetUp();
        Gpu_EndWindowFramebuffer();
        ASSERT_FALSE(HasFatalFailure());
        if (!GR_D3D_Display().device->BackBufferHoldsFrames())
            GTEST_SKIP() << "the back buffer cannot hold frames here";
    }
    int Texture(uint32_t texel) { return GR_Texture_CreateFromPixels(1, 1, &texel, 4, 6); }
    uint32_t Pixel(int x, int y) {
        uint32_t v = 0;
        EXPECT_TRUE(GR_D3D_GetPixel(x, y, &v));
        return v;
    }
};

// Red top half, green bottom half with a half-transparent blue square drawn without blending, so
// the frame's alpha must survive where it is stored.
constexpr int kSide = 32;  // the display fixture's window
void DrawFrameContent(int red, int green, int blue) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
    BatchQuad(red, 0, 0, kSide, kSide / 2, 0xFFFFFFFFu);
    BatchQuad(green, 0, kSide / 2, kSide, kSide, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    GR_D3D_SetRenderState(RS::blendenable, 0);
    BatchQuad(blue, 0, 0, 4, 4, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    GR_D3D_SetRenderState(RS::blendenable, 1);
}

}  // namespace

TEST_F(WindowDirect, FrameGoesToTheBackBufferAndReadsBackTheSameBeforeAndAfterThePresent) {
    const int red = Texture(kRed), green = Texture(kGreen), blue = Texture(kHalfBlue);
    GR_D3D_BeginFrame();
    EXPECT_TRUE(GR_D3D_Display().directFrame);
    DrawFrameContent(red, green, blue);
    EXPECT_EQ(Pixel(1, 1), kHalfBlue) << "read during the frame, alpha kept";
    EXPECT_EQ(Pixel(5, 1), kRed);
    EXPECT_EQ(Pixel(5, kHeight - 2), kGreen);
    GR_D3D_EndFrame(true);
    EXPECT_EQ(GR_D3D_FrameTarget()->d3d, nullptr) << "the frame target is neither drawn into nor copied from";
    const auto back = Read(GR_D3D_Display().backBuffer);
    EXPECT_EQ(back[size_t(1) * kWidth + 5], 0xFFFF0000u) << "red, in blue-green-red-alpha byte order";
    EXPECT_EQ(back[size_t(kHeight - 2) * kWidth + 5], 0xFF00FF00u);
    EXPECT_EQ(Pixel(1, 1), kHalfBlue) << "read after the present";
    EXPECT_EQ(Pixel(5, kHeight - 2), kGreen);

    // A clipped read keeps its own layout: only the part inside the window is filled.
    int w = 4, h = 2;
    uint8_t* block = GR_D3D_ReadFrameRect(kWidth - 2, kHeight - 1, w, h, nullptr);
    ASSERT_NE(block, nullptr);
    uint32_t words[8];
    std::memcpy(words, block, sizeof words);
    VH_FREE(block);
    EXPECT_EQ(words[0], kGreen);
    EXPECT_EQ(words[1], kGreen);
    GR_D3D_BeginFrame();
}

// While frames go to the back buffer the frame target holds no storage (a window's worth of pixels);
// a frame off the direct path makes it again and starts from what the window shows.
TEST_F(WindowDirect, TheFrameTargetHoldsNoStorageWhileFramesGoDirect) {
    const int red = Texture(kRed), green = Texture(kGreen), blue = Texture(kHalfBlue);
    GR_D3D_BeginFrame();
    ASSERT_TRUE(GR_D3D_Display().directFrame);
    EXPECT_EQ(GR_D3D_FrameTarget()->d3d, nullptr);
    DrawFrameContent(red, green, blue);
    GR_D3D_EndFrame(true);
    EXPECT_EQ(GR_D3D_FrameTarget()->d3d, nullptr);
    D3DDisplay& d = GR_D3D_Display();
    const int swapWidth = d.swapWidth;
    d.swapWidth = kWidth + 8;  // the back buffer no longer has the target's size
    GR_D3D_BeginFrame();
    EXPECT_FALSE(d.directFrame);
    BatchQuad(green, 0, 0, 2, 2, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    ASSERT_NE(GR_D3D_FrameTarget()->d3d, nullptr);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(frame[0], kGreen) << "drawn into the target made again";
    EXPECT_EQ(frame[size_t(1) * kWidth + 5], kRed) << "the shown frame carried in";
    EXPECT_EQ(frame[size_t(kHeight - 2) * kWidth + 5], kGreen);
    GR_D3D_EndFrame(false);
    d.swapWidth = swapWidth;
    GR_D3D_BeginFrame();
}

// A frame target no longer the back buffer's size ends the direct path; the next frame starts from
// what the window shows, carried into the frame target.
TEST_F(WindowDirect, LeavingTheDirectPathCarriesTheShownFrameIntoTheFrameTarget) {
    const int red = Texture(kRed), green = Texture(kGreen), blue = Texture(kHalfBlue);
    GR_D3D_BeginFrame();
    ASSERT_TRUE(GR_D3D_Display().directFrame);
    DrawFrameContent(red, green, blue);
    GR_D3D_EndFrame(true);
    const int width = GR_D3D_Display().windowWidth, wider = kWidth + 8;
    GR_D3D_Display().windowWidth = wider;  // as a window resize recreates the frame target
    GR_D3D_RecreateFrameTarget();
    GR_D3D_BeginFrame();
    EXPECT_FALSE(GR_D3D_Display().directFrame);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(frame[size_t(1) * wider + 1], kHalfBlue);
    EXPECT_EQ(frame[size_t(1) * wider + 5], kRed);
    EXPECT_EQ(frame[size_t(kHeight - 2) * wider + 5], kGreen);
    GR_D3D_EndFrame(false);
    GR_D3D_Display().windowWidth = width;
    GR_D3D_RecreateFrameTarget();
    GR_D3D_BeginFrame();
}

// The same frame through the frame render target (the copy path) reads back identically.
TEST_F(WindowDirect, CopyPathGivesTheSamePixels) {
    const int red = Texture(kRed), green = Texture(kGreen), blue = Texture(kHalfBlue);
    uint32_t direct[3];
    GR_D3D_BeginFrame();
    DrawFrameContent(red, green, blue);
    GR_D3D_EndFrame(true);
    direct[0] = Pixel(1, 1), direct[1] = Pixel(5, 1), direct[2] = Pixel(5, kHeight - 2);

    setenv("VH_GL_WINDOW_DIRECT", "0", 1);
    GlDisplayTest::TearDown();
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    GlDisplayTest::SetUp();
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    unsetenv("VH_GL_WINDOW_DIRECT");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(GR_D3D_Display().device->BackBufferHoldsFrames());
    const int red2 = Texture(kRed), green2 = Texture(kGreen), blue2 = Texture(kHalfBlue);
    GR_D3D_BeginFrame();
    EXPECT_FALSE(GR_D3D_Display().directFrame);
    DrawFrameContent(red2, green2, blue2);
    GR_D3D_EndFrame(true);
    EXPECT_EQ(Pixel(1, 1), direct[0]);
    EXPECT_EQ(Pixel(5, 1), direct[1]);
    EXPECT_EQ(Pixel(5, kHeight - 2), direct[2]);
    EXPECT_EQ(ReadFrame()[size_t(1) * kWidth + 5], kRed) << "drawn into the frame target";
    GR_D3D_BeginFrame();
}

namespace {
// A window whose back buffer does not keep frames over a present (a desktop window): a frame goes
// into the back buffer only once it is cleared whole.
class WindowRedrawn : public WindowDirect {
protected:
    void SetUp() override {
        WithRedrawnWindow([this] { GlDisplayTest::SetUp(); });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(GR_D3D_Display().device->BackBufferHoldsFrames());
        if (!GR_D3D_Display().device->BackBufferTakesRedrawnFrames())
            GTEST_SKIP() << "no depth and stencil in the window";
    }
    // The colour of a pixel; alpha only where the window has it.
    uint32_t Rgb(int x, int y) { return Pixel(x, y) & 0x00FFFFFFu; }
    void RedrawnFrame() {
        red_ = Texture(kRed), green_ = Texture(kGreen);
        const int blue = Texture(kHalfBlue);
        GR_D3D_BeginFrame();
        EXPECT_FALSE(GR_D3D_Display().directFrame) << "on the frame target until it is cleared whole";
        DrawFrameContent(red_, green_, blue);
        EXPECT_TRUE(GR_D3D_Display().directFrame);
        GR_D3D_EndFrame(true);
    }
    int red_ = -1, green_ = -1;
};
}  // namespace

TEST_F(WindowRedrawn, AFrameClearedWholeIsDrawnInTheBackBufferWithTheCopyPathsColours) {
    const std::vector<uint32_t> untouched = ReadFrame();
    RedrawnFrame();
    EXPECT_EQ(ReadFrame(), untouched) << "the frame target is neither drawn into nor copied from";
    EXPECT_EQ(Rgb(1, 1), kHalfBlue & 0x00FFFFFFu);
    EXPECT_EQ(Pixel(5, 1), kRed);
    EXPECT_EQ(Pixel(5, kHeight - 2), kGreen);
    const auto back = Read(GR_D3D_Display().backBuffer);
    EXPECT_EQ(back[size_t(1) * kWidth + 5], 0xFFFF0000u) << "red, in blue-green-red-alpha byte order";
    GR_D3D_BeginFrame();
}

// A frame that draws before any whole clear builds on the shown one, as the copy path's would; one
// that draws nothing keeps showing it.
TEST_F(WindowRedrawn, FramesNotClearedWholeStartFromTheShownFrame) {
    RedrawnFrame();
    GR_D3D_BeginFrame();
    GR_D3D_EndFrame(true);
    EXPECT_TRUE(GR_D3D_Display().directFrame) << "nothing drawn: the back buffer still shows the frame";
    EXPECT_EQ(Pixel(5, 1), kRed);

    GR_D3D_BeginFrame();
    BatchQuad(green_, 0, 0, 4, 4, 0xFFFFFFFFu);
    VertexBuilder_Flush();
    EXPECT_FALSE(GR_D3D_Display().directFrame);
    GR_D3D_EndFrame(true);
    EXPECT_EQ(Pixel(1, 1), kGreen) << "drawn this frame";
    EXPECT_EQ(Pixel(5, 1), kRed) << "carried from the shown frame";
    EXPECT_EQ(Pixel(5, kHeight - 2), kGreen);
    EXPECT_EQ(ReadFrame()[size_t(1) * kWidth + 5], kRed) << "the frame target took the shown frame";
    GR_D3D_BeginFrame();
}

// Without an alpha channel in the window the frame keeps its render target.
TEST_F(GlDisplayTest, WindowWithoutAlphaKeepsTheFrameTarget) {
    GpuDevice* device = GR_D3D_Display().device;
    if (device->BackBufferHoldsFrames()) GTEST_SKIP() << "this window has an alpha channel";
    GR_D3D_BeginFrame();
    EXPECT_FALSE(GR_D3D_Display().directFrame);
    GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, 7);
    GR_D3D_EndFrame(true);
    EXPECT_EQ(ReadFrame()[5], kGreen);
    GR_D3D_BeginFrame();
}

// The back buffer copies into a staging texture and into a texture, rows the right way up and in
// the destination's format.
TEST_F(GlDeviceTest, BackBufferCopiesIntoStagingAndTexturesTheRightWayUp) {
    GpuSwapChain* chain = nullptr;
    GpuSwapChainDesc sd;
    sd.width = 64;
    sd.height = 64;
    ASSERT_EQ(device_->CreateSwapChain(sd, &chain), GPU_OK);
    keep_.push_back(chain);
    GpuTexture* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(&back), GPU_OK);
    keep_.push_back(back);
    GpuView* backView = nullptr;
    ASSERT_EQ(device_->CreateView(GpuViewKind::RenderTarget, back, &backView), GPU_OK);
    keep_.push_back(backView);
    device_->SetRenderTargets(1, &backView, nullptr);
    const float black[4] = {0, 0, 0, 1};
    device_->ClearRenderTargetView(backView, black);
    SetViewport(0, 0, 64, 64);
    DrawColoured({{-1, 1, 0, kRed}, {1, 1, 0, kRed}, {-1, 0, 0, kRed},  // the top half
                  {1, 1, 0, kRed}, {1, 0, 0, kRed}, {-1, 0, 0, kRed}});

    GpuView* rtv = nullptr;
    GpuTexture* target = MakeTarget(64, 64, GpuFormat::RGBA8, &rtv);
    device_->CopyTextureRegion(target, 0, 0, back, GpuRect{0, 24, 64, 40});  // rows 24..39 to 0..15
    const auto copied = Read(target);
    EXPECT_EQ(copied[size_t(7) * 64 + 3], kRed) << "window row 31 is red";
    EXPECT_EQ(copied[size_t(8) * 64 + 3], 0xFF000000u) << "window row 32 is black";

    GpuTextureDesc d;
    d.width = 4;
    d.height = 5;
    d.format = GpuFormat::RGBA8;
    d.usage = GpuUsage::Staging;
    d.bind = 0;
    d.cpuAccess = GPU_CPU_READ;
    GpuTexture* staging = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(d, nullptr, 0, &staging), GPU_OK);
    keep_.push_back(staging);
    device_->CopyTextureRegion(staging, 1, 1, back, GpuRect{10, 30, 12, 34});  // 2 x 4, rows 30..33
    GpuMapped m;
    ASSERT_EQ(device_->Map(staging, GpuMap::Read, &m), GPU_OK);
    auto at = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, static_cast<uint8_t*>(m.data) + size_t(m.rowPitch) * y + size_t(x) * 4, 4);
        return v;
    };
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(at(2, 2), kRed);
    EXPECT_EQ(at(1, 3), 0xFF000000u);
    EXPECT_EQ(at(2, 4), 0xFF000000u);
    device_->Unmap(staging);

    // A box outside the back buffer copies nothing.
    device_->CopyTextureRegion(target, 0, 0, back, GpuRect{0, 60, 64, 70});
    EXPECT_EQ(Read(target)[size_t(7) * 64 + 3], kRed);
}
}  // namespace VH_UNITY_ID
