#include "platform/gpu/gpu_gl_device.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

bool GlFunctions_Load(GlFunctions& gl) {
    bool ok = true;
#define VH_GL_LOAD(type, name)                                                   \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));          \
    ok = ok && gl.name != nullptr;
    VH_GL_FUNCTIONS(VH_GL_LOAD)
#undef VH_GL_LOAD
    return ok;
}

namespace {

bool g_windowAlpha = false;  // the last window was made with an alpha channel asked for

bool HasExtension(GlFunctions& gl, const char* name) {
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, i));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

// The window's swap chain: GL presents the window's own default framebuffer.
class GlSwapChain : public GpuSwapChain {
public:
    GlSwapChain(GlDevice* d, const GpuSwapChainDesc& desc) : device_(d), desc_(desc) {
        device_->AddRef();
        device_->SetBackBufferSize(desc.width, desc.height);
    }
    ~GlSwapChain() override {
        Gpu_SafeRelease(buffer_);
        device_->Release();
    }
    GpuResult GetBuffer(GpuTexture** out) override {
        if (!buffer_) {
            auto* t = new GlTexture;
            t->device = device_;
            device_->AddRef();
            t->isTexture = true;
            t->backBuffer = true;
            t->desc.width = desc_.width;
            t->desc.height = desc_.height;
            t->desc.format = desc_.format;
            t->desc.bind = GPU_BIND_RENDER_TARGET;
            buffer_ = t;
        }
        buffer_->AddRef();
        *out = buffer_;
        return GPU_OK;
    }
    GpuResult ResizeBuffers(int, int width, int height, GpuFormat format) override {
        if (device_->Removed()) return GPU_E_DEVICE_REMOVED;
        desc_.width = width;
        desc_.height = height;
        if (format != GpuFormat::Unknown) desc_.format = format;
        Gpu_SafeRelease(buffer_);
        device_->SetBackBufferSize(width, height);
        return GPU_OK;
    }
    GpuResult SetFullscreenState(bool fullscreen) override {
        auto* w = static_cast<SDL_Window*>(device_->Window());
        if (!w) return GPU_E_NOT_CURRENTLY_AVAILABLE;
        return SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0
                   ? GPU_OK
                   : GPU_E_NOT_CURRENTLY_AVAILABLE;
    }
    GpuResult Present(int interval) override {
        if (device_->Removed()) return GPU_E_DEVICE_REMOVED;
        device_->MakeCurrent();
        if (interval != interval_) {
            SDL_GL_SetSwapInterval(interval > 0 ? 1 : 0);  // may be refused; presenting goes on
            interval_ = interval;
        }
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(device_->Window()));
        device_->EndPresentedFrame();
        return GPU_OK;
    }

private:
    GlDevice* device_;
    GpuSwapChainDesc desc_;
    GpuTexture* buffer_ = nullptr;
    int interval_ = -1;
};

}  // namespace

GpuResult GlDevice::Create(void* window, GlDevice** out) {
    *out = nullptr;
    if (!window) return GPU_E_INVALIDARG;
    auto* d = new GlDevice;
    GpuResult r = d->Init(window);
    if (Gpu_Failed(r)) {
        d->Release();
        return r;
    }
    *out = d;
    return GPU_OK;
}

GpuResult GlDevice::Init(void* window) {
    window_ = window;
    auto* w = static_cast<SDL_Window*>(window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Under X11 the context's framebuffer is chosen again from the attributes asked now: the alpha
    // the window was made with must be asked again, or the back buffer comes without it.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, g_windowAlpha ? 8 : 0);
    context_ = SDL_GL_CreateContext(w);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    if (!context_) return GPU_E_FAIL;
    if (!GlFunctions_Load(gl)) return GPU_E_FAIL;

    GLint major = 0, minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    level_ = major >= 4 ? GpuFeatureLevel::L11_0 : GpuFeatureLevel::L10_0;
    const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    std::snprintf(adapter_.description, sizeof adapter_.description, "%s", renderer ? renderer : "OpenGL");
    adapter_.software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                                     std::strstr(renderer, "SWR"));
    const char* noClip = std::getenv("VH_GL_NO_CLIP_CONTROL");
    const bool clipWanted = !(noClip && *noClip && std::strcmp(noClip, "0") != 0);
    if (clipWanted && ((major == 4 && minor >= 5) || major > 4 || HasExtension(gl, "GL_ARB_clip_control")))
        gl.ClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
    clipControl_ = gl.ClipControl != nullptr;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

    gl.GenFramebuffers(1, &drawFbo_);
    gl.GenFramebuffers(1, &readFbo_);
    gl.GenFramebuffers(1, &clearFbo_);
    gl.GenVertexArrays(1, &vao_);
    gl.BindVertexArray(vao_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);

    // Bring GL to the defaults of the state objects (null binding = default descriptors).
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.Disable(GL_SCISSOR_TEST);
    blend_ = GpuBlendDesc{};
    depth_ = GpuDepthStencilDesc{};
    raster_ = GpuRasterizerDesc{};
    int w0 = 0, h0 = 0;
    SDL_GL_GetDrawableSize(w, &w0, &h0);
    backBufferWidth_ = targetWidth_ = w0;
    backBufferHeight_ = targetHeight_ = h0;
    ApplyOrientation();
    ProbeBackBuffer();
    // Every GL driver pays for a framebuffer switch, the software rasteriser a whole pass; with
    // VH_GL_ROOM_DIRECT=0 the display keeps its usual targets (for measuring the difference).
    if (const char* v = std::getenv("VH_GL_ROOM_DIRECT"); v && *v) fewerTargets_ = std::strcmp(v, "0") != 0;
    StartLoader();
    return GPU_OK;
}

