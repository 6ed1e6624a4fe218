#include "runner/audio/devices/null_device.h"

#include "runner/audio/qbal/mixer.h"

ALCdevice_null::~ALCdevice_null() {
    StopMixThread();
    qbal::Free(blockBuffer);
}

void ALCdevice_null::StartMixThread() {
    if (thread) return;
    // The clock starts when the device does, not whenever the new thread first runs.
    m_startNs = qbal::NowNs();
    if (!qbal::Services().threads.start(&thread, ThreadMain, this)) qbalSetError(AL_INVALID_VALUE);
}

void ALCdevice_null::StopMixThread() {
    if (!thread) return;
    qbal::Services().threads.stop(thread);
    thread = nullptr;
}

void ALCdevice_null::ThreadMain(void* arg) {
    auto* self = static_cast<ALCdevice_null*>(arg);
    void* handle = self->thread;
    const int bytes = Format_Bytes(self->format);
    if (!self->blockBuffer)
        self->blockBuffer = qbal::Alloc(static_cast<size_t>(self->updateSize) * self->outputChannels * bytes);
    int64_t t0 = self->m_startNs;
    const double period = static_cast<double>(self->updateSize) / self->frequency;
    const int64_t periodNs = static_cast<int64_t>(period * 1e6) * 1000;
    while (!qbal::Services().threads.shouldStop(handle)) {
        int64_t elapsed = static_cast<int64_t>(static_cast<double>(qbal::NowNs() - t0) / 1e9 * self->frequency);
        if (elapsed < self->updateSize) {
            qbal::Services().threads.sleep(1);
            continue;
        }
        for (; elapsed >= self->updateSize; elapsed -= self->updateSize) {
            Mixer_MixBlock(self, self->blockBuffer, self->updateSize, true);
            Mixer_AdvanceSources(self, self->updateSize);
            self->renderedFrames.fetch_add(self->updateSize);
            t0 += periodNs;
        }
    }
}
