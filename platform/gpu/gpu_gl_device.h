#pragma once
// The OpenGL 3.3 core back end of the device layer (internal; callers use gpu_device.h).
#include "platform/gpu/gpu_backend.h"
#include "platform/gpu/gpu_gl_functions.h"
#include "platform/gpu/gpu_gl_stream.h"

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class GlDevice;

// Device objects of this back end hold a reference to the device, so the GL context outlives them.
struct GlSampler : GpuSamplerState {
    GlDevice* device = nullptr;
    GLuint name = 0;
    ~GlSampler() override;
};
struct GlBuffer : GpuBuffer {
    GlDevice* device = nullptr;
    GLuint name = 0;
    GLenum target = GL_ARRAY_BUFFER;
    bool mapped = false;
    bool streamed = false;   // lives in the device's stream when written by discarding maps
    // A constant buffer's contents as last given whole to GL; empty once a map may have changed them.
    std::vector<uint8_t> uploaded;
    GLintptr streamAt = -1;  // its region there, or -1 while it has storage of its own (name)
    // The GL buffer and byte offset that hold the contents.
    GLuint Storage(GLintptr* base) const;
    ~GlBuffer() override;
};
struct GlTexture : GpuTexture {
    GlDevice* device = nullptr;
    GLuint name = 0;  // 0 for staging textures and the back buffer
    ~GlTexture() override;
};
struct GlShader : GpuShader {
    GlDevice* device = nullptr;
    GLuint name = 0;
    ~GlShader() override;
};

class GlDevice : public GpuBackendDevice {
public:
    static GpuResult Create(void* window, GlDevice** out);
    ~GlDevice() override;

    GlFunctions gl;

    GPU_BACKEND_CALLS
    void SetIndexBuffer(GpuBuffer* buffer) override { indexBuffer_ = buffer; }
    bool BackBufferHoldsFrames() const override { return backBufferHoldsFrames_; }
    bool BackBufferTakesRedrawnFrames() const override { return backBufferTakesRedrawnFrames_; }
    bool PrefersFewerTargets() const override { return fewerTargets_; }
    bool PrefersIndexedQuads() const override { return true; }
    bool ConcurrentCreates() const override { return loader_ != nullptr; }
    // On the loader, each band goes into the texture's storage as it comes (the loader is held for a
    // band's copy, not while the next band is filled); on the device's thread, the whole image.
    GpuResult CreateTexture2DInBands(const GpuTextureDesc& d, const GpuBandFill& fill, GpuTexture** out) override;
    void PresentedFrames(uint64_t* presented, uint64_t* drawn) override;

    // Used by this back end's objects and swap chain.
    void MakeCurrent();
    // Whether the calling thread is the one the device's context belongs to.
    bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }
    // Deletes a texture name on the loader's context (another thread's texture, never bound here).
    void DeleteTextureOnLoader(GLuint name);
    void ForgetShader(GlShader* s);
    void ForgetTexture(GlTexture* t);
    // A released render target's storage, kept for the next target of the same description (see
    // gpu_gl_kept_targets.cpp); false when it is not kept and must be deleted.
    bool KeepTargetStorage(const GpuTextureDesc& d, GLuint name);
    void ForgetSampler(GlSampler* s);
    // A texture or buffer name GL has deleted.
    void ForgetTextureName(GLuint name);
    void ForgetBuffer(GLuint name);
    GlStream& Stream() { return stream_; }
    // After a swap: fences the frame, waiting first for the one kMaxFramesInFlight presents back.
    void EndPresentedFrame();
    static constexpr int kMaxFramesInFlight = 3;
    void* Window() const { return window_; }
    void SetBackBufferSize(int width, int height);
    bool ClipControl() const { return clipControl_; }

