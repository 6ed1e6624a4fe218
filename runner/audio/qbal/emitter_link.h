#pragma once
// What buses need of emitters: the emitter's slot, whether it is active, the bus it feeds and the
// sources of the voices attached to it. The emitter functions and voices fill these in.
#include <cstdint>
#include <vector>

class CAudioBus;

struct CAudioEmitter {
    int index = 0;
    bool active = true;
    CAudioBus* bus = nullptr;
    std::vector<uint32_t> voiceSources;
};

// The library's emitter table, in slot order; empty slots are null.
std::vector<CAudioEmitter*>& Emitter_Table();
