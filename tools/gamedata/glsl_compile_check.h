#pragma once
// Test compiles of shader stages on the GL device in a hidden window (the offscreen video driver
// unless SDL_VIDEODRIVER says otherwise). Where no GL 3.3 context can be made the check is skipped.
#include <string>

class GpuDevice;

class GlslCompileCheck {
public:
    GlslCompileCheck();
    ~GlslCompileCheck();
    GlslCompileCheck(const GlslCompileCheck&) = delete;
    GlslCompileCheck& operator=(const GlslCompileCheck&) = delete;

    bool Available() const { return device_ != nullptr; }
    const std::string& WhyUnavailable() const { return why_; }
    // Compiles one stage's stored source as the runner will; false with the GL info log.
    bool Compile(bool vertex, const std::string& source, std::string* log);

private:
    void* window_ = nullptr;
    GpuDevice* device_ = nullptr;
    bool quitVideo_ = false;
    std::string why_;
};
