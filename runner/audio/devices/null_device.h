#pragma once
// The null output device: a thread passes blocks of the update size as the clock passes, moving
// every source on without mixing a sample, so each keeps its timing without a sound card.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "runner/audio/qbal/device.h"

class ALCdevice_null : public ALCdevice_struct {
public:
    ~ALCdevice_null() override;
    void StartMixThread() override;
    void StopMixThread() override;

    // Frames passed so far; lets a caller see how far the thread has followed the clock.
    std::atomic<int64_t> renderedFrames{0};

private:
    static void ThreadMain(void* self);
    // Sleeps for ns or until a stop is asked for; false once it has been.
    bool Wait(int64_t ns);
    int64_t m_startNs = 0;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_stopping = false;  // under m_wakeLock: StopMixThread wakes the thread out of its wait
};
