/*
 * Produces a slow control signal between 0 and 1 by stepping a phase through a precomputed table
 * of one cycle. The tables are shared by all oscillators and built by the first constructor that
 * gets the memory. The setters turn frequency and sample rate into a phase increment, and Next
 * reads the table and advances by it. Settings and phase are relaxed atomics: each value is whole,
 * but no order between them is promised.
 */
#include "runner/audio/qbal/oscillator.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/qbal/qbal_internal.h"
#include "runner/audio/qbal/qbal_state.h"

namespace {

// One cycle for x from 0 up to 1: falling ramp, rising ramp, sine, square and, for other numbers,
// triangle. The sine is shifted to start at its lowest point, so x = 0 gives 0 and x = 0.5 gives
// 1.
double Shape(int shape, double x) {
    switch (shape) {
        case 0: return 1.0 - x;
        case 1: return x;
        case 2: return (std::sin(2.0 * M_PI * x - M_PI / 2.0) + 1.0) * 0.5;
        case 3: return x < 0.5 ? 0.0 : 1.0;
        default: return x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
    }
}

void BuildTables() {
    Wavetables& w = Qbal_State().wavetables;
    if (w.built) return;
    for (int s = 0; s < Oscillator::kShapes; ++s) {
        if (w.tables[s]) continue;
        double* t = nullptr;
        try {
            t = static_cast<double*>(qbal::Alloc(sizeof(double) * Oscillator::kTableSize));
        } catch (const std::bad_alloc&) {
            // Finished tables are kept and skipped next time; built stays false until all exist.
            return;  // a later oscillator tries again
        }
        for (int j = 0; j < Oscillator::kTableSize; ++j) t[j] = Shape(s, double(j) / Oscillator::kTableSize);
        w.tables[s] = t;
    }
    w.built = true;
}

// Handles negative phases too: -0.25 becomes 0.75. A tiny negative value can round to exactly 1.0,
// which is turned into 0.
double Wrapped(double phase) {
    phase -= std::floor(phase);
    return phase >= 1.0 ? 0.0 : phase;
}
}  // namespace

bool Oscillator_TablesBuilt() { return Qbal_State().wavetables.built; }
double Oscillator_TableValue(int shape, int index) {
    const Wavetables& w = Qbal_State().wavetables;
    if (shape < 0 || shape >= Oscillator::kShapes || !w.tables[shape]) return 1.0;
    // The mask wraps any index, so -1 reads the last entry; this needs kTableSize to be a power of
    // two.
    return w.tables[shape][index & (Oscillator::kTableSize - 1)];
}

Oscillator::Oscillator() { BuildTables(); }

void Oscillator::SetSampleRate(int32_t rate) {
    m_rate.store(rate, std::memory_order_relaxed);
    m_increment.store(rate > 0 ? m_frequency.load(std::memory_order_relaxed) / rate : 0.0, std::memory_order_relaxed);
}

void Oscillator::SetFrequency(double hz) {
    const double f = std::clamp(hz, 0.0, 20.0);
    m_frequency.store(f, std::memory_order_relaxed);
    const int32_t rate = m_rate.load(std::memory_order_relaxed);
    // Cycles per sample: 12 Hz at 48000 gives 0.00025. Without a rate the phase stands still.
    m_increment.store(rate > 0 ? f / rate : 0.0, std::memory_order_relaxed);
}

void Oscillator::SetShape(int32_t shape) { m_shape.store(std::clamp(shape, 0, kShapes - 1), std::memory_order_relaxed); }

void Oscillator::SetPhase(double phase, bool withOffset) {
    const double p = withOffset ? phase + m_offset.load(std::memory_order_relaxed) : phase;
    m_phase.store(Wrapped(p), std::memory_order_relaxed);
}

void Oscillator::SetOffset(double offset) {
    const double previous = m_offset.load(std::memory_order_relaxed);
    // Moves the phase by the change only: phase 0.9 with the offset going from 0.1 to 0.3 becomes
    // 1.1, wrapped to 0.1.
    m_phase.store(Wrapped(m_phase.load(std::memory_order_relaxed) + offset - previous), std::memory_order_relaxed);
    m_offset.store(offset, std::memory_order_relaxed);
}

// Returns the value at the current phase, then advances. Without a table the result is 1.0 and the
// phase stays put.
double Oscillator::Next() {
    const double* table = Qbal_State().wavetables.tables[m_shape.load(std::memory_order_relaxed)];
    if (!table) return 1.0;
    double phase = m_phase.load(std::memory_order_relaxed);
    const double position = phase * kTableSize;
    const int i = std::min(int(position), kTableSize - 1);
    const double t = position - std::floor(position);
    // Blends two neighbours: position 10.25 takes three quarters of entry 10 and one quarter of
    // entry 11. After the last entry comes the first, which closes the cycle.
    const double c = table[i], d = table[(i + 1) % kTableSize];
    phase += m_increment.load(std::memory_order_relaxed);
    while (phase >= 1.0) phase -= 1.0;
    m_phase.store(phase, std::memory_order_relaxed);
    return c + (d - c) * t;
}
