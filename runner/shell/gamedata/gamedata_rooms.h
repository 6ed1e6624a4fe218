#pragma once
// The room chunk "ROOM": room templates with their views and placed instances. The layer and
// sequence lists belong to their own readers; only their offsets are kept here.
#include <cstdint>
#include <optional>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

// A view as stored; the fields mean what RoomView's do (room.h), as whole numbers.
struct RoomViewRecord {
    int32_t visible = 0;  // non-zero: visible
    int32_t viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;  // room pixels
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;  // application surface pixels
    int32_t borderH = 32, borderV = 32;  // follow margins, room pixels
    int32_t speedH = -1, speedV = -1;    // follow speeds, room pixels a step; -1 at once
    int32_t followObject = -1;           // the object followed; -1 none
};

constexpr uint32_t kRoomInstanceRecordSize = 48;

struct RoomInstanceRecord {
    uint32_t offset = 0;  // where the 48-byte record lies in the block (loaders point into it)
    int32_t x = 0, y = 0;     // room pixels
    int32_t objectIndex = 0;  // negative: never instantiated
    int32_t id = 0;           // the instance id it gets
    int32_t creationCode = -1;  // a CODE row run after its Create event; -1 none
    float scaleX = 1, scaleY = 1;  // image scale; 1 draws the sprite's size
    float imageSpeed = 1;          // frames a step
    int32_t imageIndex = 0;        // the starting frame
    uint32_t colour = 0xFFFFFFFF;  // low 24 bits blend colour, top byte alpha
    float angle = 0;               // degrees, counter-clockwise
    int32_t preCreateCode = -1;    // a CODE row run before its Create event; -1 none
};

struct RoomRecord {
    uint32_t offset = 0;  // the record's place in the block
    const char* name = nullptr;  // texts point into the loaded block
    const char* caption = nullptr;  // null when the file gives none
    int32_t width = 640, height = 480, speed = 30;  // room pixels, and steps a second
    bool persistent = false;        // kept as it was left
    uint32_t colour = 0xC0C0C0;     // background colour, BGR
    bool showColour = true;         // the background colour is drawn
    int32_t creationCode = -1;      // the room's CODE row; -1 none
    uint16_t flags = 0;  // bit 0 views enabled, bit 1 first display flag, bit 2 clear: second
    int16_t recordVersion = 0;  // above 1: layer list present; above 2: sequence list
    uint32_t backgroundCount = 0;  // legacy: a loader raises "Background found" when non-zero
    std::vector<std::optional<RoomViewRecord>> views;  // empty entries where the offset is 0
    std::vector<RoomInstanceRecord> instances;         // zero offsets are left out
    uint32_t tileCount = 0;  // legacy: a loader raises "Room tiles found\n" when non-zero
    // Format version 6 and up.
    bool physicsWorld = false;
    int32_t unread[4] = {};  // four words the runner does not use, kept so the tool writes them back
    float gravityX = 0, gravityY = 0;  // the physics world's gravity, metres a second squared
    float pixelsToMetres = 0;          // metres one room pixel stands for; 0 when not given
    uint32_t layersOffset = 0;     // record version > 1
    uint32_t sequencesOffset = 0;  // record version > 2
    // The list at sequencesOffset, for the tool to write; the room loader reads it from the file.
    std::vector<int32_t> sequences;
};

// Size of a room record for a format version and record version.
uint32_t GameData_RoomRecordSize(uint32_t formatVersion, int16_t recordVersion);

// Reads the chunk: entry i is room index i, empty where the record offset is 0. Throws
// GameDataError when a record, list or text lies outside the block.
std::vector<std::optional<RoomRecord>> GameData_ReadRooms(const GameDataFile& file, const GameDataChunk& chunk,
                                                          uint32_t formatVersion);
