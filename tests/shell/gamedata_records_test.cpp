// Object, room, code and link records: write with the tool's writers, read back with the runner's.
#include <gtest/gtest.h>

#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_lists.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "tests/shell/gamedata_test_support.h"

namespace VH_UNITY_ID {

using namespace gdtest;

namespace {
// Builds a file around a single chunk that the callback fills. The array reference of five chars
// accepts only four-letter tags plus the terminator, so a tag of another length does not compile.
template <typename F>
GameDataFile oneChunk(const char (&tag)[5], F write) {
    GameDataWriter w;
    write(w.Add(GameData_Tag(tag)));
    return GameDataFile::FromBytes(w.Finish());
}

// Friction, awake and kinematic are set away from 0.2, true and false, the values the reader
// supplies when a file lacks them. The version test below depends on that difference.
ObjectRecord sampleObject() {
    ObjectRecord o;
    o.name = "obj_cook";
    o.spriteIndex = 12;
    o.visible = false;
    o.managed = true;
    o.solid = true;
    o.depth = -100;
    o.persistent = true;
    o.parentIndex = 0;
    o.maskIndex = 3;
    o.usesPhysics = true;
    o.isSensor = true;
    o.shape = 2;
    o.density = 0.5f;
    o.restitution = 0.25f;
    o.group = -1;
    o.linearDamping = 0.125f;
    o.angularDamping = 0.75f;
    o.friction = 0.9f;
    o.awake = false;
    o.kinematic = true;
    o.points = {{1, 2}, {3.5f, -4}};
    // Type 3 has two events and several types have none, so both grouping and gaps are covered.
    // The list is in ascending type order because the file keeps one list per type and the
    // comparison goes index by index.
    o.events = {{0, 0, 5}, {3, 0, 6}, {3, 2, -1}, {8, 64, 7}};
    return o;
}
}  // namespace

TEST(GameDataObjects, RecordsRoundTripWithGapsPhysicsAndEvents) {
    ObjectRecord parent;
    parent.name = "obj_parent";
    // The empty middle slot must survive as an empty slot; closing the gap would move the third
    // object from index 2 to 1 and break references by index.
    const std::vector<std::optional<ObjectRecord>> objects = {parent, std::nullopt, sampleObject()};
    const GameDataFile file =
        oneChunk("OBJT", [&](ChunkBuilder& c) { GameData_WriteObjects(c, objects, 17); });
    const auto r = GameData_ReadObjects(file, *file.Find(GameData_Tag("OBJT")), 17);
    ASSERT_EQ(r.size(), 3u);
    // Has to hold before r[0] and r[2] are dereferenced below.
    ASSERT_TRUE(r[0] && !r[1] && r[2]);
    EXPECT_STREQ(r[0]->name, "obj_parent");
    EXPECT_TRUE(r[0]->events.empty());
    const ObjectRecord& o = *r[2];
    const ObjectRecord e = sampleObject();
    EXPECT_STREQ(o.name, e.name);
    EXPECT_EQ(o.spriteIndex, 12);
    EXPECT_EQ(std::tie(o.visible, o.managed, o.solid, o.persistent), std::make_tuple(false, true, true, true));
    EXPECT_EQ(std::tie(o.depth, o.parentIndex, o.maskIndex), std::make_tuple(-100, 0, 3));
    EXPECT_EQ(std::tie(o.usesPhysics, o.isSensor, o.shape, o.group), std::make_tuple(true, true, 2, -1));
    // Exact comparison is right here: the same 32-bit floats are stored and loaded, with no
    // arithmetic in between.
    EXPECT_EQ(std::tie(o.density, o.restitution, o.linearDamping, o.angularDamping, o.friction),
              std::tie(e.density, e.restitution, e.linearDamping, e.angularDamping, e.friction));
    EXPECT_EQ(std::tie(o.awake, o.kinematic), std::make_tuple(false, true));
    ASSERT_EQ(o.points.size(), 2u);
    EXPECT_EQ(o.points[1].x, 3.5f);
    EXPECT_EQ(o.points[1].y, -4.0f);
    ASSERT_EQ(o.events.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(o.events[i].type, e.events[i].type);
        EXPECT_EQ(o.events[i].number, e.events[i].number);
        EXPECT_EQ(o.events[i].codeIndex, e.events[i].codeIndex);
    }
}

TEST(GameDataObjects, PhysicsBlockFollowsTheFormatVersion) {
    // Version 8: no friction, awake or kinematic in the file; version 5: no physics block at all.
    for (uint32_t version : {8u, 5u}) {
        SCOPED_TRACE(version);
        // The same full record is written for both versions, so the differences below come from
        // the version alone.
        const GameDataFile file =
            oneChunk("OBJT", [&](ChunkBuilder& c) { GameData_WriteObjects(c, {sampleObject()}, version); });
        const auto r = GameData_ReadObjects(file, *file.Find(GameData_Tag("OBJT")), version);
        const ObjectRecord& o = *r.at(0);
        // The sample holds 0.9, so 0.2 proves that the reader filled in its own value.
        EXPECT_FLOAT_EQ(o.friction, 0.2f);
        EXPECT_TRUE(o.awake);
        EXPECT_FALSE(o.kinematic);
        // Version 8 keeps the physics switch and both points; version 5 gives false and no points
        // although the sample has them.
        EXPECT_EQ(o.usesPhysics, version >= 6);
        EXPECT_EQ(o.points.size(), version >= 6 ? 2u : 0u);
        // The events lie behind the physics block, so finding all four also shows that the reader
        // skipped the right number of bytes for this version.
        EXPECT_EQ(o.events.size(), 4u);
    }
}

TEST(GameDataObjects, SpriteIndexClearsBit31OnlyWithoutBits28To30) {
    // -1 has bits 28 to 30 set as well as 31, so it must pass through unchanged.
    EXPECT_EQ(GameData_ObjectSpriteIndex(-1), -1);
    // Bits 28 to 30 are clear, so only bit 31 is dropped and 5 remains.
    EXPECT_EQ(GameData_ObjectSpriteIndex(int32_t(0x80000005u)), 5);
    // Bit 28 is set, which is enough to leave the whole value alone, bit 31 included.
    EXPECT_EQ(GameData_ObjectSpriteIndex(int32_t(0x90000005u)), int32_t(0x90000005u));
    EXPECT_EQ(GameData_ObjectSpriteIndex(7), 7);
}

// Fills one room, with a view, an empty view slot and two instances, and checks that the slots and
// values come back at the same indices.
TEST(GameDataRooms, RecordsRoundTripWithViewsAndInstances) {
    RoomRecord room;
    room.name = "rm_kitchen";
    room.caption = "Kitchen";
    room.width = 1280;
    room.height = 720;
    room.speed = 60;
    room.persistent = true;
    room.colour = 0x203040;
    room.showColour = false;
    room.creationCode = 9;
    room.flags = 0b101;
    // This is the record's own version number, stored as data; the layout is chosen by the 17
    // passed to writer and reader.
    room.recordVersion = 3;
    room.physicsWorld = true;
    room.unread[2] = 77;
    room.gravityX = 1.5f;
    room.gravityY = 9.75f;
    room.pixelsToMetres = 0.03125f;
    // Nothing real lies at these two offsets. The test relies on the room reader handing them back
    // without following them.
    room.layersOffset = 1234;
    room.sequencesOffset = 5678;
    RoomViewRecord view;
    view.visible = 1;
    view.viewWidth = 1280;
    view.portHeight = 720;
    view.followObject = 4;
    room.views = {view, std::nullopt};
    RoomInstanceRecord inst;
    inst.x = -5;
    inst.y = 17;
    inst.objectIndex = 2;
    inst.id = 100004;
    inst.creationCode = 3;
    inst.scaleX = -1;
    inst.scaleY = 2;
    inst.imageSpeed = 0.5f;
    inst.imageIndex = 4;
    inst.colour = 0x80FFFFFF;
    inst.angle = 90;
    inst.preCreateCode = 8;
    // Two instances with the same id: the reader neither refuses nor merges duplicates.
    room.instances = {inst, inst};
    // An instance without a valid object index must still be returned, not dropped, so that the
    // list keeps its length and order.
    room.instances[1].objectIndex = -1;
    const std::vector<std::optional<RoomRecord>> rooms = {std::nullopt, room};
    const GameDataFile file = oneChunk("ROOM", [&](ChunkBuilder& c) { GameData_WriteRooms(c, rooms, 17); });

    const auto r = GameData_ReadRooms(file, *file.Find(GameData_Tag("ROOM")), 17);
    ASSERT_EQ(r.size(), 2u);
    ASSERT_FALSE(r[0]);
    const RoomRecord& m = *r[1];
    EXPECT_STREQ(m.name, "rm_kitchen");
    EXPECT_STREQ(m.caption, "Kitchen");
    EXPECT_EQ(std::tie(m.width, m.height, m.speed, m.creationCode), std::make_tuple(1280, 720, 60, 9));
    EXPECT_EQ(std::tie(m.persistent, m.showColour, m.physicsWorld), std::make_tuple(true, false, true));
    EXPECT_EQ(m.colour, 0x203040u);
    EXPECT_EQ(m.flags, 0b101);
    EXPECT_EQ(m.recordVersion, 3);
    EXPECT_EQ(m.unread[2], 77);
    EXPECT_EQ(std::tie(m.gravityX, m.gravityY, m.pixelsToMetres),
              std::tie(room.gravityX, room.gravityY, room.pixelsToMetres));
    EXPECT_EQ(std::tie(m.layersOffset, m.sequencesOffset), std::make_tuple(1234u, 5678u));
    EXPECT_EQ(std::tie(m.backgroundCount, m.tileCount), std::make_tuple(0u, 0u));
    ASSERT_EQ(m.views.size(), 2u);
    ASSERT_TRUE(m.views[0]);
    EXPECT_FALSE(m.views[1]);
    EXPECT_EQ(std::tie(m.views[0]->visible, m.views[0]->viewWidth, m.views[0]->portHeight, m.views[0]->followObject),
              std::make_tuple(1, 1280, 720, 4));
    // The test never sets this field, so 32 is the default of a view record.
    EXPECT_EQ(m.views[0]->borderH, 32);
    ASSERT_EQ(m.instances.size(), 2u);
    const RoomInstanceRecord& i = m.instances[0];
    EXPECT_EQ(std::tie(i.x, i.y, i.objectIndex, i.id, i.creationCode, i.imageIndex, i.preCreateCode),
              std::make_tuple(-5, 17, 2, 100004, 3, 4, 8));
    EXPECT_EQ(std::tie(i.scaleX, i.scaleY, i.imageSpeed, i.angle), std::make_tuple(-1.0f, 2.0f, 0.5f, 90.0f));
    EXPECT_EQ(i.colour, 0x80FFFFFFu);
    EXPECT_EQ(m.instances[1].objectIndex, -1);
    // Loaders point into the block: the offset names the 48-byte record.
    EXPECT_EQ(file.I32(i.offset + 12), 100004);
}

// Only the numbers of backgrounds and tiles are kept in the room record. At version 5 the physics
// switch set below has no place in the file, so it must read as false.
TEST(GameDataRooms, LegacyListsAreCountedAndOldVersionsStopAtTheTiles) {
    RoomRecord room;
    room.backgroundCount = 2;
    room.tileCount = 1;
    room.physicsWorld = true;
    const GameDataFile file = oneChunk("ROOM", [&](ChunkBuilder& c) { GameData_WriteRooms(c, {room}, 5); });
    // Copies the room out, because the vector returned by the reader is gone at the end of this
    // statement and a reference into it would dangle.
    const RoomRecord r = *GameData_ReadRooms(file, *file.Find(GameData_Tag("ROOM")), 5).at(0);
    EXPECT_EQ(r.backgroundCount, 2u);
    EXPECT_EQ(r.tileCount, 1u);
    EXPECT_FALSE(r.physicsWorld);  // not in a version 5 record
}

// Writes the same two entries with the bytecode apart from the records (version 15 and up) and
// with it directly behind each record header (version 14).
TEST(GameDataCode, EntriesKeepTheirOrderInBothLayouts) {
    const uint8_t a[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    const uint8_t b[] = {0xAA, 0xBB, 0xCC};
    CodeEntryRecord first, second;
    first.name = "vhl_Object_obj_board_Create_0";
    // The record only points at the array, so a and b have to stay alive until the writer has run.
    first.bytecode = a;
    first.length = sizeof a;
    first.localsCount = 3;
    // Packs two numbers into one word: the low 13 bits hold the argument count 2 and the bits
    // above hold the flags 5, which makes 40962.
    first.argumentWord = 2 | (5 << 13);
    first.startOffset = 4;
    second.name = "vhl_Script_scr_cap1";
    second.bytecode = b;
    second.length = sizeof b;
    for (uint32_t version : {17u, 14u}) {
        SCOPED_TRACE(version);
        const GameDataFile file =
            oneChunk("CODE", [&](ChunkBuilder& c) { GameData_WriteCode(c, {first, second}, version); });
        const auto r = GameData_ReadCode(file, *file.Find(GameData_Tag("CODE")), version);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_STREQ(r[0].name, first.name);
        EXPECT_STREQ(r[1].name, second.name);
        // Checked before the memcmp, which would otherwise read past a shorter result.
        ASSERT_EQ(r[0].length, 8u);
        EXPECT_EQ(0, std::memcmp(r[0].bytecode, a, 8));
        EXPECT_EQ(0, std::memcmp(r[1].bytecode, b, 3));
        const bool separate = version >= 15;
        // The version 14 record has no room for locals, arguments or a start offset, so the values
        // set above come back as 0.
        EXPECT_EQ(r[0].localsCount, separate ? 3 : 0);
        EXPECT_EQ(r[0].ArgumentCount(), separate ? 2 : 0);
        EXPECT_EQ(r[0].ArgumentFlags(), separate ? 5 : 0);
        EXPECT_EQ(r[0].startOffset, separate ? 4u : 0u);
        // In the separate layout the stored distance counts from its own field at record offset
        // 12: a record at 100 with distance 20 has its code at 132. In the older layout the code
        // starts 8 bytes into the record.
        EXPECT_EQ(r[0].bytecodeOffset, separate ? r[0].offset + 12 + r[0].bytecodeRelative : r[0].offset + 8);
    }
}

TEST(GameDataCode, BytecodeOutsideTheFileIsRejected) {
    const uint8_t a[] = {1, 2, 3, 4};
    CodeEntryRecord e;
    e.name = "x";
    e.bytecode = a;
    e.length = 4;
    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("CODE"));
    GameData_WriteCode(c, {e}, 17);
    // The value is still positive as a signed number, but adding 16 or more to it passes the
    // 32-bit signed maximum. The bounds check therefore has to hold for sums that large.
    c.PatchU32(12, 0x7FFFFFF0);  // length of the only entry (entry at payload 8)
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    EXPECT_THROW(GameData_ReadCode(file, *file.Find(GameData_Tag("CODE")), 17), GameDataError);
}

TEST(GameDataLinks, FunctionsAndVariablesRoundTripInBothFormats) {
    // The second function has no occurrences and a first occurrence of 0; it must still be listed,
    // as entries are found by index.
    const std::vector<FunctionLinkRecord> funcs = {{"draw_sprite", 2, 100}, {"instance_create_depth", 0, 0}};
    VariablesRecord vars;
    vars.globalCount = 3;
    vars.memberCount = 4;
    vars.flags = 1;
    // The fields are name, instance kind, variable id, occurrences and first occurrence. Two
    // entries share a kind and differ in id.
    vars.entries = {{"score", -5, 100000, 1, 64}, {"x", -1, 0, 0, 0}, {"y", -1, 1, 0, 0}};
    for (uint32_t version : {17u, 14u}) {
        SCOPED_TRACE(version);
        GameDataWriter w;
        GameData_WriteFunctions(w.Add(GameData_Tag("FUNC")), funcs, version);
        GameData_WriteVariables(w.Add(GameData_Tag("VARI")), vars, version);
        const GameDataFile file = GameDataFile::FromBytes(w.Finish());
        const auto f = GameData_ReadFunctions(file, *file.Find(GameData_Tag("FUNC")), version);
        ASSERT_EQ(f.size(), 2u);
        EXPECT_STREQ(f[1].name, "instance_create_depth");
        EXPECT_EQ(std::tie(f[0].occurrences, f[0].firstOccurrence), std::make_tuple(2u, 100u));
        const VariablesRecord v = GameData_ReadVariables(file, *file.Find(GameData_Tag("VARI")), version);
        EXPECT_FALSE(v.tooSmall);
        ASSERT_EQ(v.entries.size(), 3u);
        EXPECT_STREQ(v.entries[0].name, "score");
        EXPECT_EQ(std::tie(v.entries[0].occurrences, v.entries[0].firstOccurrence), std::make_tuple(1u, 64u));
        // The three header numbers, the kind and the id are checked only from version 15 on; for
        // 14 the test asks just for names and occurrences.
        if (version >= 15) {
            EXPECT_EQ(std::tie(v.globalCount, v.memberCount, v.flags), std::make_tuple(3u, 4u, 1u));
            EXPECT_EQ(std::tie(v.entries[0].instanceKind, v.entries[0].variableId), std::make_tuple(-5, 100000));
        }
    }
}

TEST(GameDataLinks, ShortVariableChunkMeansNoTable) {
    // 31 bytes are too few for the table. The reader says so through tooSmall and does not throw,
    // so a caller must look at that flag before using the entries.
    const GameDataFile file = oneChunk("VARI", [](ChunkBuilder& c) { c.Zeros(31); });
    EXPECT_TRUE(GameData_ReadVariables(file, file.Chunks()[0], 17).tooSmall);
}

TEST(GameDataLists, IdAndTextListsRoundTrip) {
    GameDataWriter w;
    GameData_WriteIdList(w.Add(GameData_Tag("GLOB")), {4, 9});
    // A negative id must come back as -1, so the list is read as signed numbers.
    GameData_WriteIdList(w.Add(GameData_Tag("VHEN")), {-1});
    GameData_WriteStringList(w.Add(GameData_Tag("FEAT")), {"Box2D", "Sequences"});
    // No STRG chunk is added by hand; the writer supplies it, and the last check below finds it by
    // tag.
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    EXPECT_EQ(GameData_ReadIdList(file, *file.Find(GameData_Tag("GLOB"))), (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(GameData_ReadIdList(file, *file.Find(GameData_Tag("VHEN"))), (std::vector<int32_t>{-1}));
    const auto feat = GameData_ReadStringList(file, *file.Find(GameData_Tag("FEAT")));
    ASSERT_EQ(feat.size(), 2u);
    EXPECT_STREQ(feat[1], "Sequences");
    // The pool lists both texts too.
    EXPECT_EQ(GameData_ReadStringList(file, *file.Find(GameData_Tag("STRG"))).size(), 2u);
}

TEST(GameDataLists, ScriptsRoundTripWithEmptySlotsAndANamelessOneIsRefused) {
    // Starts with three empty slots; slot 1 is left that way to stand between two real scripts.
    std::vector<std::optional<ScriptChunkEntry>> scripts(3);
    scripts[0] = ScriptChunkEntry{true, "scr_a", 7};
    scripts[2] = ScriptChunkEntry{true, "scr_b", -1};
    const GameDataFile file = oneChunk("SCPT", [&](ChunkBuilder& c) { GameData_WriteScripts(c, scripts); });
    const std::vector<ScriptChunkEntry> read = GameData_ReadScripts(file, file.Chunks()[0]);
    // The empty slot counts towards the size and is marked by present being false, so scr_b stays
    // at index 2.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[0].present);
    EXPECT_STREQ(read[0].name, "scr_a");
    EXPECT_EQ(read[0].codeIndex, 7);
    EXPECT_FALSE(read[1].present);
    EXPECT_EQ(read[2].codeIndex, -1);

    // A record whose name offset is 0, and one that runs past the chunk's file.
    const GameDataFile nameless = oneChunk("SCPT", [](ChunkBuilder& c) {
        // The label lets the offset be written before the record's position is known; Bind fixes
        // it afterwards.
        const ChunkBuilder::Label record = c.NewLabel();
        c.U32(1);
        c.Ref(record);
        c.Bind(record);
        c.U32(0);
        c.I32(3);
    });
    // A missing name is an error for the whole chunk, unlike an empty slot, which is a normal
    // result.
    EXPECT_THROW(GameData_ReadScripts(nameless, nameless.Chunks()[0]), GameDataError);
    const GameDataFile cut = oneChunk("SCPT", [](ChunkBuilder& c) {
        c.U32(1);
        // The only record offset points far beyond the end of the file, so it has to be checked
        // before the record is read.
        c.U32(0x7FFFFFF0);
    });
    EXPECT_THROW(GameData_ReadScripts(cut, cut.Chunks()[0]), GameDataError);
}

// Offsets may name the same bytes many times, so a small file can ask for far more memory than its
// size. The reader has to limit the total it expands, not just check that each offset lies inside
// the file.
TEST(GameDataObjects, SharedRecordsCannotExpandPastTheFileSize) {
    // Hand-made hostile layout: every object index names one record, whose one event list names one
    // entry ten times. Two indices are fine; a hundred would expand past the file's size.
    for (uint32_t count : {2u, 100u}) {
        SCOPED_TRACE(count);
        GameDataWriter w;
        ChunkBuilder& c = w.Add(GameData_Tag("OBJT"));
        const ChunkBuilder::Label record = c.NewLabel(), list = c.NewLabel(), entry = c.NewLabel();
        c.U32(count);
        // A further object costs only 4 bytes here but expands into a full record with ten events.
        // A hundred of them ask for 1000 events from a payload of roughly 550 bytes.
        for (uint32_t i = 0; i < count; ++i) c.Ref(record);
        c.Bind(record);
        c.Zeros(36 + 48);  // fields and physics block with no points
        c.U32(1);          // one event type
        c.Ref(list);
        c.Bind(list);
        c.U32(10);
        // Ten references to one 12-byte entry, the second level of the multiplication.
        for (int i = 0; i < 10; ++i) c.Ref(entry);
        c.Bind(entry);
        c.Zeros(12);
        const GameDataFile file = GameDataFile::FromBytes(w.Finish());
        if (count == 2) {
            // Sharing as such is allowed: the second object gets all ten events of its own.
            EXPECT_EQ(GameData_ReadObjects(file, file.Chunks()[0], 17).at(1)->events.size(), 10u);
        } else {
            EXPECT_THROW(GameData_ReadObjects(file, file.Chunks()[0], 17), GameDataError);
        }
    }
}
}  // namespace VH_UNITY_ID
