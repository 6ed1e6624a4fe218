#pragma once
// The display: the device, its swap chain on the runner's window, start-up, the frame cycle
// (begin, draw into the frame render target, copy to the back buffer, present; or draw straight
// into the back buffer where the device says the result is the same), the frame pacer,
// window-mode changes, device-loss recovery and the one reporter of failed device calls.
//
// There is no vertical-blank wait on this platform: the pacer finds no containing output, prints
// its fallback message once and the frame loop keeps to sleep-based timing.
#include "platform/gpu/gpu_device.h"

#include <cstdint>

struct GRTexture;

struct D3DDisplay {
    GpuDevice* device = nullptr;
    GpuFeatureLevel featureLevel = GpuFeatureLevel::L11_0;
    GpuDriver driver = GpuDriver::Hardware;
    GpuSwapChain* swapChain = nullptr;
    GpuTexture* backBuffer = nullptr;
    GpuView* backBufferView = nullptr;
    void* window = nullptr;  // SDL_Window*
    uint32_t flags = 0;
    int swapWidth = 0, swapHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    int displayWidth = 0, displayHeight = 0;
    float viewport[4] = {0, 0, 0, 0};
    bool deviceLost = false, deviceReady = false, resizing = false, vsync = false;
    int multisample = 0;
    uint32_t multisampleSupported = 0;
    float refreshRate = 60.0f, compositionRefreshRate = 60.0f;
    int64_t presentCount = 0;
    bool frameOpen = false;
    // The open (or last) frame is drawn straight into the back buffer, not the frame render target.
    bool directFrame = false;
    // The frame opened on its render target after a frame drawn into the back buffer, and nothing
    // has reached the target yet: the last frame is still the back buffer's. The first draw into
    // the target copies it there; a clear of the whole frame makes the copy needless.
    bool carryPending = false;
    int64_t presentTime = 0;
    bool windowShown = false;
    bool interpolation = false, keepAspect = false;
    struct Pacer {
        int64_t lastStart = -1, previousStart = -1, error = 0;
        int64_t waits[60] = {};
        int write = 0, read = 0, slowCount = 0;
        bool fallback = false;
        int monitor = -1;
    } pacer;
    int whiteTextureId = -1;
    GRTexture* whiteTexture = nullptr;
    GpuAdapterDesc adapter;
    int outputWidth = 0, outputHeight = 0;
    int pendingWidth = -1, pendingHeight = -1;
    // The canvas the room is drawn for (GR_D3D_SetCanvasSize).
    int canvasWidth = 640, canvasHeight = 480;
    int requestedWindowedWidth = -1, requestedWindowedHeight = -1;
};

extern D3DDisplay g_Display;

GpuDevice* GR_D3D_Device();
GpuFeatureLevel GR_D3D_FeatureLevel();

bool GR_D3D_Init(void* window, int width, int height, uint32_t flags);
bool GR_D3D_InitDevice(void* window, int width, int height, uint32_t flags);
// On a software GL driver: draws that make it compile, at start-up, what the first frames of a room
// would otherwise wait for (GR_D3D_Init calls it).
void GR_D3D_WarmUpDraws();
// Binds a small throwaway target with depth, like the frame target, for `draws`, then puts the
// targets back; nothing where the driver does not compile at the first draw (or VH_GL_WARM_UP=0).
void GR_D3D_DrawIntoWarmUpTarget(void (*draws)());
// Draws one quad with a small texture of each shape (width, height) with the given vertex colours,
// through the runner's draw path in its present state.
void GR_D3D_WarmUpTexturedQuads(const int (*shapes)[2], int count, const uint32_t colours[4]);
// Warm-up draws for what comes after the device's own warm-up (the game's shaders), into the
// warm-up target right after the device's `present`th present, so none delays the first frame.
// Registered from above (at static initialisation); the display runs those due after each present.
void GR_D3D_WarmUpAfterPresent(int present, void (*draws)());
void GR_D3D_RunWarmUpsDue(int64_t presented);
void GR_D3D_CreateDevice();
void GR_D3D_CreateSwapChain(void* window, int width, int height, uint32_t flags);
bool GR_D3D_BeginFrame();
// Where the last drawn frame is: the back buffer (direct path) or the frame render target.
bool GR_D3D_FrameInBackBuffer();
// The current target is about to be drawn anew over all of it (a clear with colour, an opaque
// copy over the window): on a device whose back buffer takes frames redrawn whole, a frame drawn
// so on its render target moves into the back buffer. True when it did (the targets now bind the
// back buffer).
bool GR_D3D_FrameRedrawnWhole();
// Before a draw: a frame still owed the last frame (carryPending) whose target is bound gets it.
void GR_D3D_CarryShownFrame();
bool GR_D3D_EndFrame(bool present);
bool GR_D3D_Present();
bool GR_D3D_WaitForVSync();
void GR_D3D_DrawFrameToBackBuffer();
// Copies what the frame's own target holds (the back buffer on the direct path, else the frame
// target) into the top-left of dest; false when there is nothing to copy.
bool GR_D3D_CopyFrameInto(GRTexture* dest);
// Whether the frame's own target is width x height and not multisampled.
bool GR_D3D_FrameIs(int width, int height);
void GR_D3D_RecoverDevice();
void GR_D3D_SetViewport(int x, int y, int width, int height);
// Both clamped to the largest texture size; a change is recorded and, with a device, becomes the
// viewport and the 2D view.
void GR_D3D_SetCanvasSize(int width, int height);
void GR_D3D_SetDisplaySize(int width, int height);
void GR_D3D_GetDisplaySize(int* width, int* height);
bool GR_D3D_Reset();
bool GR_D3D_ResetDisplay();
void GR_D3D_ApplyWindowMode();
void GR_D3D_UpdateWindowSize();
void GR_D3D_ApplyPendingWindowSize();
void GR_D3D_SetAntiAliasing(int level);
void GR_D3D_SetVSync(bool on);
bool GR_D3D_ShadersSupported();
bool GR_D3D_GetInterpolation();
int Display_GetWidth();
int Display_GetHeight();
int Display_GetMouseX();
int Display_GetMouseY();
void Display_SetMousePos(int x, int y);
void Display_GetMonitorRect(int* x, int* y, int* width, int* height);
void Display_GetMonitorSize(int* width, int* height);
int RunnerBlock_GetWindowWidth();
int RunnerBlock_GetWindowHeight();
// The frame's pixel at (x, y) as a colour word; false (and 0) when it cannot be read.
bool GR_D3D_GetPixel(int x, int y, uint32_t* value);
void GR_D3D_CheckResult(GpuResult hr, const char* call, const char* file, int line);
void GR_D3D_BeforeDialog();
void GR_D3D_Finalise();
