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

class CAudioBus {
public:
    explicit CAudioBus(int handle) : handle(handle) {}
    void RunChain(int channels, int frames);

    int handle;
    std::atomic<bool> bypass{false};
    GainEffect gainStage;
    std::shared_ptr<AudioEffect> slots[8];
    AudioBuffer buffer;
    std::vector<CAudioEmitter*> emitters;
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
    void SetFormat(uint64_t formatWord);

    qbal::TableMutex lock;
    std::unordered_map<int, std::shared_ptr<AudioEffect>> effects;
    AudioBuffer scratch;

private:
    CAudioBus* m_main = nullptr;
    std::vector<CAudioBus*> m_buses;
    int m_nextHandle = 0;
};

CAudioBusMixer* BusMixer_Get();
void BusMixer_Create();
void BusMixer_Destroy();
