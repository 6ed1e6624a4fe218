/*
 * Turns GLSL source pairs into loaded shaders by way of a game data file built in memory. Each
 * pair is reflected into a record, the records are written as one SHDR chunk, and the finished
 * bytes are read back and loaded from there.
 */
#include "tests/gfx/glsl_shader_fixture.h"

#include <string>

#include "runner/gfx/shader.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/glsl_reflect.h"
#include "tools/gamedata/shader_writers.h"

namespace vhgfx {

std::unique_ptr<GameDataFile> LoadGlslShaders(const std::vector<std::pair<const char*, const char*>>& pairs) {
    std::vector<ShaderWrite> records;
    for (const auto& pair : pairs) {
        GlslProgram p = Glsl_Reflect(pair.first, pair.second);
        ShaderWrite& s = records.emplace_back();
        // The record is already in the vector, so the first one gets sh0.
        s.name = "sh" + std::to_string(records.size() - 1);
        s.kind = 1;
        s.vertex.described = s.pixel.described = true;
        s.vertex.info = std::move(p.vertex.info);
        s.pixel.info = std::move(p.pixel.info);
        // Only the info members were moved from p, so the input names are still intact here.
        s.attributes = p.vertex.inputNames;
    }
    GameDataWriter w;
    GameData_WriteShaders(w.Add(GameData_Tag("SHDR")), records);
    auto file = std::make_unique<GameDataFile>(GameDataFile::FromBytes(w.Finish()));
    Shader_LoadChunk(*file, *file->Find(GameData_Tag("SHDR")));
    return file;
}

}  // namespace vhgfx
