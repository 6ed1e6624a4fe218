#include "runner/audio/devices/null_device.h"

#include <chrono>
#include <cmath>

#include "runner/audio/qbal/mixer.h"

ALCdevice_null::~ALCdevice_null() { StopMixThread(); }

void ALCdevice_null::StartMixThread() {
    if (thread) return;
    {
        std::lock_guard<std::mutex> hold(m_wakeLock);
        m_stopping = false;
    }
    // The clock starts when the device does, not whenever the new thread first runs.
    m_startNs = qbal::NowNs();
    if (!qbal::Services().threads.start(&thread, ThreadMain, this)) qbalSetError(AL_INVALID_VALUE);
}

void ALCdevice_null::StopMixThread() {
    if (!thread) return;
    {
        std::lock_guard<std::mutex> hold(m_wakeLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    qbal::Services().threads.stop(thread);
    thread = nullptr;
}

bool ALCdevice_null::Wait(int64_t ns) {
    std::unique_lock<std::mutex> hold(m_wakeLock);
    return !m_wake.wait_for(hold, std::chrono::nanoseconds(ns), [this] { return m_stopping; });
}

void ALCdevice_null::ThreadMain(void* arg) {
    auto* self = static_cast<ALCdevice_null*>(arg);
    void* handle = self->thread;
    int64_t t0 = self->m_startNs;
    const double period = static_cast<double>(self->updateSize) / self->frequency;
    const int64_t periodNs = static_cast<int64_t>(period * 1e6) * 1000;
    // The first nanosecond at which a whole block has passed since t0.
    const int64_t blockDueNs = static_cast<int64_t>(std::ceil(period * 1e9));
    while (!qbal::Services().threads.shouldStop(handle)) {
        const int64_t since = qbal::NowNs() - t0;
        int64_t elapsed = static_cast<int64_t>(static_cast<double>(since) / 1e9 * self->frequency);
        if (elapsed < self->updateSize) {
            // On the steady clock the thread sleeps until the block is due (a wake a block, not a
            // wake a millisecond); an injected clock may jump at any moment, so it is read often.
            if (!qbal::ClockIsSteady()) {
                qbal::Services().threads.sleep(1);
            } else if (!self->Wait(blockDueNs - since + 1000)) {
                break;
            }
            continue;
        }
        for (; elapsed >= self->updateSize; elapsed -= self->updateSize) {
            // Nothing is heard: the sources only move on in time.
            Mixer_PassBlock(self, self->updateSize, true);
            Mixer_AdvanceSources(self, self->updateSize);
            self->renderedFrames.fetch_add(self->updateSize);
            t0 += periodNs;
        }
    }
}
