#pragma once
// Game data files for the start-up tests, written with the gamedata tool's writer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace startuptest {

// Builds a file twice: the first pass finds where the "CODE" payload lands, the second writes the
// chunks again knowing it (link records name absolute occurrence offsets; sizes do not change).
inline std::vector<uint8_t> BuildWithCodeOffset(const std::function<void(GameDataWriter&, uint32_t)>& write) {
    GameDataWriter first;
    write(first, 0);
    const GameDataFile probe = GameDataFile::FromBytes(first.Finish());
    const GameDataChunk* code = probe.Find(GameData_Tag("CODE"));
    GameDataWriter second;
    write(second, code ? code->offset : 0);
    return second.Finish();
}

// A raw "CODE" payload: u32 count 0, then the given words (the bytecode the links patch).
inline void WriteRawCode(GameDataWriter& w, const std::vector<uint32_t>& words) {
    ChunkBuilder& code = w.Add(GameData_Tag("CODE"));
    code.U32(0);
    for (uint32_t word : words) code.U32(word);
}

struct GameToWrite {
    std::string name = "startup_fixture";
    std::vector<FunctionLinkRecord> functions;  // FUNC records (no occurrences)
    bool unknownChunk = false;                  // adds a chunk "ZZZZ"
    std::function<void(GameDataWriter&)> more;  // adds further chunks after the code
};

// Writes a small game (header, options, objects, code and its function and variable links) to path.
inline std::filesystem::path WriteGame(const std::filesystem::path& path, const GameToWrite& want = {}) {
    GameDataWriter w;
    GeneralRecord header;
    header.projectName = want.name.c_str();
    header.windowWidth = 320;
    header.windowHeight = 240;
    header.fps = 60;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), OptionsRecord{});
    ObjectRecord object;
    object.name = "obj_fixture";
    GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), {object}, header.version);
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {}, header.version);
    if (!want.functions.empty()) GameData_WriteFunctions(w.Add(GameData_Tag("FUNC")), want.functions, header.version);
    if (want.unknownChunk) w.Add(GameData_Tag("ZZZZ")).U32(7);
    if (want.more) want.more(w);
    w.WriteFile(path);
    return path;
}

}  // namespace startuptest
