#pragma once
// A low-frequency wavetable oscillator over the five shared waveforms (ramp down, ramp up, sine,
// square, triangle), read with linear interpolation between table entries.
#include <atomic>
#include <cstdint>

class Oscillator {
public:
    static constexpr int kShapes = 5, kTableSize = 512;

    // Builds the shared tables the first time one succeeds.
    Oscillator();
    void SetSampleRate(int32_t rate);
    void SetFrequency(double hz);  // clamped to 0..20
    void SetShape(int32_t shape);  // clamped to 0..4
    // phase (plus the offset when asked), wrapped into 0 <= phase < 1.
    void SetPhase(double phase, bool withOffset);
    void SetOffset(double offset);
    // The value at the current phase; then the phase steps on.
    double Next();

    double Phase() const { return m_phase.load(std::memory_order_relaxed); }
    double Offset() const { return m_offset.load(std::memory_order_relaxed); }
    int32_t Shape() const { return m_shape.load(std::memory_order_relaxed); }
    double Increment() const { return m_increment.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_rate{48000}, m_shape{0};
    std::atomic<double> m_frequency{1}, m_phase{0}, m_increment{0}, m_offset{0};
};

// The five shared waveforms of kTableSize entries over one period, 0..1. Built on the library's
// thread only (in constructors) and kept for the run.
struct Wavetables {
    double* tables[Oscillator::kShapes] = {};  // by shape; library allocator; null until built
    bool built = false;                        // every table made (a failed allocation retries later)
};

// For tests: whether all five tables exist, and a table entry (1 when the table is missing).
bool Oscillator_TablesBuilt();
double Oscillator_TableValue(int shape, int index);
