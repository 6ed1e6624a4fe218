#pragma once
// Device textures: a device texture holds its size, format and either a CPU copy of its pixels or
// the encoded image it came from, and makes its device objects (texture, views, mip chain) only
// when it is first bound or read, decoding the image at that moment. The objects can be dropped
// (texture flush) and are made again on the next use. Also the binding of textures to the 8 stages,
// the render-target stack, the stage default texture, the frame render target, the largest texture
// size and the viewport and scissor primitives.
#include <cstdint>

#include "platform/gpu/gpu_device.h"

// Flags of a device texture.
enum : uint32_t {
    kTexKeepFullSize = 0x002,  // the image readers do not apply the global texture scale
    kTexWantsMips = 0x010,
    kTexObjectsMade = 0x080,
    kTexPersistent = 0x100,  // survives a non-forced unload of all textures
    kTexDepth = 0x200,
};
// Creation flags of GR_D3D_CreateTexture.
enum : uint32_t {
    kCreateRenderTarget = 0x02,
    kCreateDepth = 0x04,
    kCreateWantsMips = 0x20,
    kCreatePersistent = 0x40,
};
// Flags of the device objects.
enum : uint32_t { kD3DResolvePending = 0x1, kD3DMultisampled = 0x2, kD3DMipsAllowed = 0x4, kD3DHasMips = 0x8 };

// A device texture's objects on the device (all owned), made on first bind or read.
struct GRTextureD3D {
    GpuTextureDesc desc;            // as the texture was made: size, format, levels, binding
    GpuTexture* texture = nullptr;  // the sampled texture
    GpuView* srv = nullptr;         // its shader view, bound to the stages
    GpuTexture* msTexture = nullptr;  // a multisampled target; never made on this device (always null)
    GpuView* rtv = nullptr;  // the render-target view of a target; null otherwise
    GpuView* dsv = nullptr;  // the depth-stencil view of a depth texture; null otherwise
    uint32_t flags = 0;      // kD3D* bits
};

struct GRTexture {
    uint32_t format = 6;  // the format kind (texture_format.h); 6 is 8-bit RGBA
    int width = 0;        // pixels
    int height = 0;       // pixels
    int mipLimit = 0;  // at most this many levels below the first (0: the full chain)
    int textureId = -1;        // its slot in the texture table; -1 for textures outside it
    uint32_t sampleCount = 1;  // samples per pixel of a target (1: not multisampled)
    uint32_t flags = 0;        // kTex* bits
    GRTextureD3D* d3d = nullptr;  // owned; null until made
    uint8_t* cpu = nullptr;       // owned CPU copy; null for targets, depth and image-backed textures
    const uint8_t* source = nullptr;  // encoded image; owned unless inside the game data block
    uint32_t sourceLength = 0;  // bytes of source
    GRTexture* next = nullptr;  // device-texture list, newest first
    GRTexture* prev = nullptr;  // the newer neighbour; null at the head

    // Linked at the head of the device-texture list.
    explicit GRTexture(int w = 0, int h = 0, int limit = 0);
    // Unlinks and frees what it owns (objects, CPU copy, owned source).
    ~GRTexture();
    GRTexture(const GRTexture&) = delete;
    GRTexture& operator=(const GRTexture&) = delete;
    bool IsRenderTarget() const { return !source && !cpu && !(flags & kTexDepth); }
};

// Largest texture size (2048 until a device exists).
int GR_D3D_MaxTextureSize();
void GR_D3D_UpdateMaxTextureSize();
// Debug level of the flushed/unpacked lines (texture_debug_messages).
void GR_D3D_SetTextureDebugLevel(int level);
int GR_D3D_TextureDebugLevel();
uint32_t GR_D3D_TextureSwapCount();
GRTexture* GR_D3D_TextureListHead();

// Encoded images that lie inside this block (the loaded game data) are never freed by a texture.
void GR_D3D_SetBorrowedImageBlock(const void* data, size_t size);
// A second test for encoded images that are never freed: constant data of an area above this one
// (the particle shape images), installed from there.
void GR_D3D_SetBorrowedImageTest(bool (*contains)(const void* p));

GRTexture* GR_D3D_CreateTexture(int width, int height, int mipLimit, uint32_t creationFlags, uint32_t kind);
GRTexture* GR_D3D_CreateTextureFromPixels(const void* pixels, uint32_t length, int width, int height, int* outWidth,
                                          int* outHeight, uint32_t kind);
// Reads only the size: PNG, GIF, JPEG, QIOF, DDS or "RAW " data; null for anything else. The
// texture takes the data as its source (see GR_D3D_SetBorrowedImageBlock).
GRTexture* GR_D3D_CreateTextureFromImage(const void* data, uint32_t length, int* outWidth, int* outHeight,
                                         int* outKind, bool mayScale);
