// Display start-up, device and swap-chain creation, device-loss recovery and shutdown.
#include "runner/gfx/d3d_display.h"

#include "runner/core/debug/debug_overlay.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/batcher.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/core/base/console.h"

#include <SDL2/SDL.h>

#include <algorithm>

// Null before the device is made, after GR_D3D_Finalise, and when creation or recovery failed, so
// callers have to test it.
GpuDevice* GR_D3D_Device() { return GR_D3D_Display().device; }
// Written by the device creation call, so it means something only while there is a device.
GpuFeatureLevel GR_D3D_FeatureLevel() { return GR_D3D_Display().featureLevel; }

bool GR_D3D_Init(void* window, int width, int height, uint32_t flags) {
    D3DDisplay& d = GR_D3D_Display();
    SharedRunnerBlock* block = Runner_SharedBlock();
    // Taken before GR_D3D_InitDevice, which in fullscreen overwrites the block's window size with
    // the monitor's. A requested width of 1280 with a block width of 1024 gives 1024.
    d.displayWidth = std::min(width, block->windowWidth);
    d.displayHeight = std::min(height, block->windowHeight);
    const bool ok = GR_D3D_InitDevice(window, width, height, flags);
    GR_Matrix_Set(2, Matrix_Identity());
    GR_Texture_ResetTable();
    // The table has just been reset, so an id kept from before would name nothing, or a different
    // texture.
    d.whiteTextureId = -1;
    d.whiteTexture = nullptr;
    GR_RenderStates().ResetToDefaults();
    // Without a device the start-up goes on with the plain state only; what needs the device is
    // skipped here or tests for it.
    if (d.device) {
        GR_D3D_InitStateShadow();
        GR_RenderStates().SetRenderState(RS::blendenable, 1);
        GR_D3D_SetTexture(0, nullptr);
        GR_RenderStates().SetInterpolation(d.interpolation);
        VertexBuilder_Flush();
        GR_RenderStates().ApplyAll();
    }
    // The viewport first: the start-up clear is then the device's clear of the whole back buffer. Over
    // the empty viewport before it, it was a drawn quad that covered nothing, and a software driver
    // compiled a pixel stage for it before the first frame.
    if (d.device) GR_D3D_SetViewport(0, 0, d.windowWidth, d.windowHeight);
    GR_D3D_Clear(0, 1.0f, 0, 7);
    // Uses the display size, while the viewport above covers the window. In fullscreen the two
    // differ: the view stays at the size asked for and the window has the monitor's.
    GR_D3D_SetDefaultView(0, 0, static_cast<float>(d.displayWidth), static_cast<float>(d.displayHeight), 0);
    GR_D3D_WarmUpDraws();
    DebugOverlay_InitDevice();
    if (d.whiteTextureId < 0) {
        const uint32_t white = 0xFFFFFFFFu;
        d.whiteTextureId = GR_Texture_CreateFromPixels(1, 1, &white, 4, 6);
        TexturePage* e = GR_Texture_Fetch(d.whiteTextureId, {});
        // The fetch may give nothing, in which case the pointer stays null although the id was
        // assigned.
        d.whiteTexture = e ? e->texture : nullptr;
    }
    return ok;
}

