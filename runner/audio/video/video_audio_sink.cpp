/*
 * Plays a video's sound through an SDL output device of its own, fed by queueing samples, and lets
 * an installed factory supply a different sink. A sink must be opened before it is fed; the
 * factory and its lock are shared by the whole process.
 */
#include "runner/audio/video/video_audio_sink.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace {
class SdlVideoAudioSink final : public VideoAudioSink {
public:
    ~SdlVideoAudioSink() override {
        // Also runs after a failed Open, so each step checks how far that got. The device goes
        // before the subsystem it belongs to.
        if (m_device) SDL_CloseAudioDevice(m_device);
        if (m_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Open(int rate, int channels) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        m_initialised = true;
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        want.samples = 1024;
        // A null callback selects SDL's queue mode, which Queue and Pending rely on.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!m_device) return false;
        // SDL opens devices paused; without this, queued sound would stay silent.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }
    void Queue(const int16_t* samples, size_t count) override {
        // SDL counts bytes: 1024 samples are 2048 bytes.
        SDL_QueueAudio(m_device, samples, static_cast<Uint32>(count * sizeof(int16_t)));
    }
    size_t Pending() const override { return SDL_GetQueuedAudioSize(m_device) / sizeof(int16_t); }
    void Clear() override { SDL_ClearQueuedAudio(m_device); }
    void Pause(bool paused) override { SDL_PauseAudioDevice(m_device, paused ? 1 : 0); }

private:
    SDL_AudioDeviceID m_device = 0;  // 0: not open
    bool m_initialised = false;      // this sink started SDL's audio subsystem and quits it when done
};

std::mutex& FactoryLock() {
    static std::mutex lock;
    return lock;
}
VideoAudioSinkFactory& Factory() {
    static VideoAudioSinkFactory factory;
    return factory;
}
}  // namespace

void VideoAudio_SetSinkFactory(VideoAudioSinkFactory factory) {
    std::lock_guard hold(FactoryLock());
    Factory() = std::move(factory);
}

std::unique_ptr<VideoAudioSink> VideoAudio_MakeSink() {
    std::lock_guard hold(FactoryLock());
    // The factory runs with the lock held, so it must not call back into these two functions.
    if (Factory()) return Factory()();
    return std::make_unique<SdlVideoAudioSink>();
}
