#pragma once
// Buses with eight effect slots and a gain stage, the effect map, and the per-block bus pass.
#include <memory>
#include <unordered_map>
#include <vector>

#include "runner/audio/qbal/audio_buffer.h"
#include "runner/audio/qbal/effect.h"
#include "runner/audio/qbal/effect_gain.h"
#include "runner/audio/qbal/emitter_link.h"
#include "runner/audio/qbal/qbal_internal.h"

// A bus: the sum of its emitters' voices, run through its effect slots and gain stage and added
// into the main bus (itself a bus, handle 0). The device thread mixes into and runs it under the
// bus mixer's lock; the library's thread changes it under the same lock.
class CAudioBus {
public:
    explicit CAudioBus(int handle) : handle(handle) {}
    void RunChain(int channels, int frames);

    int handle;  // the game's bus handle; 0 is the main bus
    std::atomic<bool> bypass{false};  // true: the chain is skipped, the dry sum passes on
    GainEffect gainStage;  // after the slots
    std::shared_ptr<AudioEffect> slots[8];  // run in slot order; empty slots skipped; shared with the effect map
    AudioBuffer buffer;  // this block's mix, output channels x frames
    std::vector<CAudioEmitter*> emitters;  // the emitters routed here, not owned
};

class CAudioBusMixer {
public:
    CAudioBusMixer();
    ~CAudioBusMixer();

    CAudioBus* Find(int handle);
    CAudioBus* Main() { return m_main; }
    CAudioBus* Create();
    void Free(CAudioBus* bus);
    // Moves an emitter and the sources of its voices to a bus.
    void MoveEmitter(CAudioEmitter* emitter, CAudioBus* bus);

    // Per block, with the lock held: clear the buffers, then (after the sources) run and sum.
    void Prepare(int sourceChannels, int outputChannels, int frames);
    float* RunAndSum(int outputChannels, int frames);
    // True when a block with no source in it would come out silent and leave every bus as it was:
    // no chain that would run holds an effect or a gain still moving. Called with the lock held.
    bool PassesSilence();
    void SetFormat(uint64_t formatWord);

    qbal::TableMutex lock;  // guards every bus, the effect map and scratch; held through each block's mix
    // Every effect made, by effect id; a slot holding an effect keeps it alive after it leaves here.
    std::unordered_map<int, std::shared_ptr<AudioEffect>> effects;
    AudioBuffer scratch;  // a source's resampled frames, then the block's final sum

private:
    CAudioBus* m_main = nullptr;      // owned; made with the mixer
    std::vector<CAudioBus*> m_buses;  // the other buses, owned, in creation order
    int m_nextHandle = 0;             // the handle the next bus takes; never reused
};

CAudioBusMixer* BusMixer_Get();
void BusMixer_Create();
void BusMixer_Destroy();
