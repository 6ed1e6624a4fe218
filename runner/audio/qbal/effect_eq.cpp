/*
 * Passes a block through up to eight effects in slot order, each working in place on the last
 * one's output.
 */
#include "runner/audio/qbal/effect_eq.h"

#include <algorithm>
#include <cstring>

void EQEffect::SetSubEffect(int slot, const std::shared_ptr<AudioEffect>& effect) {
    if (slot < 0 || slot >= 8) return;
    std::lock_guard<std::mutex> hold(m_slotLock);
    m_slots[slot] = effect;
}

void EQEffect::Process(float* samples, int channels, int frames) {
    const int c = std::min(channels, 8);
    m_input.Resize(c, frames);
    std::memcpy(m_input.Data(), samples, sizeof(float) * static_cast<size_t>(frames) * c);
    for (int i = 0; i < 8; ++i) {
        std::shared_ptr<AudioEffect> effect;
        {
            // The lock covers only the copy of the slot. The shared pointer then keeps the effect
            // alive through its Process, so SetSubEffect never waits for audio work.
            std::lock_guard<std::mutex> hold(m_slotLock);
            effect = m_slots[i].lock();
        }
        if (effect) effect->Process(samples, c, frames);
    }
    if (Bypassed()) std::memcpy(samples, m_input.Data(), sizeof(float) * static_cast<size_t>(frames) * c);
}
