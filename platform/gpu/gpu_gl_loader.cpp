// The loader contexts: textures made on other threads while the device's thread draws.
//
// A software driver fills a texture's storage on the thread that makes it: clearing and copying a
// 2048 x 2048 page costs that thread tens of milliseconds, so a room's first frame that made its pages
// stalled the game. Contexts in the device's share group let workers make them instead, several at
// once. Each is current on a hidden 1 x 1 window of its own (under EGL a window is current on one
// thread at a time), made current for each texture and released after, so any thread may use any of
// them. The device's thread makes the first; the first worker to use it makes the others, off the
// device's thread. VH_GL_LOADER=0 in the environment leaves them out (for measuring the difference).
#include "platform/gpu/gpu_gl_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/cpu/cores.h"

struct GlDevice::Loader {
    struct Slot {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        bool busy = false;
    };
    std::vector<Slot> slots;
    bool grown = false;
    std::mutex lock;
    std::condition_variable freed;
};

namespace {
// One per core but the device's own, up to the texture workers' count.
int LoaderContextsWanted() { return std::clamp(Cpu_CoresAllowed() - 1, 1, 4); }
}  // namespace

void GlDevice::StartLoader() {
    if (const char* v = std::getenv("VH_GL_LOADER"); v && std::strcmp(v, "0") == 0) return;
    // Made with the attributes the device's context was made with, so the contexts can share.
    std::vector<Loader::Slot> slots;
    for (int i = 0; i < LoaderContextsWanted(); ++i)
        if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN))
            slots.push_back({w, nullptr, false});
    if (slots.empty()) return;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    slots[0].context = SDL_GL_CreateContext(slots[0].window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    if (!slots[0].context) {
        for (const Loader::Slot& s : slots) SDL_DestroyWindow(s.window);
        return;
    }
    loader_ = new Loader;
    loader_->slots = std::move(slots);
}

void GlDevice::StopLoader() {
    if (!loader_) return;
    {
        std::unique_lock<std::mutex> hold(loader_->lock);  // textures under way finish first
        loader_->freed.wait(hold, [&] {
            return std::none_of(loader_->slots.begin(), loader_->slots.end(), [](const Loader::Slot& s) { return s.busy; });
        });
        for (const Loader::Slot& s : loader_->slots) {
            if (s.context) SDL_GL_DeleteContext(s.context);
            SDL_DestroyWindow(s.window);
        }
    }
    delete loader_;
    loader_ = nullptr;
}

int GlDevice::AcquireLoader() {
    Loader& l = *loader_;
    std::unique_lock<std::mutex> hold(l.lock);
    int slot = -1;
    l.freed.wait(hold, [&] {
        for (size_t i = 0; i < l.slots.size(); ++i)
            if (l.slots[i].context && !l.slots[i].busy) return (slot = int(i)) >= 0;
        return false;
    });
    l.slots[size_t(slot)].busy = true;
    const bool grow = !l.grown;
    l.grown = true;
    hold.unlock();
    Loader::Slot& s = l.slots[size_t(slot)];
    if (SDL_GL_MakeCurrent(s.window, s.context) != 0) {
        ReleaseLoader(slot);
        return -1;
    }
    if (grow) {
        // The others share with the one current here; each is made current as it is made.
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        for (size_t i = 1; i < l.slots.size(); ++i) {
            SDL_GLContext c = SDL_GL_CreateContext(l.slots[i].window);
            SDL_GL_MakeCurrent(s.window, s.context);
            if (!c) continue;
            std::lock_guard<std::mutex> made(l.lock);
            l.slots[i].context = c;
            l.freed.notify_all();
        }
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    }
    return slot;
}

void GlDevice::ReleaseLoader(int slot) {
    Loader& l = *loader_;
    SDL_GL_MakeCurrent(l.slots[size_t(slot)].window, nullptr);
    std::lock_guard<std::mutex> hold(l.lock);
    l.slots[size_t(slot)].busy = false;
    l.freed.notify_all();
}

GpuResult GlDevice::CreateTextureOnLoader(const GpuTextureDesc& d, const void* init, uint32_t rowPitch,
                                          GpuTexture** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (!loader_) return GPU_E_FAIL;
    // Only what ConcurrentCreates promises: a texture to sample, of one level, made with its pixels.
    if (!init || d.mipLevels != 1 || d.width <= 0 || d.height <= 0 || d.sampleCount > 1 ||
        d.usage == GpuUsage::Staging || d.bind != GPU_BIND_SHADER_RESOURCE || Gpu_FormatBytes(d.format) == 0 ||
        d.format == GpuFormat::D24S8)
        return GPU_E_INVALIDARG;
    const int slot = AcquireLoader();
    if (slot < 0) return GPU_E_FAIL;
    GLint maxSize = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    GpuResult r = GPU_E_INVALIDARG;
    GlTexture* t = nullptr;
    if (d.width <= maxSize && d.height <= maxSize) {
        t = new GlTexture;
        t->device = this;
        AddRef();
        t->isTexture = true;
        t->desc = d;
        r = GPU_E_OUTOFMEMORY;
        if (MakeTextureStorage(t, init, rowPitch)) {
            // The device's context sees the pixels once this context has finished with them.
            gl.Finish();
            r = GPU_OK;
        } else {
            gl.DeleteTextures(1, &t->name);
            t->name = 0;
        }
    }
    ReleaseLoader(slot);
    if (r == GPU_OK) *out = t;
    else if (t) t->Release();
    return r;
}

void GlDevice::DeleteTextureOnLoader(GLuint name) {
    if (!name || !loader_) return;
    const int slot = AcquireLoader();
    if (slot < 0) return;
    gl.DeleteTextures(1, &name);
    gl.Flush();
    ReleaseLoader(slot);
}