bool GR_D3D_InitDevice(void* window, int width, int height, uint32_t flags) {
    D3DDisplay& d = GR_D3D_Display();
    SharedRunnerBlock* block = Runner_SharedBlock();
    // (The desktop compositor's scheduling class has no counterpart here.)
    const bool first = Runner_IsFirstOfChain();
    // Only the first runner of a chain reads the fullscreen flag; later ones follow what the
    // shared block says, so the mode carries over from one to the next.
    const bool wantFullscreen = first ? (flags & 1) != 0 : block->fullscreenRequested != 0;
    if (!wantFullscreen || Runner_IsLiveWallpaper()) {
        block->fullscreenRequested = 0;
        block->exclusiveFullscreenActive = 0;
    } else {
        int mw = width, mh = height;
        Display_GetMonitorSize(&mw, &mh);
        // Remembers the windowed size asked for before width and height are replaced by the
        // monitor's just below.
        if (first) {
            d.requestedWindowedWidth = width;
            d.requestedWindowedHeight = height;
        }
        // Both the locals and the block change, so the swap chain below is made at monitor size: a
        // request for 1280x720 on a 1920x1080 monitor makes 1920x1080 buffers.
        width = mw;
        height = mh;
        block->windowWidth = mw;
        block->windowHeight = mh;
        block->fullscreenRequested = 1;
        // Borderless fullscreen is an ordinary window as large as the monitor, so it does not
        // count as exclusive.
        block->exclusiveFullscreenActive = block->borderlessFullscreen ? 0 : 1;
    }
    d.multisample = 0;
    d.vsync = (flags & 2) != 0;
    d.window = window;
    GR_D3D_CreateDevice();
    GR_D3D_CreateSwapChain(window, width, height, flags);
    if (d.device) {
        GR_D3D_UpdateMaxTextureSize();
        GR_D3D_CreateDeviceTextures();
        VertexBuilder_Init();
        Shader_RecreateDeviceObjects();
        // Marks all the shadow's groups as changed: a new device has none of the state set, so
        // nothing may be skipped as already applied.
        GR_D3D_StateShadow().dirty = 0x7FFF;
        d.deviceReady = true;
    }
    d.interpolation = (flags & 8) != 0;
    d.keepAspect = (flags & 16) != 0;
    d.multisampleSupported = 0;
    if (d.device) {
        // The sample counts are powers of two and serve as their own bits. If colour supports 2, 4
        // and 8, the mask is 14; if depth supports only 2 and 4, the second loop clears 8 and
        // leaves 6.
        for (int samples : {2, 4, 8, 16}) {
            uint32_t levels = 0;
            GR_D3D_CheckResult(d.device->CheckMultisampleQualityLevels(GpuFormat::RGBA8, samples, &levels),
                               "GR_D3D_Device->CheckMultisampleQualityLevels", __FILE__, __LINE__);
            if (levels) d.multisampleSupported |= samples;
        }
        // A multisampled target needs a depth buffer with the same sample count, so a count
        // survives only if both formats support it.
        for (int samples : {2, 4, 8, 16}) {
            uint32_t levels = 0;
            GR_D3D_CheckResult(d.device->CheckMultisampleQualityLevels(GpuFormat::D24S8, samples, &levels),
                               "GR_D3D_Device->CheckMultisampleQualityLevels", __FILE__, __LINE__);
            if (!levels) d.multisampleSupported &= ~uint32_t(samples);
        }
    }
    // The result does not tell whether a device was made; callers look at d.device for that.
    return true;
}

void GR_D3D_CreateDevice() {
    D3DDisplay& d = GR_D3D_Display();
    static const GpuFeatureLevel levels[] = {GpuFeatureLevel::L11_1, GpuFeatureLevel::L11_0, GpuFeatureLevel::L10_1,
                                             GpuFeatureLevel::L10_0, GpuFeatureLevel::L9_3, GpuFeatureLevel::L9_2,
                                             GpuFeatureLevel::L9_1};
    d.deviceLost = false;
    GpuResult r = GPU_E_FAIL;
    // The software driver is tried only after the hardware one has failed, and the first success
    // ends the loop.
    for (GpuDriver driver : {GpuDriver::Hardware, GpuDriver::Software}) {
        GpuCreateParams p;
        p.driver = driver;
        p.window = d.window;
        p.levels = levels;
        p.levelCount = 7;
        r = Gpu_CreateDevice(p, &d.device, &d.featureLevel);
        // Direct3D 11 runtimes that do not know level 11.1 reject the whole list as an invalid
        // argument, so the request is repeated without its first entry.
        if (r == GPU_E_INVALIDARG) {
            p.levels = levels + 1;
            p.levelCount = 6;
            r = Gpu_CreateDevice(p, &d.device, &d.featureLevel);
        }
        if (!Gpu_Failed(r)) {
            d.driver = driver;
            break;
        }
    }
    // Reports the last attempt only, so a hardware failure followed by a working software driver
    // is not treated as an error.
    GR_D3D_CheckResult(r, "", __FILE__, __LINE__);
    if (!d.device) return;
    TexturePredecode_UseDevice(d.device);
    d.adapter = d.device->Adapter();
    // The renderer by its own name: the GL driver's renderer string, or the drawing-free stand-in.
    if (d.driver == GpuDriver::Hardware)
        Console_PrintfDebug("OpenGL 3.3 core, %s\n", d.adapter.description);
    else
        Console_PrintfDebug("No graphics device: drawing nothing (%s)\n", d.adapter.description);
}

