#pragma once
// What one run keeps of its game: the data block, the header pre-scan, the compiled-code descriptor,
// the debug file and the kept chunk lists. Lives from RunnerLoadGame to GameData_Free.
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/shell/compiled_code.h"
#include "runner/core/debug/source_lines.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/shell/gamedata/gamedata_walk.h"

struct DebugInfoFile {
    std::optional<GameDataFile> file;
    std::vector<uint32_t> entryIndex;    // "DBGI": per code unit, an index into the record offsets
    std::vector<uint32_t> recordOffsets;
    std::optional<GameDataChunk> scripts;    // "SCPT"
    std::optional<GameDataChunk> instances;  // "INST"
};

struct LoadedGame {
    std::optional<GameDataFile> data;
    GameDataPreScan scan;
    CompiledCodeDescriptor descriptor;
    DebugInfoFile debug;
    std::string iniPath;
    std::time_t startTime = 0;
    std::optional<GameDataChunk> texturePageEntries;  // "TPAG"
    std::vector<int32_t> globalScripts;               // "GLOB"
    std::vector<int32_t> gameEndScripts;              // "VHEN"
    std::vector<const char*> features;                // "FEAT"

    uint32_t Version() const { return scan.header ? scan.header->version : 0; }
};

LoadedGame& Runner_LoadedGame();

// Locates and reads the game data file, reads "options.ini" and the debug file. Ends the run with
// exit code 1 (after "Unable to find game!!: %s") when there is no game to read.
bool RunnerLoadGame();

// Reads "<game file without extension>.qbdebug" when it exists and is well formed.
void GameData_ReadDebugFile(const std::string& gamePath, DebugInfoFile& debug);
// Reads a debug file's chunks into debug (a damaged file is dropped, saying why).
void GameData_UseDebugFile(GameDataFile file, DebugInfoFile& debug);
// Pointer into the debug file for code unit i, or null.
const uint8_t* GameData_GetDebugInfo(int index);
// Unit i's record: u32 offset of its source text in the file (0: none), u32 entry count n, then n
// entries {i32 bytecode offset, i32 source position in code points}. False (both empty) when the
// unit has none or it does not fit the file.
bool GameData_GetDebugLines(int index, CodeLineTable* lines, const char** source);

// True when the pointer lies inside the loaded game data block (texts and arrays there are used in
// place: never freed or written).
bool GameData_Contains(const void* pointer);

// Frees the block, the descriptor and the debug file.
void GameData_Free();
