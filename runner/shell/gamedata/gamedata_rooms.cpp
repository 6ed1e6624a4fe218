/*
 * Decodes room records into plain structs. A record is bounds-checked first, then its fields are
 * read at fixed offsets, with the tail's size set by the format and record versions. Views and
 * instances are reached through offset lists of their own, and their entries are charged to the
 * caller's budget.
 */
#include "runner/shell/gamedata/gamedata_rooms.h"

// The layer and sequence offsets add 4 bytes each to the 88-byte record: format 16 with record
// version 2 gives 92, with version 3 it gives 96.
uint32_t GameData_RoomRecordSize(uint32_t formatVersion, int16_t recordVersion) {
    if (formatVersion < 6) return 56;
    if (recordVersion > 2) return 96;
    return recordVersion > 1 ? 92 : 88;
}

namespace {
// Offset 0 means there is no list; otherwise the first word at the offset is the count.
uint32_t listCount(const GameDataFile& file, uint32_t offset) { return offset ? file.U32(offset) : 0; }

RoomViewRecord readView(const GameDataFile& file, uint32_t at) {
    file.Require(at, 56, "room view");
    int32_t f[14];
    for (int i = 0; i < 14; ++i) f[i] = file.I32(uint64_t(at) + 4 * i);
    // Filled by position, so the members of RoomViewRecord must stay in the file's order.
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13]};
}

RoomInstanceRecord readInstance(const GameDataFile& file, uint32_t at) {
    file.Require(at, kRoomInstanceRecordSize, "room instance");
    const uint64_t a = at;
    RoomInstanceRecord r;
    r.offset = at;
    r.x = file.I32(a);
    r.y = file.I32(a + 4);
    r.objectIndex = file.I32(a + 8);
    r.id = file.I32(a + 12);
    r.creationCode = file.I32(a + 16);
    r.scaleX = file.F32(a + 20);
    r.scaleY = file.F32(a + 24);
    r.imageSpeed = file.F32(a + 28);
    r.imageIndex = file.I32(a + 32);
    r.colour = file.U32(a + 36);
    r.angle = file.F32(a + 40);
    r.preCreateCode = file.I32(a + 44);
    return r;
}

RoomRecord readRoom(const GameDataFile& file, uint32_t at, uint32_t version, GameDataBudget& budget) {
    // These 56 bytes include recordVersion at offset 38, which must be read before the full size
    // can be worked out and checked below.
    file.Require(at, 56, "room record");
    const uint64_t a = at;
    RoomRecord r;
    r.offset = at;
    r.name = file.String(file.U32(a));
    r.caption = file.String(file.U32(a + 4));
    r.width = file.I32(a + 8);
    r.height = file.I32(a + 12);
    r.speed = file.I32(a + 16);
    r.persistent = file.I32(a + 20) != 0;
    r.colour = file.U32(a + 24);
    r.showColour = file.I32(a + 28) != 0;
    r.creationCode = file.I32(a + 32);
    r.flags = file.U16(a + 36);
    r.recordVersion = file.I16(a + 38);
    r.backgroundCount = listCount(file, file.U32(a + 40));
    if (const uint32_t views = file.U32(a + 44))
        for (uint32_t v : file.CountedList(views, "room view list")) {
            // Empty slots are charged too, before the vector grows.
            budget.Spend(1, "room lists");
            r.views.push_back(v ? std::optional(readView(file, v)) : std::nullopt);
        }
    if (const uint32_t instances = file.U32(a + 48))
        for (uint32_t i : file.CountedList(instances, "room instance list")) {
            budget.Spend(1, "room lists");
            // Leaving out zero offsets moves later instances down, so an index here can differ
            // from the one in the file's list; r.offset still tells which record it was.
            if (i != 0) r.instances.push_back(readInstance(file, i));
        }
    r.tileCount = listCount(file, file.U32(a + 52));
    if (version >= 6) {
        file.Require(at, GameData_RoomRecordSize(version, r.recordVersion), "room record");
        r.physicsWorld = file.I32(a + 56) != 0;
        for (int i = 0; i < 4; ++i) r.unread[i] = file.I32(a + 60 + 4 * i);
        r.gravityX = file.F32(a + 76);
        r.gravityY = file.F32(a + 80);
        r.pixelsToMetres = file.F32(a + 84);
        if (r.recordVersion > 1) r.layersOffset = file.U32(a + 88);
        if (r.recordVersion > 2) r.sequencesOffset = file.U32(a + 92);
    }
    return r;
}
}  // namespace

std::vector<std::optional<RoomRecord>> GameData_ReadRooms(const GameDataFile& file, const GameDataChunk& chunk,
                                                          uint32_t formatVersion) {
    return GameData_ReadRecordList<RoomRecord>(file, chunk, "room list", [&](uint32_t at, GameDataBudget& b) {
        return readRoom(file, at, formatVersion, b);
    });
}
