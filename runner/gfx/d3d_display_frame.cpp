// The frame cycle: begin, finish, copy to the back buffer, present; viewport and display size.
#include "runner/gfx/presented_frames.h"
#include "runner/gfx/gfx_state.h"
#include "runner/core/base/host_window.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_format.h"
#include "runner/gfx/texture_readback.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/view.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/batcher.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "platform/gpu/gpu_heap.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// The frame can skip the frame render target when the back buffer has the target's size and
// holds frames as it would (alpha, depth, stencil, contents kept over a present).
bool FrameGoesDirect() {
    const D3DDisplay& d = GR_D3D_Display();
    GRTexture* frame = GR_D3D_FrameTarget();
    // The device is used without a null test, so a caller must have checked it, as StartFrame
    // does. Without an exact size match the frame would need scaling, which only the copy through
    // the frame target gives.
    return d.device->BackBufferHoldsFrames() && d.backBuffer && d.backBufferView && frame &&
           d.swapWidth == frame->width && d.swapHeight == frame->height && frame->sampleCount <= 1;
}

void StartFrame() {
    D3DDisplay& d = GR_D3D_Display();
    if (d.frameOpen || !d.device) return;
    GR_D3D_ResetTextureStages();
    const bool direct = FrameGoesDirect();
    // Leaving the direct path: the frame target takes over what the back buffer shows, so a frame
    // that does not cover the window builds on the last one as it would have. Where frames go
    // direct only once cleared whole, that copy waits for a draw into the target before such a clear.
    d.carryPending = false;
    // Here directFrame still describes the last frame, so this test has to come before the
    // assignment below.
    if (d.directFrame && !direct) {
        if (d.device->BackBufferTakesRedrawnFrames())
            d.carryPending = true;
        else
            GR_D3D_CopyFrameInto(GR_D3D_FrameTarget());
    }
    d.directFrame = direct;
    // A null target in slot 0 stands for the back buffer.
    GR_D3D_SetRenderTarget(0, direct ? nullptr : GR_D3D_FrameTarget(), nullptr);
    if (direct) GR_D3D_DropFrameTargetStorage();
    d.frameOpen = true;
    DebugOverlay_BeginFrame();
}

void FinishFrame() {
    D3DDisplay& d = GR_D3D_Display();
    if (!d.frameOpen) return;
    DebugOverlay_EndFrame();
    // The flush comes before carryPending is looked at: batched vertices may be the first draw to
    // reach the frame target, and that draw settles the carry. Testing earlier could take a drawn
    // frame for an untouched one.
    VertexBuilder_Flush();
    VertexBuilder_EndFrame();
    d.frameOpen = false;
    // Nothing reached the frame target: the back buffer still shows the frame, as it should.
    if (d.carryPending) d.directFrame = true;
    d.carryPending = false;
}

// Follows the refresh rate of the display the window is on; a move to another display re-enables
// vsync pacing.
void TrackRefresh() {
    D3DDisplay& d = GR_D3D_Display();
    auto* w = static_cast<SDL_Window*>(d.window);
    const int monitor = w ? SDL_GetWindowDisplayIndex(w) : 0;
    // The stored monitor starts at -1, so the first call with a valid display also counts as a
    // move. Setting both ring ends to the same index empties the ring of waits measured on the old
    // display.
    if (monitor != d.pacer.monitor) {
        d.pacer.monitor = monitor;
        d.pacer.fallback = false;
        d.pacer.slowCount = d.pacer.write = d.pacer.read = 0;
    }
    SDL_DisplayMode mode;
    // SDL gives a negative index on failure and a rate of 0 when it is unspecified; in both cases
    // the rate already held stays.
    if (monitor >= 0 && SDL_GetCurrentDisplayMode(monitor, &mode) == 0 && mode.refresh_rate > 0) {
        const float hz = static_cast<float>(mode.refresh_rate);
        // Differences within one percent are ignored, because SDL reports whole hertz. With 59.94
        // held, a reported 60 is below 60.54 and changes nothing; with 60 held, a reported 50
        // gives 50.5, which is below 60, and is taken.
        if (hz > d.refreshRate * 1.01f || hz * 1.01f < d.refreshRate) d.refreshRate = hz;
    }
    // A 144 Hz monitor under a 60 Hz compositor ends up at 60 here. The next call takes 144 again
    // and caps it again.
    if (d.refreshRate >= d.compositionRefreshRate) d.refreshRate = d.compositionRefreshRate;
}

}  // namespace

int Debug_PresentedFrameCount() { return Gfx_State().presentedFrames; }

// While a carry is pending the open frame is bound to its render target, but the picture is still
// the back buffer's, so both flags count.
bool GR_D3D_FrameInBackBuffer() { return GR_D3D_Display().directFrame || GR_D3D_Display().carryPending; }

