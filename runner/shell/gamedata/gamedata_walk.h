#pragma once
// The two walks over a loaded game data file: the header pre-scan that runs before the window
// exists, and the main walk that hands every chunk to the loader of its tag.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/shell/gamedata/gamedata_general.h"

struct GameDataPreScan {
    std::optional<GeneralRecord> header;  // from "GEN8", "GEN7" or "GENL"
    bool newCodeFormat = false;           // header version >= 15
    std::vector<uint32_t> stringOffsets;  // "STRG"
    bool codeLoaded = false;              // a "CODE" chunk was seen
    std::vector<uint32_t> codeOffsets;  // "CODE": each row's entry offset, 0 for an empty row
    std::optional<GameDataChunk> variables;   // "VARI", linked by the start-up
    std::optional<GameDataChunk> extensions;  // "EXTN"
};

// Pre-scan of the chunk list (zero-size chunks skipped). Throws GameDataError on a bad chunk.
GameDataPreScan GameData_PreScan(const GameDataFile& file);

using GameDataChunkHandler = std::function<void(const GameDataFile&, const GameDataChunk&)>;

// Main walk: prints "Process Chunk: ..." for every chunk and hands each non-empty one to the handler
// of its tag. Known tags without a handler are passed over; an unknown tag prints
// "unknown Chunk %s:%d\n" on the debug console, makes the result false, and the walk goes on.
bool GameData_DispatchChunks(const GameDataFile& file,
                             const std::unordered_map<uint32_t, GameDataChunkHandler>& handlers);
