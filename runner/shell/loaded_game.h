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
    std::optional<GameDataFile> file;  // the whole debug file; empty when there is none or it was damaged
    std::vector<uint32_t> entryIndex;    // "DBGI": per code unit, an index into the record offsets
    std::vector<uint32_t> recordOffsets;  // byte offsets of the units' line records in the file
    std::optional<GameDataChunk> scripts;    // "SCPT"
    std::optional<GameDataChunk> instances;  // "INST"
};

struct LoadedGame {
    std::optional<GameDataFile> data;   // the game data block; empty before the load and after the free
    GameDataPreScan scan;               // the header and chunk places, read before anything else
    CompiledCodeDescriptor descriptor;  // what the compiled game handed over; empty without one
    DebugInfoFile debug;                // source lines for error messages and the debugger
    std::string iniPath;                // where "options.ini" was looked for, found or not
    std::time_t startTime = 0;          // wall-clock seconds at start-up (the game's start date)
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