bool GR_D3D_FrameRedrawnWhole() {
    D3DDisplay& d = GR_D3D_Display();
    GRTexture* frame = GR_D3D_FrameTarget();
    GRTexture* targets[4] = {};
    GR_D3D_CurrentTargets(targets);
    // Only a frame bound alone in slot 0, with a viewport over the whole target, counts as redrawn
    // whole. With a smaller viewport the last frame's pixels outside it would still matter, so the
    // pending carry must stay.
    if (!d.frameOpen || d.directFrame || !frame || targets[0] != frame || targets[1] || targets[2] || targets[3] ||
        d.viewport[0] != 0 || d.viewport[1] != 0 || d.viewport[2] != float(frame->width) ||
        d.viewport[3] != float(frame->height))
        return false;
    // This holds even if the move below is refused: the frame then stays on its render target, and
    // the old picture is about to be covered there anyway.
    d.carryPending = false;  // the whole frame is drawn anew
    if (!d.device->BackBufferTakesRedrawnFrames() || !d.backBuffer || !d.backBufferView ||
        d.swapWidth != frame->width || d.swapHeight != frame->height || frame->sampleCount > 1)
        return false;
    GR_D3D_MoveFrameToBackBuffer();
    // From here on the frame counts as direct, so DrawFrameToBackBuffer will not copy the render
    // target over it.
    d.directFrame = true;
    return true;
}

void GR_D3D_CarryShownFrame() {
    D3DDisplay& d = GR_D3D_Display();
    if (!d.carryPending || !GR_D3D_FrameTargetBound()) return;
    d.carryPending = false;
    GRTexture* frame = GR_D3D_FrameTarget();
    if (!d.backBuffer || !frame->d3d || !frame->d3d->texture) return;
    // The copy does not scale, so only the shared top-left part is taken: a 1280x720 back buffer
    // and a 640x480 target give 640x480.
    const int w = std::min(d.swapWidth, frame->width), h = std::min(d.swapHeight, frame->height);
    if (w > 0 && h > 0) d.device->CopyTextureRegion(frame->d3d->texture, 0, 0, d.backBuffer, GpuRect{0, 0, w, h});
}

bool GR_D3D_BeginFrame() {
    if (!GR_D3D_Display().device) return false;
    {
        ProfileScope mark(kProfileGroupEngine, kMarkStartFrame);
        StartFrame();
    }
    return true;
}

// Finishing comes first, so batched draws are in the frame before it is copied and presented. A
// frame that is not presented still waits for the blank, which keeps its pacing. The result is
// false only when there is no device.
bool GR_D3D_EndFrame(bool present) {
    D3DDisplay& d = GR_D3D_Display();
    if (!d.device) return false;
    ProfileScope mark(kProfileGroupEngine, kMarkEndFrame);
    FinishFrame();
    if (present) {
        const int64_t start = Timing_GetTime();
        GR_D3D_Present();
        d.presentTime = Timing_GetTime() - start;
    } else {
        GR_D3D_WaitForVSync();
        d.presentTime = 0;
    }
    return true;
}

bool GR_D3D_Present() {
    D3DDisplay& d = GR_D3D_Display();
    SharedRunnerBlock* block = Runner_SharedBlock();
    if (!d.windowShown) {
        d.windowShown = true;
        const int times = (d.flags & 0x4000) ? 1 : 10;
        for (int i = 0; i < times; ++i) {
            if (d.window) SDL_ShowWindow(static_cast<SDL_Window*>(d.window));
            HostWindow_ProcessMessages();
        }
    }
    if (d.presentCount == 1) SharedRunnerBlock_CountShownWindow();  // the old runner of a hand-over waits on it
    // Kept to tell at the end whether this call really reached the swap chain, since the countdown
    // or a missing swap chain can skip the present.
    const int64_t presentedBefore = d.presentCount;
    GR_D3D_DrawFrameToBackBuffer();
    FrameTimingSettings& timing = Runner_FrameTiming();
    if (timing.displayResetCountdown != 1 && d.swapChain) {
        int interval;
        // With vertical-blank timing the wait happens here, before the present. If it returns true
        // and vblanksPerFrame is 0, the frame goes out at interval 0 instead of waiting for
        // another blank. Once the pacer has fallen back, the vsync setting alone decides.
        if (timing.timingMethod == kTimingVblank && !d.pacer.fallback) {
            const bool late = GR_D3D_WaitForVSync();
            interval = (timing.vblanksPerFrame == 0 && late) ? 0 : 1;
        } else {
            interval = d.vsync ? 1 : 0;
        }
        const GpuResult r = d.swapChain->Present(interval);
        // Counted before the result is looked at, so a failed present counts too.
        d.presentCount += 1;
        if (r == GPU_E_DEVICE_REMOVED || r == GPU_E_DEVICE_RESET) {
            GR_D3D_RecoverDevice();
        } else if (r == GPU_S_OCCLUDED) {
            // An occluded window without focus is left alone and not reported as a failure. With
            // focus, the swap chain and the frame target are made again, then the thread sleeps
            // before the next try.
            if (block->windowHasFocus) {
                GR_D3D_CreateSwapChain(d.window, d.swapWidth, d.swapHeight, d.flags);
                GR_D3D_RecreateFrameTarget();
                Timing_Sleep(1000000);
            }
        } else {
            GR_D3D_CheckResult(r, "g_SwapChain->Present", __FILE__, __LINE__);
        }
    }
    TrackRefresh();
    // Counts each call, including those where the swap chain was skipped, unlike presentCount.
    Gfx_State().presentedFrames += 1;
    GpuHeap_GiveBackAsked();  // between frames, where the game's thread allocates nothing meanwhile
    if (d.presentCount > presentedBefore) GR_D3D_RunWarmUpsDue(d.presentCount);
    return true;
}

