#pragma once
// One compiled stage description of the shader chunk, parsed into owned tables: constant buffers,
// constants (uniforms), samplers, vertex inputs and the stage's GLSL source.
#include <cstdint>
#include <string>
#include <vector>

class GameDataFile;

struct ShaderStageInfo {
    struct Buffer {
        std::string name;
        int32_t reg, unused1, unused2, size;
    };
    struct Constant {
        std::string name;
        int32_t buffer, offset, size, type, columns, rows, elements;
    };
    struct Sampler {
        std::string name;
        int32_t reg, unused;
    };
    struct Input {
        std::string semantic;
        int32_t index, unused[3];
    };
    uint32_t word0 = 0;
    std::vector<Buffer> buffers;
    std::vector<Constant> constants;
    std::vector<Sampler> samplers;
    std::vector<Input> inputs;
    std::string code;  // GLSL 330 source in the bytecode slot
};

// Parses the description at an absolute offset. False with a reason when a table or the code lies
// outside the file, or a constant lies outside its constant buffer.
bool ShaderStageInfo_Read(const GameDataFile& file, uint32_t offset, ShaderStageInfo* out, std::string* reason);
