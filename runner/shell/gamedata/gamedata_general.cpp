/*
 * Reads the game's general settings from a chunk that grew with its version. Each group of fields
 * is read only from the version that introduced it, and the rest keep the record's defaults. The
 * in reader takes offsets within the chunk, while file takes absolute ones, hence the added base.
 */
#include "runner/shell/gamedata/gamedata_general.h"

#include <cstring>

// Each step equals the size of the fields added before the list: version 11 puts 8 bytes at 104,
// which moves it to 112. A new field there must be matched here.
uint32_t GameData_RoomOrderOffset(uint32_t version) {
    if (version < 8) return 44;
    if (version < 10) return 100;
    switch (version) {
        case 10: return 104;
        case 11: return 112;
        case 12: return 120;
        case 13: return 124;
        default: return 128;
    }
}

GeneralRecord GameData_ReadGeneral(const GameDataFile& file, const GameDataChunk& chunk) {
    GameDataChunkReader in(file, chunk);
    GeneralRecord r;
    // Covers everything up to the project name's offset at 40, which the unchecked reads below
    // rely on.
    in.Require(0, 44, "header fields");
    const uint32_t base = chunk.offset;
    r.debugDisabled = file.U8(base) != 0;
    r.version = file.U8(base + 1);
    r.configName = file.String(file.U32(base + 8));
    r.lastInstanceId = file.U32(base + 12);
    r.lastTileId = file.U32(base + 16);
    r.gameId = file.U32(base + 20);
    std::memcpy(r.guid, file.Data() + base + 24, sizeof r.guid);
    r.projectName = file.String(file.U32(base + 40));
    const uint32_t v = r.version;
    if (v >= 8) {
        in.Require(60, 12, "window fields");
        r.windowWidth = file.U32(base + 60);
        r.windowHeight = file.U32(base + 64);
        r.windowFlags = file.U32(base + 68);
    }
    if (v >= 10) r.displayName = file.String(in.U32(100));
    if (v >= 11) {
        in.Require(104, 8, "active targets");
        r.activeTargets = file.U64(base + 104);
    }
    if (v >= 12) {
        in.Require(112, 8, "function classifications");
        r.functionClassifications = file.U64(base + 112);
    }
    if (v >= 13) r.value120 = in.U32(120);
    if (v >= 14) r.debuggerPort = in.U32(124);
    const uint32_t order = GameData_RoomOrderOffset(v);
    r.roomOrder = in.CountedList(order, "room order");
    if (v >= 14) {
        // Five 64-bit values the runner does not use lie between the order and the frame rate.
        const uint64_t fpsAt = order + 4 + 4ull * r.roomOrder.size() + 40;
        // The position depends on the room count: with 3 rooms in version 14 it is 128 + 4 + 12 +
        // 40 = 184.
        in.Require(fpsAt, 4, "frames per second");
        r.fps = file.F32(base + fpsAt);
        r.hasFps = true;
    }
    return r;
}