bool GR_D3D_FrameIs(int width, int height) {
    const D3DDisplay& d = GR_D3D_Display();
    // Uses the same choice of source as GR_D3D_CopyFrameInto, so the size compared is that of the
    // image which would be copied.
    if (GR_D3D_FrameInBackBuffer()) return d.swapWidth == width && d.swapHeight == height;
    const GRTexture* frame = GR_D3D_FrameTarget();
    return frame && frame->width == width && frame->height == height && frame->sampleCount <= 1;
}

bool GR_D3D_CopyFrameInto(GRTexture* dest) {
    const D3DDisplay& d = GR_D3D_Display();
    GRTexture* frame = GR_D3D_FrameTarget();
    if (!d.device || !dest || !GR_D3D_PrepareTexture(dest, false, -1) || !dest->d3d->texture) return false;
    // Batched draws must land before the copy. The flush also comes before the source is chosen,
    // because a draw that settles a pending carry moves the current picture from the back buffer
    // to the frame target.
    VertexBuilder_Flush();
    GpuTexture* source = nullptr;
    int w = 0, h = 0;
    if (GR_D3D_FrameInBackBuffer()) {
        source = d.backBuffer, w = d.swapWidth, h = d.swapHeight;
    } else if (frame && GR_D3D_PrepareTexture(frame, false, -1)) {
        source = frame->d3d->texture, w = frame->width, h = frame->height;
    }
    // Cropped to the smaller size on each axis, never stretched: 1280x720 into a 640x1024 texture
    // copies 640x720.
    w = std::min(w, dest->width), h = std::min(h, dest->height);
    if (!source || w <= 0 || h <= 0) return false;
    d.device->CopyTextureRegion(dest->d3d->texture, 0, 0, source, GpuRect{0, 0, w, h});
    return true;
}

void GR_D3D_DrawFrameToBackBuffer() {
    D3DDisplay& d = GR_D3D_Display();
    GRTexture* frame = GR_D3D_FrameTarget();
    if (!d.device || !frame || d.directFrame) return;
    GR_D3D_PushTargets();
    for (int slot = 0; slot < 4; ++slot) GR_D3D_SetRenderTarget(slot, nullptr, nullptr);  // the back buffer
    Matrix saved[3];
    for (int i = 0; i < 3; ++i) GR_Matrix_Get(i, &saved[i]);
    // The quad's corners are already in clip space, from -1 to 1, so all three matrices must leave
    // them unchanged.
    for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, Matrix_Identity());
    GR_D3D_SaveStates();
    D3DStateBlock& b = GR_D3D_StateShadow().block;
    b.blendenable = 0;
    b.colorwriteenable = 15;
    b.alphatestenable = 0;
    b.cullmode = 0;
    b.ztestenable = 0;
    // The block's fields were written directly, so the groups they belong to are marked dirty by
    // hand for the next draw to apply them.
    GR_D3D_StateShadow().dirty |= SHADOW_BLEND | SHADOW_RASTER | SHADOW_DEPTHSTENCIL | SHADOW_PIXELCB;
    GR_D3D_SetViewport(0, 0, d.swapWidth, d.swapHeight);
    struct V { float u, v; uint32_t colour; float x, y, z; };
    // Each vertex takes 24 bytes: two floats, a colour and three floats. Clip y points up while v
    // runs down the image, so the bottom corners carry v = 1 and the picture stays upright.
    const V quad[4] = {{0, 1, 0xFFFFFFFF, -1, -1, 0}, {0, 0, 0xFFFFFFFF, -1, 1, 0},
                       {1, 1, 0xFFFFFFFF, 1, -1, 0}, {1, 0, 0xFFFFFFFF, 1, 1, 0}};
    if (void* dst = VertexBuilder_AllocVerts(5, frame, 24, 4)) std::memcpy(dst, quad, sizeof quad);
    // The quad has to be drawn while the identity matrices, plain states and back-buffer target
    // are still set; restoring first would draw it under the game's own.
    VertexBuilder_Flush();
    for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, saved[i]);
    GR_D3D_RestoreStates();
    GR_D3D_SetRenderState(RS::blendenable, 1);
    GR_D3D_SetViewport(0, 0, d.windowWidth, d.windowHeight);
    GR_D3D_PopTargets();
}

