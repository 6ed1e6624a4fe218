#pragma once
// The graphics device layer: a device, its immediate context and a swap chain, shaped like the
// operations the graphics code was designed around (state objects, buffers, textures and views,
// shaders and input layouts, map/copy, present). Two back ends:
//   - OpenGL 3.3 core through SDL2 (gpu_gl_device.cpp); the GL context lives on the window given at
//     creation, so the device needs the window where the original design only needed it for the
//     swap chain.
//   - the null device (gpu_null_device.cpp): records calls and keeps CPU copies, needs no display.
//
// Conventions that keep the engine's behaviour on GL:
//   - Row 0 is the top everywhere: texture render targets use an upper-left clip origin, uploads and
//     read-back are top row first; the window framebuffer keeps GL's lower-left origin and only its
//     viewport and scissor rectangles are flipped. Clip-space depth is 0..1 (z below 0 is clipped).
//     Clockwise triangles (as seen on screen) are front faces.
//     Without clip control (or with VH_GL_NO_CLIP_CONTROL=1 in the environment) a vertex-shader
//     epilogue flips y for texture targets and maps z from 0..1 to -1..1.
//   - Clears ignore scissor and write masks.
//   - State objects are descriptors; binding one issues only the GL calls whose values change.
//     Samplers are GL sampler objects.
//   - Dynamic buffers mapped with write-discard are orphaned; no-overwrite maps unsynchronised.
//   - Depth-stencil read-back gives depth in the low 24 bits and stencil in the top 8 bits.
//
// Shaders are GLSL 330 core source in place of compiled bytecode (the game data keeps the shader
// record and reflection layout and stores this source instead). The source must not carry a
// #version line (the device adds "#version 330 core" and its epilogue). Conventions:
//   - Vertex inputs: "in_" + semantic + index, e.g. in_POSITION0, in_COLOR0, in_TEXCOORD0,
//     in_NORMAL0; an input layout element (semantic, index) feeds the input of that name. An input
//     layout fails with GPU_E_INVALIDARG when the vertex shader has an input no element feeds.
//   - Constant buffers are std140 uniform blocks named by stage and slot: "vh_VSBuffer<N>" for
//     vertex-stage slot N, "vh_PSBuffer<N>" for pixel-stage slot N (N 0-13). std140 lays out the
//     scalar, vector, matrix and array members the engine uses the same way as its constant buffers.
//   - Matrices are the engine's row-major matrices uploaded unchanged: declare them
//     "layout(row_major) mat4" and transform row vectors, "vec4(p, 1.0) * worldviewprojmat".
//   - Texture stage N is the sampler uniform "vh_Sampler<N>" (N 0-7); texture coordinates (0, 0)
//     are the top-left texel.
//   - The pixel shader writes "out vec4 vh_FragColor" (extra targets vh_FragColor1-3).
#include "platform/gpu/gpu_types.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Reference-counted device object: created with one reference; Release frees at zero.
class GpuObject {
public:
    GpuObject() = default;
    GpuObject(const GpuObject&) = delete;
    GpuObject& operator=(const GpuObject&) = delete;
    void AddRef() { ++refs_; }
    void Release() {
        if (--refs_ == 0) delete this;
    }
    int RefCount() const { return refs_; }

protected:
    virtual ~GpuObject() = default;

private:
    std::atomic<int> refs_{1};
};

