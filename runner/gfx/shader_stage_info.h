#pragma once
// One compiled stage description of the shader chunk, parsed into owned tables: constant buffers,
// constants (uniforms), samplers, vertex inputs and the stage's GLSL source.
#include <cstdint>
#include <string>
#include <vector>

class GameDataFile;

struct ShaderStageInfo {
    // A constant buffer.
    struct Buffer {
        std::string name;  // as the stage declares it
        // Its register, two words read and not used, and its bytes.
        int32_t reg, unused1, unused2, size;
    };
    // A constant (uniform).
    struct Constant {
        std::string name;  // the name game code looks it up by
        // Its buffer's index in buffers, its byte offset and bytes there, the type code as stored
        // (square matrices of type 5 are transposed for kind 1 shaders), its columns and rows, and
        // its array elements (0: not an array).
        int32_t buffer, offset, size, type, columns, rows, elements;
    };
    struct Sampler {
        std::string name;     // the name game code looks it up by
        int32_t reg, unused;  // its texture stage; a word read and not used
    };
    struct Input {
        std::string semantic;      // the vertex input's semantic name ("POSITION", "TEXCOORD", ...)
        int32_t index, unused[3];  // the semantic index; three words read and not used
    };
    uint32_t word0 = 0;              // the description's first word, kept as read
    std::vector<Buffer> buffers;     // in the description's order
    std::vector<Constant> constants;  // in the description's order
    std::vector<Sampler> samplers;    // in the description's order
    std::vector<Input> inputs;        // the vertex stage's inputs, in order; empty for the pixel stage
    std::string code;  // GLSL 330 source in the bytecode slot
};

// Parses the description at an absolute offset. False with a reason when a table or the code lies
// outside the file, or a constant lies outside its constant buffer.
bool ShaderStageInfo_Read(const GameDataFile& file, uint32_t offset, ShaderStageInfo* out, std::string* reason);