void GR_D3D_SetViewport(int x, int y, int width, int height) {
    D3DDisplay& d = GR_D3D_Display();
    if (!d.device) return;
    // A frame sets the same viewport about seven times: when neither the record nor the device would
    // change, what is batched can go on under it.
    if (d.viewport[0] == float(x) && d.viewport[1] == float(y) && d.viewport[2] == float(width) &&
        d.viewport[3] == float(height) && GR_D3D_ViewportRectHeld(d.device, x, y, width, height))
        return;
    // What is batched so far belongs to the old viewport and must be drawn before it changes.
    VertexBuilder_Flush();
    d.viewport[0] = static_cast<float>(x);
    d.viewport[1] = static_cast<float>(y);
    d.viewport[2] = static_cast<float>(width);
    d.viewport[3] = static_cast<float>(height);
    GR_D3D_SetViewportRect(x, y, width, height);
}

void GR_D3D_SetCanvasSize(int width, int height) {
    D3DDisplay& d = GR_D3D_Display();
    width = std::min(width, GR_D3D_MaxTextureSize());
    height = std::min(height, GR_D3D_MaxTextureSize());
    if (width == d.canvasWidth && height == d.canvasHeight) return;
    d.canvasWidth = width;
    d.canvasHeight = height;
    // Without a device the size is only recorded.
    if (!d.device) return;
    GR_D3D_SetViewport(0, 0, width, height);
    GR_D3D_SetDefaultView(0, 0, float(width), float(height), 0);
}

void GR_D3D_SetDisplaySize(int width, int height) {
    D3DDisplay& d = GR_D3D_Display();
    // The display can't exceed the window: asking for 1920x1080 in a 1280x720 window records
    // 1280x720. The comparison below uses the clamped size, so repeating such a request does
    // nothing.
    width = std::min(width, d.windowWidth);
    height = std::min(height, d.windowHeight);
    if (width == d.displayWidth && height == d.displayHeight) return;
    d.displayWidth = width;
    d.displayHeight = height;
    if (d.device) {
        VertexBuilder_Flush();
        GR_D3D_SetViewport(0, 0, width, height);
    }
    GR_D3D_SetDefaultView(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

void GR_D3D_GetDisplaySize(int* width, int* height) {
    *width = GR_D3D_Display().displayWidth;
    *height = GR_D3D_Display().displayHeight;
}

// The level is a sample count that doubles as its own bit in the support mask. With 2 and 4
// supported the mask is 6: level 4 is kept, while 8 turns multisampling off.
void GR_D3D_SetAntiAliasing(int level) {
    GR_D3D_Display().multisample =
        (level != 0 && (GR_D3D_Display().multisampleSupported & uint32_t(level))) ? level : 0;
}
// Takes effect at the next present that is not paced by the vertical-blank method.
void GR_D3D_SetVSync(bool on) { GR_D3D_Display().vsync = on; }
bool GR_D3D_ShadersSupported() { return true; }
// Answers from sampler 0's current filter, not from the display record's interpolation flag.
bool GR_D3D_GetInterpolation() { return GR_RenderStates().GetSamplerState(0, SS::magfilter) == 1; }
int RunnerBlock_GetWindowWidth() { return Runner_SharedBlock()->windowWidth; }
int RunnerBlock_GetWindowHeight() { return Runner_SharedBlock()->windowHeight; }

bool GR_D3D_GetPixel(int x, int y, uint32_t* value) {
    *value = 0;
    int w = 1, h = 1;
    uint32_t kind = 6;
    uint8_t* block = GR_D3D_ReadFrameRect(x, y, w, h, &kind);
    if (!block) return false;
    // Copies at most four bytes. A format with fewer bytes per pixel fills only the first ones,
    // and the rest keep the zero set at the top.
    std::memcpy(value, block, std::min<size_t>(4, size_t(GR_Texture_BytesPerPixel(kind))));
    // The block read back belongs to this function, which has to free it.
    VH_FREE(block);
    return true;
}