namespace {
// VH_GL_WINDOW_DIRECT in the environment: 0 (always the copy path), 1 (the window keeps its
// frames), "redrawn" (frames redrawn whole only, as on a desktop window), or -1 when it is not set.
constexpr int kRedrawnOnly = 2;
int WindowDirectForced() {
    const char* force = std::getenv("VH_GL_WINDOW_DIRECT");
    if (!force || !*force) return -1;
    if (std::strcmp(force, "redrawn") == 0) return kRedrawnOnly;
    return std::strcmp(force, "0") != 0 ? 1 : 0;
}

bool OnDesktop() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") != 0;
}

// Only the offscreen driver's surface is known to keep its contents over a swap (it has one
// buffer); VH_GL_WINDOW_DIRECT=0 or 1 in the environment overrides that.
bool WindowKeepsFrames() {
    if (const int forced = WindowDirectForced(); forced >= 0) return forced == 1;
    return !OnDesktop();
}
}  // namespace

void Gpu_PrepareWindowFramebuffer() {
    g_windowAlpha = WindowKeepsFrames();
    if (!g_windowAlpha && WindowDirectForced() == 0) return;
    if (g_windowAlpha) SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void Gpu_EndWindowFramebuffer() { SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0); }

// The window's framebuffer was chosen with the window, before this context: read what it has.
void GlDevice::ProbeBackBuffer() {
    GLint alpha = 0, depth = 0, stencil = 0;
    BindDrawFramebuffer(0);
    gl.GetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                           &alpha);
    gl.GetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    gl.GetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                           &stencil);
    backBufferHoldsFrames_ = backBufferTakesRedrawnFrames_ = false;
    if (gl.GetError() != GL_NO_ERROR || depth != 24 || stencil != 8) return;
    if (WindowKeepsFrames())
        backBufferHoldsFrames_ = alpha == 8;
    else
        backBufferTakesRedrawnFrames_ = (alpha == 0 || !OnDesktop()) && WindowDirectForced() != 0;
}

GlDevice::~GlDevice() {
    if (!context_) return;
    MakeCurrent();
    DropKeptTargets();
    for (auto& [key, p] : programs_) gl.DeleteProgram(p.name);
    if (drawFbo_) gl.DeleteFramebuffers(1, &drawFbo_);
    if (readFbo_) gl.DeleteFramebuffers(1, &readFbo_);
    if (clearFbo_) gl.DeleteFramebuffers(1, &clearFbo_);
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    for (GLsync f : presented_)
        if (f) gl.DeleteSync(f);
    stream_.Release(gl);
    StopLoader();
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

// A swap that does not wait for the frame (a pbuffer, a compositor without vsync) lets the driver
// queue frame after frame: latency and memory grow without bound and a frame's time stops saying
// what it costs. Like a swap chain's maximum frame latency, a present waits until no more than
// kMaxFramesInFlight presented frames are still being drawn.
void GlDevice::EndPresentedFrame() {
    GLsync& slot = presented_[presentedNext_];
    if (slot) {
        for (GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;; flags = 0)
            if (gl.ClientWaitSync(slot, flags, 100000000) != GL_TIMEOUT_EXPIRED) break;
        gl.DeleteSync(slot);
    }
    slot = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    presentedNext_ = (presentedNext_ + 1) % kMaxFramesInFlight;
    ++presentCount_;
}

void GlDevice::PresentedFrames(uint64_t* presented, uint64_t* drawn) {
    *presented = presentCount_;
    // Frames further back were waited for by later presents; the driver finishes frames in order.
    *drawn = presentCount_ > uint64_t(kMaxFramesInFlight) ? presentCount_ - kMaxFramesInFlight : 0;
    MakeCurrent();
    for (uint64_t frame = presentCount_; frame > *drawn; --frame) {
        const GLsync fence = presented_[(frame - 1) % kMaxFramesInFlight];
        if (fence && gl.ClientWaitSync(fence, 0, 0) != GL_TIMEOUT_EXPIRED) {
            *drawn = frame;
            break;
        }
    }
}

void GlDevice::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

bool GlDevice::OutputSize(int* width, int* height) const {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

GpuResult GlDevice::CheckMultisampleQualityLevels(GpuFormat, int samples, uint32_t* levels) {
    // Multisampled textures are not made by this back end yet: report no quality levels.
    (void)samples;
    *levels = 0;
    return GPU_OK;
}

GpuResult GlDevice::CreateSwapChain(const GpuSwapChainDesc& d, GpuSwapChain** out) {
    if (!out || d.width <= 0 || d.height <= 0) return GPU_E_INVALIDARG;
    *out = new GlSwapChain(this, d);
    return GPU_OK;
}

void GlDevice::SetBackBufferSize(int width, int height) {
    backBufferWidth_ = width;
    backBufferHeight_ = height;
    if (windowTarget_) {
        targetWidth_ = width;
        targetHeight_ = height;
        ApplyViewportScissor();
    }
}

void GlDevice::Flush() {
    MakeCurrent();
    gl.Flush();
}
