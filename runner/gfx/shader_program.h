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

// A constant buffer of either stage with the CPU copy uniforms are written into.
struct ShaderConstantBuffer {
    int32_t reg = 0, size = 0, stage = 0;  // register, bytes; stage 0 vertex, 1 pixel
    std::vector<uint8_t> shadow;   // size bytes, what the next upload sends
    GpuBuffer* buffer = nullptr;   // the device buffer (owned); null after a device loss
    bool dirty = true;             // shadow changed since the last upload
};

// A sampler name of either stage and the stage and register it binds.
struct ShaderSampler {
    std::string name;            // the name shader_get_sampler_index looks up
    int32_t reg = 0, stage = 0;  // its register (the texture stage it binds); 0 vertex, 1 pixel
};

// A uniform of either stage as shader_get_uniform finds it.
struct ShaderUniform {
    std::string name;  // the name game code looks it up by
    // Where it lies (an index into the program's buffers, a byte offset and bytes there) and its
    // shape, as ShaderStageInfo::Constant gives them.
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

    GpuShader* vs = nullptr;  // the vertex stage (owned); null until made and after a release
    GpuShader* ps = nullptr;  // the pixel stage, likewise
    ShaderStageInfo vertexInfo, pixelInfo;      // the game data's descriptions
    std::vector<ShaderConstantBuffer> buffers;  // the vertex stage's, then the pixel stage's
    std::vector<ShaderSampler> samplers;        // likewise
    std::vector<ShaderUniform> uniforms;        // likewise
    std::vector<ShaderInputUsage> inputs;       // the vertex inputs, as vertex format usages
    InputLayoutCache layouts;                   // an input layout per vertex format drawn with
    // What the engine's built-in uniforms were last committed from (matrices, lights, fog, alpha
    // test): a commit from the same inputs leaves them as they are. Empty: upload at the next commit.
    std::vector<uint8_t> committedInputs;

private:
    void BuildTables();
};

// The usage code of a vertex input's semantic name (case-insensitive; unknown names give 4).
int32_t Shader_UsageOfSemantic(const char* semantic);