namespace {

// Shared by the creation and resize paths, and needs both the device and the swap chain. The
// earlier back buffer and view must already be released, since both pointers are overwritten here.
void BindBackBuffer() {
    D3DDisplay& d = GR_D3D_Display();
    GR_D3D_CheckResult(d.swapChain->GetBuffer(&d.backBuffer), "g_SwapChain->GetBuffer", __FILE__, __LINE__);
    if (d.backBuffer)
        GR_D3D_CheckResult(d.device->CreateView(GpuViewKind::RenderTarget, d.backBuffer, &d.backBufferView),
                           "GR_D3D_Device->CreateRenderTargetView", __FILE__, __LINE__);
    GpuViewport vp;
    vp.width = static_cast<float>(d.swapWidth);
    vp.height = static_cast<float>(d.swapHeight);
    d.device->SetViewport(vp);
    // The viewport was just set on the device directly, so any remembered rectangle no longer
    // describes it.
    GR_D3D_ForgetDeviceRects();
    d.device->SetRenderTargets(1, &d.backBufferView, nullptr);
    const float black[4] = {0, 0, 0, 1};
    if (d.backBufferView) d.device->ClearRenderTargetView(d.backBufferView, black);
    // The buffers now have the current size, so a size still waiting to be applied is dropped.
    d.pendingWidth = d.pendingHeight = -1;
}

void OccludedMessage() {
    Console_PrintfDebug("Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
}

}  // namespace

void GR_D3D_CreateSwapChain(void* window, int width, int height, uint32_t flags) {
    D3DDisplay& d = GR_D3D_Display();
    SharedRunnerBlock* block = Runner_SharedBlock();
    d.window = window;
    d.flags = flags;
    // Recorded even without a device, so the window size can be read then too, and
    // GR_D3D_RecoverDevice can pass the same values again.
    d.swapWidth = d.windowWidth = block->windowWidth = width;
    d.swapHeight = d.windowHeight = block->windowHeight = height;
    // The monitor the pacer remembers, so the first present does not count as a move.
    d.pacer.monitor = window ? SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window)) : 0;
    if (!d.device) return;
    // Borderless fullscreen takes the windowed path here; its buffers are simply monitor-sized.
    const bool exclusive = block->fullscreenRequested && !block->borderlessFullscreen;
    if (!d.swapChain) {
        d.device->SetRenderTargets(0, nullptr, nullptr);
        Gpu_SafeRelease(d.backBufferView);
        Gpu_SafeRelease(d.backBuffer);
        // Direct3D may put off destroying released objects until the context is flushed, so this
        // lets the old buffers go before a new chain is made for the window.
        d.device->Flush();
        if (!d.device->OutputSize(&d.outputWidth, &d.outputHeight)) d.outputWidth = d.outputHeight = 0;
        GpuSwapChainDesc sd;
        sd.width = width;
        sd.height = height;
        sd.format = GpuFormat::BGRA8;
        sd.bufferCount = 1;
        sd.windowed = !exclusive;
        GpuResult r = d.device->CreateSwapChain(sd, &d.swapChain);
        GR_D3D_CheckResult(r, "pDXGIFactory->CreateSwapChain", __FILE__, __LINE__);
        if (!d.swapChain) return;
        if (exclusive) {
            r = d.swapChain->SetFullscreenState(true);
            // Another window in the way is not fatal: the chain stays windowed and the cleared
            // flag records that.
            if (r == GPU_S_OCCLUDED || r == GPU_E_NOT_CURRENTLY_AVAILABLE) {
                OccludedMessage();
                block->exclusiveFullscreenActive = 0;
            } else {
                block->exclusiveFullscreenActive = 1;
            }
        } else {
            block->exclusiveFullscreenActive = 0;
        }
    } else {
        Console_PrintfDebug("Resizing swap chain...\n");
        d.resizing = true;
        // DXGI refuses to resize buffers that are still referenced, so the target is unbound and
        // the view and buffer are released first.
        d.device->SetRenderTargets(0, nullptr, nullptr);
        Gpu_SafeRelease(d.backBufferView);
        Gpu_SafeRelease(d.backBuffer);
        d.swapChain->ResizeBuffers(2, width, height, GpuFormat::BGRA8);
        if (!exclusive) {
            d.swapChain->SetFullscreenState(false);
            block->exclusiveFullscreenActive = 0;
        } else if (d.swapChain->SetFullscreenState(true) == GPU_E_NOT_CURRENTLY_AVAILABLE) {
            OccludedMessage();
            block->exclusiveFullscreenActive = 0;
        } else {
            block->exclusiveFullscreenActive = 1;
        }
        // The switch of fullscreen state above can affect the window and its buffers, so they are
        // sized once more afterwards. Only this second result is examined.
        const GpuResult r = d.swapChain->ResizeBuffers(2, width, height, GpuFormat::BGRA8);
        d.resizing = false;
        if (r == GPU_E_DEVICE_REMOVED) {
            // Recovery calls this function again with no swap chain and so has already bound the
            // new back buffer; returning avoids doing it twice.
            GR_D3D_RecoverDevice();
            return;
        }
        GR_D3D_CheckResult(r, "g_SwapChain->ResizeBuffers", __FILE__, __LINE__);
    }
    BindBackBuffer();
}

