/*
 * Keeps saved game states in a ring of 22 slots so that a recent frame can be loaded back and run
 * again. Configure must come first, since it supplies the listener that makes, loads and frees the
 * blocks. StepFrame advances the counter and stores; RestoreFrame hands a slot's bytes back and
 * moves the counter to that frame. A slot owns its blocks until it is reused or the ring is
 * destroyed.
 */
#include "runner/rollback/sync.h"

#include "runner/rollback/checksum.h"
#include "runner/rollback/rollback_log.h"
#include "runner/rollback/session_listener.h"

Sync::~Sync() {
    for (StoredFrame& slot : m_slots) FreeSlot(slot);
}

void Sync::FreeSlot(StoredFrame& slot) {
    // The blocks came from the listener's allocator and go back through it.
    if (!m_listener) return;
    if (slot.state) m_listener->FreeBuffer(slot.state);
    if (slot.ids) m_listener->FreeBuffer(slot.ids);
    slot.state = nullptr;
    slot.ids = nullptr;
}

void Sync::Configure(const SyncSettings& settings) {
    m_settings = settings;
    m_listener = settings.listener;
    m_frame = 0;
    m_maxPrediction = settings.predictionFrames;
    m_rings.clear();
    for (int32_t i = 0; i < settings.playerCount; ++i) {
        m_rings.push_back(std::make_unique<InputRing>(4));
        m_rings.back()->Reset(i, settings.inputSize);
    }
}

void Sync::StoreFrame() {
    StoredFrame& state = m_slots[m_frame % kSlots];
    // Frame 22 lands in slot 0, so storing it releases frame 0, which can no longer be restored.
    FreeSlot(state);
    state.frame = m_frame;
    state.stateSize = state.idsSize = 0;
    if (m_listener) m_listener->SaveState(&state.state, &state.stateSize, &state.ids, &state.idsSize);
    state.checksum = state.state ? Checksum_Fletcher32(state.state, state.stateSize) : Checksum_Fletcher32(nullptr, 0);
    Rollback_Log("=== Saved frame info %d (size: %d  checksum: %08x).\n", state.frame, state.stateSize, state.checksum);
    m_latest = m_frame;
}

void Sync::StepFrame() {
    ++m_frame;
    StoreFrame();
}

void Sync::RestoreFrame(int32_t frame) {
    // The slot of a negative frame too (C++'s remainder keeps the sign).
    const StoredFrame* state = &m_slots[((frame % kSlots) + kSlots) % kSlots];
    ROLLBACK_ASSERT(state->frame == frame, "state->frame == frame");
    Rollback_Log("=== Loading frame info %d (size: %d  checksum: %08x).\n", frame, state->stateSize, state->checksum);
    ROLLBACK_ASSERT(state->state && state->stateSize, "state->state && state->state_size");
    m_listener->LoadState(state->state, state->stateSize, state->ids);
    m_frame = frame;
    // Counting resumes from here: after restoring frame 5, the next StepFrame stores frame 6 over
    // the earlier run's frame 6.
    m_latest = frame;
}

const StoredFrame& Sync::LatestStoredFrame() const {
    // Before the first store m_latest is -1, which maps to slot 21 instead of a negative index.
    return m_slots[((m_latest % kSlots) + kSlots) % kSlots];
}