bool Graphics_CopySurface(GRTexture* t, int w, int h, const void* pixels, uint32_t length, uint32_t kind);

// Mip modes: -1 none (targets, reads), 0 none, 1 all textures, 2 textures that want mips.
void SetupD3DTexture(GRTexture* t, int mode, const uint8_t* pixels = nullptr, int width = 0, int height = 0);
// A PNG page's device texture of one level, decoded a band of rows at a time straight into the
// device's storage, so the page's whole pixels are never held beside it (on the game's thread or a
// worker's). Null when its rows cannot be read so (interlaced, damaged) or the device fails.
GpuTexture* GR_D3D_MakePngTextureInBands(GpuDevice* device, const uint8_t* bytes, size_t length, int* width,
                                         int* height);
// Makes or rebuilds the objects as the mode needs; true when the texture has objects afterwards.
bool GR_D3D_PrepareTexture(GRTexture* t, bool resolve = true, int mode = -1, const uint8_t* pixels = nullptr,
                           int width = 0, int height = 0);
void GR_D3D_SyncTextureMips(GRTexture* t);
void GR_D3D_SyncTextureMipsFromPixels(GRTexture* t, const uint8_t* pixels, int width, int height);
void GR_D3D_ReleaseTextureObjects(GRTexture* t);
void GR_D3D_UnloadTexture(GRTexture* t);
void GR_D3D_UnloadAllTextures(bool force);
// False (and the texture lives on) when it is a colour target of the stack: a runtime error.
bool GR_D3D_FreeTexture(GRTexture* t);
// One level of the mip chain: src is w x h RGBA8, dst max(w/2,1) x max(h/2,1).
void GR_D3D_HalveLevel(const uint8_t* src, int w, int h, uint8_t* dst);

// Stages.
void GR_D3D_SetTexture(int stage, GRTexture* t);
void GR_D3D_SetTextureStage(int stage, GRTexture* t, bool forced);
void GR_D3D_ResetTextureStages();
bool GR_D3D_StageHasTexture(int stage);
GRTexture* GR_D3D_BoundTexture(int stage);

// Render-target stack: levels 0 (base) to 8.
bool GR_D3D_SetRenderTarget(int slot, GRTexture* t, GRTexture* depth);
bool GR_D3D_PushTargets();
bool GR_D3D_PopTargets();
// Binds at the current level the targets the frame opened with (its frame target, or the back
// buffer on the direct path).
void GR_D3D_SetFrameTargets();
void GR_D3D_ApplyTargets();
int GR_D3D_TargetTop();
// Colour targets of the top level (null slots bind the back buffer when all are null); returns 4.
int GR_D3D_CurrentTargets(GRTexture* out[4]);
GRTexture* GR_D3D_CurrentDepthTarget();
// Whether the frame render target is a colour target of the top level.
bool GR_D3D_FrameTargetBound();
// Every level's use of the frame render target becomes the back buffer, and the top is bound.
void GR_D3D_MoveFrameToBackBuffer();

void GR_D3D_CreateDeviceTextures();
void GR_D3D_FreeDeviceTextures();
void GR_D3D_RecreateFrameTarget();
GRTexture* GR_D3D_FrameTarget();
// While frames go straight to the back buffer the frame target's storage is let go (a window's
// worth of pixels); binding the target makes it again. Nothing while a level of the stack holds it.
void GR_D3D_DropFrameTargetStorage();
GRTexture* GR_D3D_StageDefaultTexture();

bool GR_D3D_IsFormatSupported(uint32_t kind);
void GR_D3D_SetViewportRect(int x, int y, int width, int height);
// Whether the device holds this rectangle as its viewport and scissor already, as the stages recorded.
bool GR_D3D_ViewportRectHeld(const GpuDevice* device, int x, int y, int width, int height);
void GR_D3D_SetScissor(int x, int y, int width, int height);
// Says the device's rectangles were set behind the remembered ones: the next viewport set applies.
void GR_D3D_ForgetDeviceRects();
// Gives a device made again the viewport and scissor rectangles in force.
void GR_D3D_ReapplyViewportScissor();
// The remembered viewport: x, y, width, height.
void GR_D3D_GetViewportRect(int out[4]);
// The remembered scissor rectangle: x, y, width, height (the viewport's when last set with it).
void GR_D3D_GetScissor(int out[4]);
// Back-end hooks with nothing to do on this device.
void GR_D3D_PrefetchTexture(GRTexture* t);
void GR_D3D_SetTexturePriority(GRTexture* t, int priority);
void GR_D3D_LogTextureFlushed(GRTexture* t);
void GR_D3D_LogTextureUnpacked(GRTexture* t);
