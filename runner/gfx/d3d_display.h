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
    GpuDevice* device = nullptr;  // null until the display starts and after it is released
    // What the device supports; it sets the largest texture size.
    GpuFeatureLevel featureLevel = GpuFeatureLevel::L11_0;
    GpuDriver driver = GpuDriver::Hardware;  // the one made: hardware, else the software rasteriser
    GpuSwapChain* swapChain = nullptr;  // presents the back buffer into the window
    GpuTexture* backBuffer = nullptr;  // the swap chain's image
    GpuView* backBufferView = nullptr;  // its render-target view
    void* window = nullptr;  // SDL_Window*
    // The start-up flags: 1 full screen, 2 vsync, 8 interpolation, 16 keep aspect, 0x4000 show the
    // window once (else ten times over).
    uint32_t flags = 0;
    int swapWidth = 0, swapHeight = 0;  // the back buffer's pixels
    int windowWidth = 0, windowHeight = 0;  // the window's client pixels
    int displayWidth = 0, displayHeight = 0;  // the part of the window the game draws to, at most the window
    float viewport[4] = {0, 0, 0, 0};  // x, y, width, height of the viewport last set, in target pixels
    // Lost: the device was removed (later failures are not reported again); ready: made and usable;
    // resizing: the swap chain is being resized; vsync: presents wait for the vertical blank.
    bool deviceLost = false, deviceReady = false, resizing = false, vsync = false;
    int multisample = 0;  // samples per pixel asked for; 0 off
    uint32_t multisampleSupported = 0;  // a bit per sample count the device supports (2, 4, 8)
    // Hertz: the monitor's, and the compositor's, which bounds it.
    float refreshRate = 60.0f, compositionRefreshRate = 60.0f;
    int64_t presentCount = 0;  // frames presented since the device was made
    bool frameOpen = false;  // between the frame's begin and its present
    // The open (or last) frame is drawn straight into the back buffer, not the frame render target.
    bool directFrame = false;
    // The frame opened on its render target after a frame drawn into the back buffer, and nothing
    // has reached the target yet: the last frame is still the back buffer's. The first draw into
    // the target copies it there; a clear of the whole frame makes the copy needless.
    bool carryPending = false;
    int64_t presentTime = 0;  // microseconds the last present took; 0 for a frame not presented
    // The window is shown at the first present, not before, so it never shows an empty frame.
    bool windowShown = false;
    // Linear texture filtering; letterboxing to the game's aspect.
    bool interpolation = false, keepAspect = false;
    struct Pacer {
        // Microseconds: this frame's and the last frame's start (-1 before the first), and the drift
        // carried into the next wait.
        int64_t lastStart = -1, previousStart = -1, error = 0;
        int64_t waits[60] = {};  // microseconds of the last 60 vertical-blank waits, a ring
        // The ring's ends, and the waits in it longer than a tenth over the refresh period (ten give up).
        int write = 0, read = 0, slowCount = 0;
        bool fallback = false;  // pacing gave up: the frame loop sleeps instead
        int monitor = -1;  // the monitor the rates were read for; -1 before the first
    } pacer;
    int whiteTextureId = -1;  // a white texture for untextured draws; -1 before the display starts
    GRTexture* whiteTexture = nullptr;  // its device texture; null while the device is down
    GpuAdapterDesc adapter;  // the adapter's name and memory, for reports
    int outputWidth = 0, outputHeight = 0;  // the monitor's pixels; 0 when unknown
    int pendingWidth = -1, pendingHeight = -1;  // a window size to take at the next frame; -1: none
    // The canvas the room is drawn for (GR_D3D_SetCanvasSize).
    int canvasWidth = 640, canvasHeight = 480;
    // the windowed size asked for while in full screen, taken when it ends; -1: none
    int requestedWindowedWidth = -1, requestedWindowedHeight = -1;
};

// The display record (the graphics state record holds it).
D3DDisplay& GR_D3D_Display();

GpuDevice* GR_D3D_Device();
GpuFeatureLevel GR_D3D_FeatureLevel();

bool GR_D3D_Init(void* window, int width, int height, uint32_t flags);
bool GR_D3D_InitDevice(void* window, int width, int height, uint32_t flags);
// On a software GL driver: draws that make it compile, at start-up, what the first frames of a room
// would otherwise wait for (GR_D3D_Init calls it), into a target with depth.
void GR_D3D_WarmUpDraws();
// Those draws into the bound target, each part a pixel stage of its own: 0 the opaque white textured
// quads, 1 a plain colour quad, 2 the tinted textured quads; -1 all.
void GR_D3D_DeviceWarmUpDraws(int part);
// Binds a small throwaway target, with depth or without as the frame target has it (the driver
// compiles a variant for each), for `draws`, then puts the targets back; nothing where the driver
// does not compile at the first draw (or VH_GL_WARM_UP=0).
void GR_D3D_DrawIntoWarmUpTarget(void (*draws)(), bool depth = true);
// Draws one quad with a small texture of each shape (width, height) with the given vertex colours,
// through the runner's draw path in its present state.
void GR_D3D_WarmUpTexturedQuads(const int (*shapes)[2], int count, const uint32_t colours[4]);
// Warm-up draws for what comes after the device's own warm-up (the game's shaders), into the
// warm-up target right after the device's `present`th present, so none delays the first frame.
// Registered from above (at static initialisation); the display runs those due after each present.
// `depth`, when given, tells then whether the frame target has depth (else it has).
void GR_D3D_WarmUpAfterPresent(int present, void (*draws)(), bool (*depth)() = nullptr);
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
