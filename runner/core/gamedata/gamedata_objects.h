#pragma once
// The object chunk "OBJT": one record per object index, with its physics block and its events.
#include <cstdint>
#include <optional>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

struct ObjectPoint {
    float x = 0;  // sprite pixels from the origin
    float y = 0;  // sprite pixels from the origin
};

// One event of an object: the event type is the position of its list in the event table.
struct ObjectEventRecord {
    int32_t type = 0;        // event type (kEvent*)
    int32_t number = 0;      // event number within the type (a key, an alarm, a collision's object...)
    int32_t codeIndex = -1;  // -1: no code (also when the entry has no action)
};

struct ObjectRecord {
    const char* name = nullptr;  // points into the loaded block
    int32_t spriteIndex = -1;    // -1: no sprite (GameData_ObjectSpriteIndex decodes it)
    bool visible = true;         // instances start visible
    bool managed = false;        // instances take part in rollback multiplayer
    bool solid = false;          // instances start solid
    int32_t depth = 0;           // instances' starting depth
    bool persistent = false;     // instances survive room changes
    int32_t parentIndex = -1;    // -1: no parent
    int32_t maskIndex = -1;      // -1: the sprite is the mask
    // Physics block (format version 6 and up; friction, awake and kinematic from version 9).
    bool usesPhysics = false;
    bool isSensor = false;                  // contacts are reported but not resolved
    int32_t shape = 0;                      // 0 circle, 1 box, 2 polygon
    float density = 0;                      // kilograms per square metre
    float restitution = 0;                  // 0..1
    int32_t group = 0;                      // collision group (see CObject)
    float linearDamping = 0;                // per second
    float angularDamping = 0;               // per second
    float friction = 0.2f;                  // Coulomb friction; 0.2 in records before version 9
    bool awake = true;                      // always true before version 9
    bool kinematic = false;                 // always false before version 9
    std::vector<ObjectPoint> points;        // the physics shape's points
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
