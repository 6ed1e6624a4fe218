#pragma once
// Reflection of a GLSL 330 shader pair for the shader records: uniform blocks laid out by std140,
// loose uniforms gathered into a block of their own, samplers given texture stages, and the vertex
// inputs. The stored source is the one the device compiles (see platform/gpu/gpu_device.h):
// no #version line, samplers renamed to "vh_Sampler<N>" by #define, loose uniforms inside a
// "vh_VSBuffer<N>" / "vh_PSBuffer<N>" block.
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/gfx/shader_stage_info.h"

class GlslError : public std::runtime_error {
public:
    explicit GlslError(const std::string& message) : std::runtime_error(message) {}
};

// Type codes of the constant table: only 5 (float matrix) changes how values are packed.
enum GlslTypeCode { kGlslBool = 1, kGlslInt = 2, kGlslFloat = 3, kGlslMatrix = 5 };

struct GlslStage {
    ShaderStageInfo info;                  // tables, with the source to store in `info.code`
    std::vector<std::string> inputNames;   // vertex inputs as declared (in_POSITION0, ...)
    int columnMajorMatrices = 0, rowMajorMatrices = 0;
};

struct GlslProgram {
    GlslStage vertex, pixel;
};

// Throws GlslError naming the stage and line of the first declaration it cannot take.
GlslProgram Glsl_Reflect(const std::string& vertexSource, const std::string& pixelSource);
