/*
 * Decodes each object record into an ObjectRecord. GameData_ReadObjects passes readObject to the
 * generic record-list reader, which calls it for every non-zero offset. The fixed 36 bytes come
 * first, then a physics block whose length varies, then the event table, so each step needs the
 * offset where the previous one ended. All objects of a chunk draw on one event budget.
 */
#include "runner/core/gamedata/gamedata_objects.h"

int32_t GameData_ObjectSpriteIndex(int32_t stored) {
    // For example 0x80000005 has bits 28-30 clear and becomes 5, while -1 (0xFFFFFFFF) has them
    // set and is returned unchanged.
    const uint32_t bits = uint32_t(stored);
    return (bits & 0x70000000u) == 0 ? int32_t(bits & 0x7FFFFFFFu) : stored;
}

int32_t GameData_EventCodeIndex(const GameDataFile& file, uint32_t record) {
    file.Require(record, 12, "event record");
    // The offset is widened to 64 bits before adding, so one near the 32-bit limit fails the
    // bounds check instead of wrapping to the start of the block.
    const uint32_t action = file.U32(uint64_t(record) + 8);
    return action == 0 ? -1 : file.I32(uint64_t(action) + kActionCodeIndexOffset);
}

namespace {
// Reads the fields from `at` on; returns the offset just past them.
uint64_t readPhysics(const GameDataFile& file, uint64_t at, uint32_t version, ObjectRecord& o) {
    file.Require(at, 36, "object physics");
    o.usesPhysics = file.U32(at) != 0;
    o.isSensor = file.U32(at + 4) != 0;
    o.shape = file.I32(at + 8);
    o.density = file.F32(at + 12);
    o.restitution = file.F32(at + 16);
    o.group = file.I32(at + 20);
    o.linearDamping = file.F32(at + 24);
    o.angularDamping = file.F32(at + 28);
    // The count is read here but its points come later: from version 9, 12 more bytes lie between
    // them.
    const int32_t count = file.I32(at + 32);
    at += 36;
    if (version >= 9) {
        file.Require(at, 12, "object physics");
        o.friction = file.F32(at);
        o.awake = file.U32(at + 4) != 0;
        o.kinematic = file.U32(at + 8) != 0;
        at += 12;
    }
    // Must precede the unsigned cast below, which would turn -1 into 4294967295. The extent check
    // then runs before the resize, so a count larger than the block can hold never reaches the
    // allocation.
    if (count < 0) GameData_Fail("Game data: object physics point count %d is negative\n", count);
    file.RequireArray(at, uint32_t(count), 8, "object shape points");
    o.points.resize(size_t(count));
    for (auto& p : o.points) {
        p.x = file.F32(at);
        p.y = file.F32(at + 4);
        at += 8;
    }
    return at;
}

void readEvents(const GameDataFile& file, uint64_t at, ObjectRecord& o, GameDataBudget& budget) {
    const std::vector<uint32_t> lists = file.CountedList(at, "object event table");
    for (size_t type = 0; type < lists.size(); ++type) {
        // A zero offset means no events of this type; the position still counts, so later types
        // keep their numbers.
        if (lists[type] == 0) continue;
        for (uint32_t entry : file.CountedList(lists[type], "object event list")) {
            budget.Spend(1, "object events");
            ObjectEventRecord e;
            e.type = int32_t(type);
            e.codeIndex = GameData_EventCodeIndex(file, entry);
            e.number = file.I32(entry);
            o.events.push_back(e);
        }
    }
}

ObjectRecord readObject(const GameDataFile& file, uint32_t at, uint32_t version, GameDataBudget& budget) {
    ObjectRecord o;
    file.Require(at, 36, "object record");
    o.name = file.String(file.U32(at));
    o.spriteIndex = GameData_ObjectSpriteIndex(file.I32(at + 4));
    o.visible = file.U32(at + 8) != 0;
    o.managed = file.U32(at + 12) != 0;
    o.solid = file.U32(at + 16) != 0;
    o.depth = file.I32(at + 20);
    o.persistent = file.U32(at + 24) != 0;
    o.parentIndex = file.I32(at + 28);
    o.maskIndex = file.I32(at + 32);
    uint64_t next = uint64_t(at) + 36;
    // Before version 6 the event table follows directly at byte 36 and the physics defaults stay.
    // With version 9 and 4 points it starts at 36 + 36 + 12 + 32 = 116.
    if (version >= 6) next = readPhysics(file, next, version, o);
    readEvents(file, next, o, budget);
    return o;
}
}  // namespace

std::vector<std::optional<ObjectRecord>> GameData_ReadObjects(const GameDataFile& file,
                                                              const GameDataChunk& chunk,
                                                              uint32_t formatVersion) {
    return GameData_ReadRecordList<ObjectRecord>(file, chunk, "object list", [&](uint32_t at, GameDataBudget& b) {
        return readObject(file, at, formatVersion, b);
    });
}
