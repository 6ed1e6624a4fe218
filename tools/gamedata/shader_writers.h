#pragma once
// Writer of the "SHDR" chunk: shader records with their stage descriptions (reflection tables and
// GLSL source in the code slot), or a bare text in place of a stage that has no program.
#include <string>
#include <vector>

#include "runner/gfx/shader_stage_info.h"
#include "tools/gamedata/chunk_builder.h"

struct ShaderStageWrite {
    bool described = false;   // write `info` as a stage description
    ShaderStageInfo info;
    std::string text;         // otherwise, when not empty, a NUL-terminated text
};

struct ShaderWrite {
    bool present = true;      // false leaves the table slot empty (offset 0)
    std::string name;
    uint32_t kind = 0;        // bit 31 adds the extended tail (version 1, four empty blocks)
    ShaderStageWrite vertex, pixel;
    std::vector<std::string> attributes;
};

void GameData_WriteShaders(ChunkBuilder& out, const std::vector<ShaderWrite>& shaders);
