#include "tools/gamedata/glsl_compile_check.h"

#include <SDL2/SDL.h>

#include "platform/gpu/gpu_device.h"

GlslCompileCheck::GlslCompileCheck() {
    // Normal priority: an SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = SDL_GetError();
            return;
        }
        quitVideo_ = true;
    }
    SDL_Window* w = SDL_CreateWindow("gamedata", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        why_ = SDL_GetError();
        return;
    }
    window_ = w;
    const GpuFeatureLevel levels[] = {GpuFeatureLevel::L11_0, GpuFeatureLevel::L10_0};
    GpuCreateParams p;
    p.window = w;
    p.levels = levels;
    p.levelCount = 2;
    if (Gpu_Failed(Gpu_CreateDevice(p, &device_, nullptr))) {
        device_ = nullptr;
        why_ = "no OpenGL 3.3 core context";
    }
}

GlslCompileCheck::~GlslCompileCheck() {
    Gpu_SafeRelease(device_);
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (quitVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlslCompileCheck::Compile(bool vertex, const std::string& source, std::string* log) {
    if (!device_) return true;
    GpuShader* shader = nullptr;
    const GpuResult r = device_->CreateShader(vertex ? GpuStage::Vertex : GpuStage::Pixel, source.data(), source.size(), &shader);
    Gpu_SafeRelease(shader);
    if (!Gpu_Failed(r)) return true;
    *log = Gpu_LastShaderLog();
    return false;
}
