#pragma once
// The gain smoother shared by the level effects, and the gain effect (also every bus's gain stage).
#include <atomic>

#include "runner/audio/qbal/effect.h"

class GainSmoother {
public:
    // exp(-pi/120), with pi/120 rounded to float precision.
    static constexpr double kCoefficient = 0.9741597840043463;

    explicit GainSmoother(double value = 1.0) : m_target(value), m_current(value) {}
    // Called at the start of every frame.
    double Advance() {
        const double c = Next();
        m_current.store(c, std::memory_order_relaxed);
        return c;
    }
    void SetTarget(double v) { m_target.store(v, std::memory_order_relaxed); }
    // Target and current both: the value applies at once, without a ramp.
    void Reset(double v) {
        m_target.store(v, std::memory_order_relaxed);
        m_current.store(v, std::memory_order_relaxed);
    }
    double Target() const { return m_target.load(std::memory_order_relaxed); }
    double Current() const { return m_current.load(std::memory_order_relaxed); }
    // True once a step leaves the gain where it is (the smoother's fixed point, which rounding may
    // hold a little off the target).
    bool Settled() const { return Next() == Current(); }

private:
    double Next() const {
        return kCoefficient * m_current.load(std::memory_order_relaxed) +
               (1.0 - kCoefficient) * m_target.load(std::memory_order_relaxed);
    }
    std::atomic<double> m_target;   // the gain set (library's thread)
    std::atomic<double> m_current;  // the gain this frame applies, moving toward the target (mixing thread)
};

class GainEffect : public AudioEffect {
public:
    // Without parameters: gain 1, bypass clear (the bus gain stage).
    GainEffect() = default;
    explicit GainEffect(const double* params);
    void SetFormat(AudioEffectFormat) override {}
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override;
    GainSmoother& Gain() { return m_gain; }

private:
    GainSmoother m_gain{1.0};  // linear, 0 and up
};
