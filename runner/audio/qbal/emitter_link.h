#pragma once
// Emitters: positions in space that voices play from, each feeding one bus. Table entries are
// never deleted while the library runs; a freed emitter is inactive and reused.
#include <cstdint>
#include <vector>

class CAudioBus;
struct CNoise;

// One emitter; owned by the table (library allocator). Main thread only, but for `bus`, which the
// bus mixer changes under its lock.
struct CAudioEmitter {
    int index = 0;            // its slot in the table: the game's emitter index
    float position[3] = {};   // world units; sent to its voices' sources every tick
    float velocity[3] = {};   // world units per second, for Doppler
    bool active = true;       // false once freed: the slot waits for the next create
    // The falloff its voices start with: full gain within the reference distance, no further fall
    // beyond the maximum (world units), and the rolloff's steepness.
    float falloffRef = 100.0f;     // reference distance
    float falloffMax = 100000.0f;  // maximum distance
    float falloffFactor = 1.0f;    // rolloff factor
    float gain = 1.0f;          // 0 and up; multiplies its voices' gains
    float pitch = 1.0f;         // multiplies its voices' pitches
    uint32_t listenerMask = 1;  // the listeners that hear it; the default mask when made
    std::vector<CNoise*> voices;  // a null or inactive entry is a free slot
    CAudioBus* bus = nullptr;     // the bus its voices feed; the main bus when made
    // The sources of the voices above, for moving them to another bus.
    std::vector<uint32_t> voiceSources;
};

// The library's emitter table, in slot order; empty slots are null.
std::vector<CAudioEmitter*>& Emitter_Table();
// The active emitter at index; -1 and inactive emitters name nothing, an index beyond the table
// logs a warning.
CAudioEmitter* Emitter_Find(int index);
void Emitter_AddVoice(CAudioEmitter* emitter, CNoise* voice);
void Emitter_RemoveVoice(CAudioEmitter* emitter, CNoise* voice);
// The tick: every active emitter's voices take its position and velocity.
void Emitter_Tick();
void Emitter_DeleteAll();
