#pragma once
// The 720-frame linear ramp of the delay, reverb and bitcrusher parameters. Set runs on the
// library's thread while Advance runs on the mixing thread: every field is one relaxed store.
#include <atomic>

class LinearRamp {
public:
    static constexpr int kFrames = 720;

    explicit LinearRamp(float value = 0) : m_target(value), m_current(value) {}
    // Starts a ramp from the current value to target.
    void Set(float target) {
        m_target.store(target, std::memory_order_relaxed);
        m_step.store((target - m_current.load(std::memory_order_relaxed)) / kFrames, std::memory_order_relaxed);
        m_countdown.store(kFrames, std::memory_order_relaxed);
    }
    // Called at the start of every frame.
    float Advance() {
        const int left = m_countdown.load(std::memory_order_relaxed);
        float current;
        if (left <= 0) {
            current = m_target.load(std::memory_order_relaxed);
            m_step.store(0, std::memory_order_relaxed);
            m_countdown.store(0, std::memory_order_relaxed);
        } else {
            m_countdown.store(left - 1, std::memory_order_relaxed);
            current = m_current.load(std::memory_order_relaxed) + m_step.load(std::memory_order_relaxed);
        }
        m_current.store(current, std::memory_order_relaxed);
        return current;
    }
    float Current() const { return m_current.load(std::memory_order_relaxed); }
    float Target() const { return m_target.load(std::memory_order_relaxed); }

private:
    std::atomic<float> m_target, m_current;  // the value set, and the value this frame takes
    std::atomic<float> m_step{0};            // added per frame while the ramp runs
    std::atomic<int> m_countdown{0};         // frames of the ramp left, kFrames .. 0
};
