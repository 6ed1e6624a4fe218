#pragma once
// The object chunk "OBJT": one record per object index, with its physics block and its events.
#include <cstdint>
#include <optional>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

struct ObjectPoint {
    float x = 0;
    float y = 0;
};

// One event of an object: the event type is the position of its list in the event table.
struct ObjectEventRecord {
    int32_t type = 0;
    int32_t number = 0;
    int32_t codeIndex = -1;  // -1: no code (also when the entry has no action)
};

struct ObjectRecord {
    const char* name = nullptr;  // points into the loaded block
    int32_t spriteIndex = -1;
    bool visible = true;
    bool managed = false;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parentIndex = -1;
    int32_t maskIndex = -1;
    // Physics block (format version 6 and up; friction, awake and kinematic from version 9).
    bool usesPhysics = false;
    bool isSensor = false;
    int32_t shape = 0;
    float density = 0;
    float restitution = 0;
    int32_t group = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<ObjectPoint> points;
    std::vector<ObjectEventRecord> events;  // in table order: by type, then as listed
};

// Byte of the action record that holds an event's code index.
constexpr uint32_t kActionCodeIndexOffset = 32;

// The code index of an event record {number, action count, first action}: -1 when it has no action.
// Throws GameDataError when the record or its action lies outside the block.
int32_t GameData_EventCodeIndex(const GameDataFile& file, uint32_t record);

// Sprite index as stored: bit 31 is cleared unless one of bits 28-30 is set (so -1 stays -1).
int32_t GameData_ObjectSpriteIndex(int32_t stored);

// Reads the chunk: entry i is object index i, empty where the record offset is 0. Throws
// GameDataError when a record, list or text lies outside the block.
std::vector<std::optional<ObjectRecord>> GameData_ReadObjects(const GameDataFile& file,
                                                              const GameDataChunk& chunk,
                                                              uint32_t formatVersion);