// Everything made on the device is released and made again on a new one with the same window,
// size and flags. Render states, the state stack and the shadow's values are not device objects
// and survive; every shadow group is rebuilt on the next draw.
void GR_D3D_RecoverDevice() {
    D3DDisplay& d = GR_D3D_Display();
    // The null pointer left here makes the later GR_D3D_CreateSwapChain call create a chain
    // instead of resizing one.
    Gpu_SafeRelease(d.swapChain);
    if (d.device) {
        d.device->SetRenderTargets(0, nullptr, nullptr);
        d.device->Flush();
    }
    // From here on, what was made on the device goes before the device itself does. An object left
    // out would keep pointing into the old device, so a new kind of device object needs a release
    // here and in GR_D3D_Finalise.
    Surface_FreeAll();
    Gpu_SafeRelease(d.backBufferView);
    Gpu_SafeRelease(d.backBuffer);
    GR_D3D_FreeDeviceTextures();
    VertexBuffer_ReleaseDeviceBuffers();
    VertexBuilder_Release();
    Shader_ReleaseDeviceObjects();
    GR_D3D_UnloadAllTextures(true);
    GR_D3D_StateShadow().ReleaseObjects();
    DebugOverlay_OnDeviceRelease();
    TexturePredecode_UseDevice(nullptr);
    Gpu_SafeRelease(d.device);
    GR_D3D_ForgetDeviceRects();  // a later device may be made at the same address
    d.deviceReady = false;
    GR_D3D_CreateDevice();
    GR_D3D_CreateSwapChain(d.window, d.swapWidth, d.swapHeight, d.flags);
    // If no device could be made, deviceReady stays false and the objects stay released.
    if (!d.device) return;
    GR_D3D_UpdateMaxTextureSize();
    GR_D3D_CreateDeviceTextures();
    VertexBuilder_Init();
    VertexBuffer_RecreateDeviceBuffers();
    Shader_RecreateDeviceObjects();
    // Creating the swap chain set a viewport over the whole back buffer, so the one in use before
    // the loss is put back.
    GR_D3D_ReapplyViewportScissor();
    GR_D3D_StateShadow().dirty = 0x7FFF;
    d.deviceReady = true;
}

void GR_D3D_Finalise() {
    D3DDisplay& d = GR_D3D_Display();
    // Unlike recovery, shutdown gives up the texture table's contents as well, so the white
    // texture's id and pointer are forgotten with them.
    GR_Texture_FreeAll();
    d.whiteTextureId = -1;
    d.whiteTexture = nullptr;
    Surface_FreeAll();
    VertexBuffer_ReleaseDeviceBuffers();
    GR_D3D_FreeDeviceTextures();
    VertexBuilder_Release();
    GR_D3D_StateShadow().ReleaseObjects();
    if (d.device) d.device->SetRenderTargets(0, nullptr, nullptr);
    Gpu_SafeRelease(d.backBufferView);
    Gpu_SafeRelease(d.backBuffer);
    Gpu_SafeRelease(d.swapChain);
    Shader_ReleaseDeviceObjects();
    GR_D3D_UnloadAllTextures(true);
    DebugOverlay_OnDeviceRelease();
    TexturePredecode_UseDevice(nullptr);
    // Comes after the releases above, since those objects belong to the device.
    Gpu_SafeRelease(d.device);
    GR_D3D_ForgetDeviceRects();  // a later device may be made at the same address
    d.deviceReady = false;
    // Resets the per-frame and presentation state too, so that a later GR_D3D_Init does not carry
    // on from a frame of the old device.
    d.frameOpen = false;
    d.directFrame = d.carryPending = false;  // a later device starts on its frame target
    d.windowShown = false;
    d.presentCount = 0;
}

void GR_D3D_BeforeDialog() {}
