#pragma once
// A shader's device program: the two stage shaders built from GLSL, the constant buffers with their
// CPU shadows, the sampler and uniform tables that name lookups use, the vertex inputs and the
// input layouts made per vertex format. Shadows outlive a device loss, so uniform values survive.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/gfx/input_layout.h"
#include "runner/gfx/shader_stage_info.h"

struct GpuBuffer;
struct GpuShader;

struct ShaderConstantBuffer {
    int32_t reg = 0, size = 0, stage = 0;  // stage 0 vertex, 1 pixel
    std::vector<uint8_t> shadow;
    GpuBuffer* buffer = nullptr;
    bool dirty = true;
};

struct ShaderSampler {
    std::string name;
    int32_t reg = 0, stage = 0;
};

struct ShaderUniform {
    std::string name;
    int32_t buffer = 0, offset = 0, size = 0, type = 0, columns = 0, rows = 0, elements = 0;
};

class ShaderProgram {
public:
    ShaderProgram(ShaderStageInfo vertex, ShaderStageInfo pixel);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Makes the two shaders and the device buffers: 0, or -1 (vertex) / -2 (pixel) on failure
    // (then nothing stays made). Also rebuilds the sampler, uniform and input tables.
    int CreateDeviceObjects();
    void ReleaseDeviceObjects();

    // Packs byte count bytes of data into the uniform's shadow (arrays of short vectors one
    // 16-byte register an element; square matrices transposed for kind 1 shaders); never writes
    // past the uniform.
    void SetUniform(int index, const void* data, int byteCount, int shaderKind);
    void BindConstantBuffers();
    GpuInputLayout* GetInputLayout(int32_t formatId);

    GpuShader* vs = nullptr;
    GpuShader* ps = nullptr;
    ShaderStageInfo vertexInfo, pixelInfo;
    std::vector<ShaderConstantBuffer> buffers;
    std::vector<ShaderSampler> samplers;
    std::vector<ShaderUniform> uniforms;
    std::vector<ShaderInputUsage> inputs;
    InputLayoutCache layouts;
    // What the engine's built-in uniforms were last committed from (matrices, lights, fog, alpha
    // test): a commit from the same inputs leaves them as they are. Empty: upload at the next commit.
    std::vector<uint8_t> committedInputs;

private:
    void BuildTables();
};

// The usage code of a vertex input's semantic name (case-insensitive; unknown names give 4).
int32_t Shader_UsageOfSemantic(const char* semantic);