// Releases and nulls a pointer to a device object.
template <class T>
void Gpu_SafeRelease(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

struct GpuBlendState : GpuObject { GpuBlendDesc desc; };
struct GpuDepthStencilState : GpuObject { GpuDepthStencilDesc desc; };
struct GpuRasterizerState : GpuObject { GpuRasterizerDesc desc; };
struct GpuSamplerState : GpuObject { GpuSamplerDesc desc; };

struct GpuResource : GpuObject {
    bool isTexture = false;
    std::vector<uint8_t> cpu;  // null device: the contents; GL: staging contents
};
struct GpuBuffer : GpuResource { GpuBufferDesc desc; };
struct GpuTexture : GpuResource {
    GpuTextureDesc desc;
    bool backBuffer = false;
    // A released render target's storage may be kept for the next target of its description; off,
    // it goes back at once.
    bool reuseStorage = true;
    std::vector<std::vector<uint8_t>> mips;  // null device: the contents of levels 1 and up
};

enum class GpuViewKind : uint8_t { ShaderResource, RenderTarget, DepthStencil };
struct GpuView : GpuObject {
    GpuViewKind kind = GpuViewKind::ShaderResource;
    GpuTexture* texture = nullptr;  // holds a reference
    ~GpuView() override { Gpu_SafeRelease(texture); }
};

enum class GpuStage : uint8_t { Vertex, Pixel };
struct GpuShader : GpuObject {
    GpuStage stage = GpuStage::Vertex;
    std::string source;
    std::vector<std::string> inputs;  // vertex inputs the shader reads
};

struct GpuInputLayout : GpuObject {
    struct Element {
        std::string name;  // "in_" + semantic + index
        GpuElementFormat format;
        uint32_t offset;
    };
    std::vector<Element> elements;
    // Unique for the process's life and never 0: what is worked out per layout can be kept by it
    // without a later layout made at the same address being taken for this one.
    const uint64_t serial = NextSerial();

private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
};

// Fills a band of a texture's rows (GpuDevice::CreateTexture2DInBands).
using GpuBandFill = std::function<bool(uint8_t* band, int first, int count)>;

class GpuSwapChain : public GpuObject {
public:
    virtual GpuResult GetBuffer(GpuTexture** out) = 0;
    virtual GpuResult ResizeBuffers(int bufferCount, int width, int height, GpuFormat format) = 0;
    virtual GpuResult SetFullscreenState(bool fullscreen) = 0;
    virtual GpuResult Present(int syncInterval) = 0;
    // There is no vertical-blank wait on this platform: both return GPU_E_UNSUPPORTED.
    virtual GpuResult GetContainingOutput() { return GPU_E_UNSUPPORTED; }
    virtual GpuResult WaitForVBlank() { return GPU_E_UNSUPPORTED; }
};

class GpuDevice : public GpuObject {
public:
    virtual GpuFeatureLevel FeatureLevel() const = 0;
    virtual const GpuAdapterDesc& Adapter() const = 0;
    // The right and bottom edge of the first output's desktop rectangle; false when there is none.
    virtual bool OutputSize(int* width, int* height) const = 0;

    virtual GpuResult CreateBlendState(const GpuBlendDesc& d, GpuBlendState** out) = 0;
    virtual GpuResult CreateDepthStencilState(const GpuDepthStencilDesc& d, GpuDepthStencilState** out) = 0;
    virtual GpuResult CreateRasterizerState(const GpuRasterizerDesc& d, GpuRasterizerState** out) = 0;
    virtual GpuResult CreateSamplerState(const GpuSamplerDesc& d, GpuSamplerState** out) = 0;
    virtual GpuResult CreateBuffer(const GpuBufferDesc& d, const void* init, GpuBuffer** out) = 0;
    // init: top row first, rowPitch bytes apart (mip level 0 only).
    virtual GpuResult CreateTexture2D(const GpuTextureDesc& d, const void* init, uint32_t rowPitch,
                                      GpuTexture** out) = 0;
    // Whether other threads may call CreateTexture2D (a shader-readable texture made with its pixels)
    // while the device's own thread draws, and Release such a texture before that thread has used it.
    virtual bool ConcurrentCreates() const { return false; }
    // The same texture made a band of rows at a time: `fill` writes rows [first, first + count) into
    // `band`, width * format bytes apart, top band first, and returns false to give the texture up
    // (GPU_E_FAIL). A device that stores each band before asking for the next never holds the whole
    // image beside the storage; this form fills a whole image and makes the texture from it.
    virtual GpuResult CreateTexture2DInBands(const GpuTextureDesc& d, const GpuBandFill& fill, GpuTexture** out);
    virtual GpuResult CreateView(GpuViewKind kind, GpuTexture* texture, GpuView** out) = 0;
    virtual GpuResult CreateShader(GpuStage stage, const char* source, size_t length, GpuShader** out) = 0;
    virtual GpuResult CreateInputLayout(const GpuInputElement* elements, int count, GpuShader* vs,
                                        GpuInputLayout** out) = 0;
    virtual GpuResult CheckMultisampleQualityLevels(GpuFormat format, int samples, uint32_t* levels) = 0;
    virtual GpuResult CreateSwapChain(const GpuSwapChainDesc& d, GpuSwapChain** out) = 0;
    virtual GpuResult GetDeviceRemovedReason() = 0;

    // Immediate context. Binding takes no references; callers keep bound objects alive.
    virtual void SetBlendState(GpuBlendState* s, const float factor[4], uint32_t sampleMask) = 0;
    virtual void SetDepthStencilState(GpuDepthStencilState* s, uint32_t stencilRef) = 0;
    virtual void SetRasterizerState(GpuRasterizerState* s) = 0;
    virtual void SetSamplers(int first, int count, GpuSamplerState* const* samplers) = 0;
    virtual void SetShaderResources(int first, int count, GpuView* const* views) = 0;
    virtual void SetConstantBuffers(GpuStage stage, int first, int count, GpuBuffer* const* buffers) = 0;
    virtual void SetShader(GpuStage stage, GpuShader* shader) = 0;
    virtual void SetInputLayout(GpuInputLayout* layout) = 0;
    virtual void SetVertexBuffer(GpuBuffer* buffer, uint32_t stride, uint32_t offset) = 0;
    virtual void SetTopology(GpuTopology topology) = 0;
    virtual void SetRenderTargets(int count, GpuView* const* targets, GpuView* depth) = 0;
    virtual void SetViewport(const GpuViewport& v) = 0;
    virtual void SetScissorRect(const GpuRect& r) = 0;
    virtual void Draw(uint32_t vertexCount, uint32_t firstVertex) = 0;
    // 32-bit indices, counted from the vertex buffer's offset.
    virtual void SetIndexBuffer(GpuBuffer* buffer) = 0;
    virtual void DrawIndexed(uint32_t indexCount) = 0;
    virtual void ClearRenderTargetView(GpuView* target, const float rgba[4]) = 0;
    virtual void ClearDepthStencilView(GpuView* depth, uint32_t flags, float z, uint8_t stencil) = 0;
    virtual void UpdateSubresource(GpuResource* r, const void* data, uint32_t rowPitch) = 0;
    virtual GpuResult Map(GpuResource* r, GpuMap kind, GpuMapped* out) = 0;
    virtual void Unmap(GpuResource* r) = 0;
    // Copies a whole texture (same size and format); a staging destination receives the pixels.
    virtual void CopyResource(GpuResource* dest, GpuResource* src) = 0;
    // Uploads into a box of one mip level (null box: the whole level); data top row first, rowPitch
    // bytes apart. The box must lie inside the level.
    virtual void UpdateTextureRegion(GpuTexture* t, int level, const GpuRect* box, const void* data,
                                     uint32_t rowPitch) = 0;
    // Copies the box of level 0 of src to (x, y) of dest (same format, except from the back buffer,
    // whose pixels come in dest's format); a staging destination receives the pixels. The boxes must
    // lie inside both textures.
    virtual void CopyTextureRegion(GpuTexture* dest, int x, int y, GpuTexture* src, const GpuRect& box) = 0;
    // Whether textures of the format can be created, sampled, drawn into and blended.
    virtual bool FormatSupported(GpuFormat format) = 0;
    // Whether a frame drawn straight into the swap chain's back buffer comes out as it would in a
    // texture target copied there: the back buffer has 8-bit alpha, 24-bit depth and 8-bit stencil
    // and keeps its contents over a present. Only then may the display skip its frame copy.
    virtual bool BackBufferHoldsFrames() const { return false; }
    // Whether a frame that begins with a clear of the whole frame may be drawn straight into the
    // back buffer although the buffer does not keep its contents over a present (a desktop window):
    // it has 24-bit depth and 8-bit stencil, and on a desktop no alpha channel, so the window stays
    // opaque and the frame's alpha writes go nowhere.
    virtual bool BackBufferTakesRedrawnFrames() const { return false; }
    // Whether each change of render target costs the device a pass of its own (a tiling or
    // software rasteriser ends its pass there), so the display should draw a frame through as few
    // targets as gives the same pixels.
    virtual bool PrefersFewerTargets() const { return false; }
    // Whether a list of quads costs the device less as four vertices each through an index list
    // than as six listed vertices (its vertex stage shades each listed vertex).
    virtual bool PrefersIndexedQuads() const { return false; }
    virtual void Flush() = 0;
    // The frames presented so far, and how many of the first of them the device has finished drawing:
    // a driver frees a resource released meanwhile only once no frame in flight reads it. A device
    // that draws each frame at once counts none.
    virtual void PresentedFrames(uint64_t* presented, uint64_t* drawn) { *presented = *drawn = 0; }

    // Test hook: the device behaves as removed from now on (present and resize fail with
    // GPU_E_DEVICE_REMOVED, GetDeviceRemovedReason gives `reason`).
    virtual void InjectDeviceLoss(GpuResult reason) = 0;
};

struct GpuCreateParams {
    GpuDriver driver = GpuDriver::Hardware;
    void* window = nullptr;  // SDL_Window* for the GL back end
    const GpuFeatureLevel* levels = nullptr;
    int levelCount = 0;
};

// Creates a device: Hardware is the GL back end, Software the null device. The reached feature
// level is the first of `levels` the device supports; none gives GPU_E_INVALIDARG.
GpuResult Gpu_CreateDevice(const GpuCreateParams& p, GpuDevice** out, GpuFeatureLevel* reached);

// The GL info log of the calling thread's last failed shader compile or link (also printed on the
// debug console); empty before any failure.
const char* Gpu_LastShaderLog();

// Before the window is made (its framebuffer is chosen with it): where frames may be drawn straight
// into the back buffer (the offscreen driver, or VH_GL_WINDOW_DIRECT=1 in the environment), asks
// for the 8-bit alpha, 24-bit depth and 8-bit stencil the engine's targets have; elsewhere the
// window gets the depth and stencil alone (an alpha channel may make a desktop window translucent),
// for frames that are redrawn whole, unless VH_GL_WINDOW_DIRECT=0 (=redrawn takes that path on
// any driver).
// Gpu_EndWindowFramebuffer, right after the window is made, puts the alpha request back so later
// windows of the process get the defaults; the device's context asks for the window's alpha again.
void Gpu_PrepareWindowFramebuffer();
void Gpu_EndWindowFramebuffer();

// Test hook: when set, Hardware creation fails with GPU_E_FAIL (as on a machine without GL).
void Gpu_SetHardwareDisabled(bool disabled);
