/*
 * Routes emitters to buses and mixes the buses into one block of output. For each block, Prepare
 * sizes the buffers, the sources are mixed in, and RunAndSum runs the bus chains, adds them into
 * the main bus and returns the sum in scratch. Changes to the routing take the mixer's lock, which
 * is also held through each block, so a block never sees a half-moved emitter.
 */
#include "runner/audio/qbal/bus.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/qbal_state.h"

std::vector<CAudioEmitter*>& Emitter_Table() { return Qbal_State().voices.emitters; }

CAudioBusMixer* BusMixer_Get() { return Qbal_State().voices.busMixer.load(); }
void BusMixer_Create() {
    auto& mixer = Qbal_State().voices.busMixer;
    if (!mixer.load()) mixer.store(qbal::New<CAudioBusMixer>());
}
// The pointer is swapped to null before the delete, so BusMixer_Get stops returning the mixer
// first.
void BusMixer_Destroy() { qbal::Delete(Qbal_State().voices.busMixer.exchange(nullptr)); }

// Works in place: each slot hears the output of the one before, and the gain comes last.
void CAudioBus::RunChain(int channels, int frames) {
    for (auto& slot : slots)
        if (slot) slot->Process(buffer.Data(), channels, frames);
    gainStage.Process(buffer.Data(), channels, frames);
}

// The first handle is 0, so the main bus gets it and created buses start at 1.
CAudioBusMixer::CAudioBusMixer() { m_main = qbal::New<CAudioBus>(m_nextHandle++); }

CAudioBusMixer::~CAudioBusMixer() {
    for (CAudioBus* b : m_buses) qbal::Delete(b);
    qbal::Delete(m_main);
}

CAudioBus* CAudioBusMixer::Find(int handle) {
    if (m_main->handle == handle) return m_main;
    for (CAudioBus* b : m_buses)
        if (b->handle == handle) return b;
    return nullptr;
}

CAudioBus* CAudioBusMixer::Create() {
    std::lock_guard<qbal::TableMutex> hold(lock);
    CAudioBus* bus = qbal::New<CAudioBus>(m_nextHandle++);
    m_buses.push_back(bus);
    return bus;
}

// Must not be given the main bus, which would be deleted; QBAL_BusFree refuses handle 0.
// MoveEmitter takes the lock again, so the mutex has to allow re-entry by its holder.
void CAudioBusMixer::Free(CAudioBus* bus) {
    std::lock_guard<qbal::TableMutex> hold(lock);
    // A copy, because MoveEmitter erases from the bus's own list during the loop.
    std::vector<CAudioEmitter*> moving = bus->emitters;
    for (CAudioEmitter* e : moving) MoveEmitter(e, m_main);
    m_buses.erase(std::remove(m_buses.begin(), m_buses.end(), bus), m_buses.end());
    qbal::Delete(bus);
}

void CAudioBusMixer::MoveEmitter(CAudioEmitter* emitter, CAudioBus* bus) {
    if (emitter->bus == bus) return;
    std::lock_guard<qbal::TableMutex> hold(lock);
    if (CAudioBus* old = emitter->bus) old->emitters.erase(std::remove(old->emitters.begin(), old->emitters.end(), emitter), old->emitters.end());
    if (std::find(bus->emitters.begin(), bus->emitters.end(), emitter) == bus->emitters.end())
        bus->emitters.push_back(emitter);
    emitter->bus = bus;
    // Voices already playing have to follow, or they would go on mixing into the old bus.
    for (uint32_t source : emitter->voiceSources) qbalSourceSetBus(source, bus);
}

void CAudioBusMixer::Prepare(int sourceChannels, int outputChannels, int frames) {
    scratch.Resize(sourceChannels, frames);
    m_main->buffer.Resize(outputChannels, frames);
    for (CAudioBus* b : m_buses) b->buffer.Resize(outputChannels, frames);
}

float* CAudioBusMixer::RunAndSum(int channels, int frames) {
    // Scratch held source frames during the mix; the final += relies on this resize leaving it
    // zeroed.
    scratch.Resize(channels, frames);
    const size_t n = static_cast<size_t>(channels) * frames;
    float* main = m_main->buffer.Data();
    for (CAudioBus* b : m_buses) {
        // Skipping the chain does not mute the bus: its buffer is still added below.
        if (!b->bypass.load(std::memory_order_relaxed) && !b->emitters.empty()) b->RunChain(channels, frames);
        const float* src = b->buffer.Data();
        for (size_t i = 0; i < n; ++i) main[i] += src[i];
    }
    // Runs after the loop so that the main chain treats the full sum: 0.5 in main plus 0.25 from a
    // bus enters it as 0.75.
    if (!m_main->bypass.load(std::memory_order_relaxed)) m_main->RunChain(channels, frames);
    float* out = scratch.Data();
    for (size_t i = 0; i < n; ++i) out[i] += main[i];
    return out;
}

bool CAudioBusMixer::PassesSilence() {
    auto still = [](CAudioBus* b, bool runs) {
        if (!runs) return true;
        for (auto& slot : b->slots)
            if (slot) return false;
        return b->gainStage.Gain().Settled();
    };
    if (!still(m_main, !m_main->bypass.load(std::memory_order_relaxed))) return false;
    // The condition has to match the one in RunAndSum, or a chain that still runs could be missed.
    for (CAudioBus* b : m_buses)
        if (!still(b, !b->bypass.load(std::memory_order_relaxed) && !b->emitters.empty())) return false;
    return true;
}

void CAudioBusMixer::SetFormat(uint64_t word) {
    std::lock_guard<qbal::TableMutex> hold(lock);
    for (auto& [handle, effect] : effects) effect->SetFormat(EffectFormat_FromWord(word));
}
