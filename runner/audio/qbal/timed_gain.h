#pragma once
// A gain that can fade linearly to a target over a time, and the list of fades that run.
#include <atomic>
#include <cstdint>

struct CTimedGain {
    explicit CTimedGain(float initial = 1.0f) : current(initial), start(initial), target(initial) {}
    ~CTimedGain();
    CTimedGain(const CTimedGain&) = delete;
    CTimedGain& operator=(const CTimedGain&) = delete;

    // Fades to value over milliseconds (0 or less: at once). Replaces a running fade.
    void Set(float value, int64_t milliseconds);
    // Advances the fade to now; true when it has finished.
    bool Step(int64_t nowNs);
    // The current value for readers on other threads (a sync group mixing while the library fades).
    float Load() const { return std::atomic_ref<float>(const_cast<float&>(current)).load(std::memory_order_relaxed); }

    float current;  // the gain now, 0 and up; other threads read it through Load
    float start;    // the value the running fade began at
    float target;   // the value the fade ends at (the value set)
    float difference = 0.0f;  // target - start
    int64_t startTime = 0;    // NowNs() at the fade's start
    int64_t endTime = 0;      // NowNs() when it arrives; a set without fade puts now here
    float reciprocal = 0.0f;  // 1 / the fade's length in ns

private:
    void Store(float v) { std::atomic_ref<float>(current).store(v, std::memory_order_relaxed); }
};

// Steps every running fade and drops the finished ones (the tick).
void FadeList_Step(int64_t nowNs);
void FadeList_Remove(const CTimedGain* gain);
void FadeList_Clear();
