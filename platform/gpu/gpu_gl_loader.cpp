// The loader context: textures made on other threads while the device's thread draws.
//
// A software driver fills a texture's storage on the thread that makes it: clearing and copying a
// 2048 x 2048 page costs that thread tens of milliseconds, so a room's first frame that made its pages
// stalled the game. A second context in the device's share group lets a worker make them instead. It
// is current on a hidden 1 x 1 window (a context cannot be current on a window that another thread
// draws to under EGL), made current for each texture and released after, so any thread may use it,
// one at a time. VH_GL_LOADER=0 in the environment leaves it out (for measuring the difference).
#include "platform/gpu/gpu_gl_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

struct GlDevice::Loader {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::mutex lock;
};

void GlDevice::StartLoader() {
    if (const char* v = std::getenv("VH_GL_LOADER"); v && std::strcmp(v, "0") == 0) return;
    // Made with the attributes the device's context was made with, so the two can share.
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext c = SDL_GL_CreateContext(w);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    if (!c) {
        SDL_DestroyWindow(w);
        return;
    }
    loader_ = new Loader;
    loader_->window = w;
    loader_->context = c;
}

void GlDevice::StopLoader() {
    if (!loader_) return;
    {
        std::lock_guard<std::mutex> hold(loader_->lock);  // a worker's texture under way finishes first
        SDL_GL_DeleteContext(loader_->context);
        SDL_DestroyWindow(loader_->window);
    }
    delete loader_;
    loader_ = nullptr;
}

bool GlDevice::LoaderMakes(const GpuTextureDesc& d) {
    // Only what ConcurrentCreates promises: a texture to sample, of one level, made with its pixels.
    return d.mipLevels == 1 && d.width > 0 && d.height > 0 && d.sampleCount <= 1 && d.usage != GpuUsage::Staging &&
           d.bind == GPU_BIND_SHADER_RESOURCE && Gpu_FormatBytes(d.format) != 0 && d.format != GpuFormat::D24S8;
}

GpuResult GlDevice::CreateTextureOnLoader(const GpuTextureDesc& d, const void* init, uint32_t rowPitch,
                                          GpuTexture** out) {
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (!loader_) return GPU_E_FAIL;
    if (!init || !LoaderMakes(d)) return GPU_E_INVALIDARG;
    std::lock_guard<std::mutex> hold(loader_->lock);
    if (SDL_GL_MakeCurrent(loader_->window, loader_->context) != 0) return GPU_E_FAIL;
    GLint maxSize = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    GpuResult r = GPU_E_INVALIDARG;
    if (d.width <= maxSize && d.height <= maxSize) {
        GlTexture* t = NewTexture(d);
        if (MakeTextureStorage(t, init, rowPitch)) {
            // The device's context sees the pixels once this context has finished with them.
            gl.Finish();
            *out = t;
            r = GPU_OK;
        } else {
            gl.DeleteTextures(1, &t->name);
            t->name = 0;
            r = GPU_E_OUTOFMEMORY;
        }
        SDL_GL_MakeCurrent(loader_->window, nullptr);
        if (r != GPU_OK) t->Release();
        return r;
    }
    SDL_GL_MakeCurrent(loader_->window, nullptr);
    return r;
}

GpuResult GlDevice::CreateTexture2DInBands(const GpuTextureDesc& d, const GpuBandFill& fill, GpuTexture** out) {
    // On the device's thread too each band is stored before the next is filled: a page made there
    // while a room starts held its whole pixels beside its storage (32 MiB at once for a 2048 x 2048
    // page), the process's peak.
    const bool here = OnOwnerThread();
    if (!here && !loader_) return GpuDevice::CreateTexture2DInBands(d, fill, out);
    if (!out) return GPU_E_INVALIDARG;
    *out = nullptr;
    if (!LoaderMakes(d)) return here ? GpuDevice::CreateTexture2DInBands(d, fill, out) : GPU_E_INVALIDARG;
    const size_t pitch = size_t(d.width) * size_t(Gpu_FormatBytes(d.format));
    GlTexture* t = NewTexture(d);
    // Runs `step` with the device's context (on its thread) or the loader current and the texture
    // bound; false when the loader cannot be made current or GL ran out of memory.
    const auto onContext = [&](auto step) {
        if (here) {
            MakeCurrent();
            const bool ok = step();
            return gl.GetError() != GL_OUT_OF_MEMORY && ok;
        }
        std::lock_guard<std::mutex> hold(loader_->lock);
        if (SDL_GL_MakeCurrent(loader_->window, loader_->context) != 0) return false;
        bool ok = step();
        ok = gl.GetError() != GL_OUT_OF_MEMORY && ok;
        SDL_GL_MakeCurrent(loader_->window, nullptr);
        return ok;
    };
    GpuResult r = GPU_OK;
    if (!onContext([&] {
            GLint maxSize = 0;
            gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
            return d.width <= maxSize && d.height <= maxSize && MakeTextureStorage(t, nullptr, 0);
        }))
        r = t->name ? GPU_E_OUTOFMEMORY : GPU_E_INVALIDARG;
    const int rows = BandRows(pitch);
    std::vector<uint8_t> band(r == GPU_OK ? pitch * size_t(std::min(rows, d.height)) : 0);
    for (int y = 0; r == GPU_OK && y < d.height; y += rows) {
        const int count = std::min(rows, d.height - y);
        if (!fill(band.data(), y, count)) {
            r = GPU_E_FAIL;
            break;
        }
        const bool last = y + count >= d.height;
        if (!onContext([&] {
                gl.ActiveTexture(GL_TEXTURE0 + 15);
                gl.BindTexture(GL_TEXTURE_2D, t->name);
                StoreRows(t, y, count, band.data(), pitch);
                gl.BindTexture(GL_TEXTURE_2D, 0);
                // The device's context sees the pixels once the loader's context has finished with them.
                if (last && !here) gl.Finish();
                return true;
            }))
            r = GPU_E_OUTOFMEMORY;
    }
    if (r != GPU_OK) {
        // Made on the loader, the name goes there; on the device's thread the release deletes it.
        if (!here && t->name) onContext([&] { return gl.DeleteTextures(1, &t->name), true; });
        if (!here) t->name = 0;
        t->Release();
        return r;
    }
    *out = t;
    return GPU_OK;
}

void GlDevice::DeleteTextureOnLoader(GLuint name) {
    if (!name || !loader_) return;
    std::lock_guard<std::mutex> hold(loader_->lock);
    if (SDL_GL_MakeCurrent(loader_->window, loader_->context) != 0) return;
    gl.DeleteTextures(1, &name);
    gl.Flush();
    SDL_GL_MakeCurrent(loader_->window, nullptr);
}