private:
    GlDevice() = default;
    GpuResult Init(void* window);
    void ProbeBackBuffer();
    // The loader: a hidden window's context sharing this one's objects, on which other threads make
    // textures (gpu_gl_loader.cpp).
    void StartLoader();
    void StopLoader();
    GpuResult CreateTextureOnLoader(const GpuTextureDesc& d, const void* init, uint32_t rowPitch, GpuTexture** out);
    // Whether the loader makes textures of this description (what ConcurrentCreates promises).
    static bool LoaderMakes(const GpuTextureDesc& d);
    // A texture object of this device with its description, no GL name yet.
    GlTexture* NewTexture(const GpuTextureDesc& d);
    // Gen, bind and fill the levels of t->desc on the current context; false when GL ran out of memory.
    bool MakeTextureStorage(GlTexture* t, const void* init, uint32_t rowPitch);
    // Copies rows [first, first + count) of level 0 from `rows`, rowPitch bytes apart, on the current
    // context, with t bound on the unit MakeTextureStorage uses.
    void StoreRows(GlTexture* t, int first, int count, const void* rows, size_t rowPitch);
    // Rows of a texture copied per call: the driver holds the share group's texture lock for a whole
    // call, and the other context's draws wait for that lock.
    static int BandRows(size_t rowPitch) { return std::max(1, int((size_t(256) << 10) / std::max<size_t>(1, rowPitch))); }
    void ApplyBlend(const GpuBlendDesc& d);
    void ApplyDepthStencil(const GpuDepthStencilDesc& d, uint32_t ref);
    void ApplyRasterizer(const GpuRasterizerDesc& d);
    void ApplyOrientation();
    void ApplyViewportScissor();
    // GL's scissor test: on only while the scissor state asks for it and the rectangle leaves part
    // of the bound targets out (a test that passes everywhere still costs software rasterisers).
    void ApplyScissorTest();
    // Binds the draw framebuffer unless GL holds it already.
    void BindDrawFramebuffer(GLuint name);
    // Targets set since the last bind are bound by the next draw or clear: a frame that sets its
    // targets again before drawing (the window's frame moved to the back buffer) switches no
    // framebuffer, orientation or rectangles in between.
    void BindPendingTargets() {
        if (targetsPending_) RestoreDrawFramebuffer();
    }
    // Off for a clear or blit, which ignore the scissor; ApplyScissorTest puts it back.
    void SuspendScissorTest();
    void RestoreDrawFramebuffer();
    void AttachToDrawFbo(int slot, GLuint name);
    void BindColourToClearFbo(GLuint name);
    // Kept storage of that description, cleared to zero; 0 when none is kept.
    GLuint TakeTargetStorage(const GpuTextureDesc& d);
    void ClearStorage(const GpuTextureDesc& d, GLuint name);
    void DropKeptTargets();
    int BoundColourSlot(const GpuTexture* t) const;
    void ReadTexture(GpuTexture* src, uint8_t* dest);
    void CopyFromBackBuffer(GlTexture* dest, int x, int y, int width, const GpuRect& box);
    struct Program;
    Program* CurrentProgram();
    // Points the attributes at the vertex buffer unless GL holds a setup the draw can reach with a
    // base vertex; sets baseVertex_.
    void BindVertexInputs(Program& p);
    // Enables exactly the attribute arrays of the mask.
    void EnableAttributes(int enabled);
    // Binds the textures, samplers and constant buffers the stages were given that GL does not
    // hold yet; a frame that unbinds and binds the same ones again then costs GL nothing.
    void BindStageResources();
    // Program, vertex inputs and stage resources of a draw; false when the shaders do not link.
    bool PrepareDraw();
    // Unit 15 was bound by an upload: what GL holds there, and the active unit, are not known.
    void NoteUploadUnitUsed();

    void* window_ = nullptr;
    void* context_ = nullptr;
    std::thread::id owner_ = std::this_thread::get_id();
    struct Loader;
    Loader* loader_ = nullptr;
    bool clipControl_ = false;
    bool backBufferHoldsFrames_ = false;
    bool backBufferTakesRedrawnFrames_ = false;
    bool fewerTargets_ = true;
    int maxSamples_ = 1;

    // Last values given to GL; binding a state object issues only the calls whose values change.
    GpuBlendDesc blend_;
    float blendFactor_[4] = {0, 0, 0, 0};
    GpuDepthStencilDesc depth_;
    uint32_t stencilRef_ = 0;
    GpuRasterizerDesc raster_;
    GpuViewport viewport_;
    GpuRect scissor_;
    // The viewport, depth range and scissor last given to GL, in its own coordinates.
    struct WindowRects {
        int viewport[4];
        double depth[2];
        int scissor[4];
        bool operator==(const WindowRects&) const = default;
    };
    WindowRects appliedRects_ = {{-1, -1, -1, -1}, {-1, -1}, {-1, -1, -1, -1}};
    // Stage resources by unit or binding point: what the stages were given, and what GL holds
    // (kUnknownBinding where that is not known).
    static constexpr int kTextureUnits = 16, kUniformSlots = 28;
    static constexpr GLuint kUnknownBinding = ~0u;
    GLuint wantedTextures_[kTextureUnits] = {}, boundTextures_[kTextureUnits] = {};
    GLuint wantedSamplers_[kTextureUnits] = {}, boundSamplers_[kTextureUnits] = {};
    GLuint wantedUniforms_[kUniformSlots] = {}, boundUniforms_[kUniformSlots] = {};
    int activeUnit_ = 0;
    GlStream stream_;
    struct KeptTarget {
        GpuTextureDesc desc;
        GLuint name;
    };
    std::vector<KeptTarget> kept_;  // oldest first
    GLsync presented_[kMaxFramesInFlight] = {};
    std::vector<GlSampler*> samplers_;  // live ones, handed out again for an equal description
    int presentedNext_ = 0;
    uint64_t presentCount_ = 0;  // frame n's fence is presented_[(n - 1) % kMaxFramesInFlight]
    bool streamMapped_ = false;
    GLuint drawFbo_ = 0, readFbo_ = 0, clearFbo_ = 0, vao_ = 0;
    bool windowTarget_ = true;     // the window framebuffer is bound (lower-left origin)
    int orientation_ = -1;         // windowTarget_ value last applied to clip control and winding
    int backBufferWidth_ = 0, backBufferHeight_ = 0;
    int targetHeight_ = 0;         // height of the bound targets, for flipping window rectangles
    int targetWidth_ = 0;          // width of the bound targets (0: not known)
    bool scissorTestOn_ = false;   // GL_SCISSOR_TEST as GL holds it
    GLuint boundDrawFbo_ = ~0u;    // the draw framebuffer GL holds (~0u: not known)
    bool targetsPending_ = false;  // targets_ / depthView_ are not what GL has bound yet
    GpuTexture* targets_[4] = {};
    GpuTexture* depthView_ = nullptr;
    // What drawFbo_ holds, so rebinding the same targets issues no attachment calls: texture names
    // of colour 0..3 and depth-stencil (slot 4), and its draw buffers. kStaleAttachment forces a
    // re-attach after a texture is deleted (GL may hand its name to a new texture).
    static constexpr GLuint kStaleAttachment = ~0u;
    GLuint attached_[5] = {};
    GLenum drawBuffers_[4] = {GL_COLOR_ATTACHMENT0, GL_NONE, GL_NONE, GL_NONE};
    bool windowDrawBufferSet_ = false;

    struct Program {
        GLuint name = 0;
        GLint clipFix = -1;
        float clipFixValue[2] = {0, 0};  // what the program holds at clipFix (GL's initial zeros)
        // gl_VertexID counts the base vertex: such a program's draws move the attributes instead.
        bool readsVertexId = false;
        std::map<std::string, GLint> attributes;
        // The attribute location of each element of the layout last drawn with (-1: none), kept
        // by that layout's serial so a draw does no name look-ups.
        uint64_t locationsLayout = 0;
        std::vector<GLint> locations;
    };
    std::map<std::pair<GpuShader*, GpuShader*>, Program> programs_;
    GpuShader* vs_ = nullptr;
    GpuShader* ps_ = nullptr;
    GpuInputLayout* layout_ = nullptr;
    GpuBuffer* vertexBuffer_ = nullptr;
    uint32_t stride_ = 0, vbOffset_ = 0;
    GLenum topology_ = GL_TRIANGLES;
    GpuBuffer* indexBuffer_ = nullptr;
    int enabledAttributes_ = 0;
    // What the vertex array and program bindings hold, so a draw repeats none of them.
    GLuint usedProgram_ = 0;                      // 0: none, or not known
    GLuint boundElements_ = kUnknownBinding;      // the vertex array's element buffer
    // The attribute pointers GL holds: set once at `start` bytes into `storage` for this program,
    // layout and stride, then draws from further on in the buffer pass a base vertex instead.
    struct AttributeSetup {
        GLuint storage = 0;  // 0: none set, or not known
        uint64_t layout = 0;
        GLuint program = 0;
        uint32_t stride = 0;
        GLintptr start = 0;
        bool operator==(const AttributeSetup&) const = default;
    };
    AttributeSetup attributes_;
    uint64_t streamDeletions_ = 0;  // the stream's count when the bindings above were last checked
    GLint baseVertex_ = 0;  // of the prepared draw, relative to attributes_.start
};
