#pragma once
// Emitters: positions in space that voices play from, each feeding one bus. Table entries are
// never deleted while the library runs; a freed emitter is inactive and reused.
#include <cstdint>
#include <vector>

class CAudioBus;
struct CNoise;

struct CAudioEmitter {
    int index = 0;
    float position[3] = {};
    float velocity[3] = {};
    bool active = true;
    float falloffRef = 100.0f;
    float falloffMax = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<CNoise*> voices;  // a null or inactive entry is a free slot
    CAudioBus* bus = nullptr;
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
