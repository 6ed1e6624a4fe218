#pragma once
// The general-information (header) chunk "GEN8" ("GEN7" and "GENL" share its layout).
#include <cstdint>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

constexpr uint32_t kGameDataFormatVersion = 17;  // the version this project writes
constexpr uint32_t kDefaultDebuggerPort = 6502;

// Texts point into the loaded block (null when the file gives none).
struct GeneralRecord {
    bool debugDisabled = true;  // false: a debug build, the profiler starts
    uint8_t version = kGameDataFormatVersion;  // the format version; later fields depend on it
    const char* configName = nullptr;  // "Default" when null
    uint32_t lastInstanceId = 0;  // the highest placed instance id: new instances count on from it
    uint32_t lastTileId = 0;      // the highest placed tile id, kept as read
    uint32_t gameId = 0;          // the game's number, kept as read
    uint8_t guid[16] = {};        // the game's identity, as stored
    const char* projectName = nullptr;  // the game's name: save area and cache folder
    uint32_t windowWidth = 0;           // version >= 8
    uint32_t windowHeight = 0;          // with windowWidth the window's and application surface's size
    uint32_t windowFlags = 0;           // the window's start flags (bits as in WindowCreateInfo)
    const char* displayName = nullptr;  // version >= 10; "Made with Varnholt" when null
    uint64_t activeTargets = 0;         // version >= 11
    uint64_t functionClassifications = UINT64_MAX;  // version >= 12, else -1
    uint32_t value120 = 0;                          // version >= 13
    uint32_t debuggerPort = kDefaultDebuggerPort;   // version >= 14
    std::vector<uint32_t> roomOrder;  // room indices in play order: the first is started
    float fps = 0;  // version >= 14
    bool hasFps = false;  // fps was in the file; else the room speed decides

    const char* ConfigNameOrDefault() const { return configName ? configName : "Default"; }
    const char* DisplayNameOrDefault() const { return displayName ? displayName : "Made with Varnholt"; }
};

// Payload offset of the room order's count for a header version.
uint32_t GameData_RoomOrderOffset(uint32_t version);

// Reads a header chunk; throws GameDataError when a field or the room order lies outside it.
GeneralRecord GameData_ReadGeneral(const GameDataFile& file, const GameDataChunk& chunk);
