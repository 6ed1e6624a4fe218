#pragma once
// Where a video's sound goes: its own output device beside the engine's mixer (an SDL audio device
// fed with 16-bit interleaved samples). Tests install a factory that records what is handed over.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class VideoAudioSink {
public:
    virtual ~VideoAudioSink() = default;
    virtual bool Open(int rate, int channels) = 0;
    // Interleaved samples, `count` of them (frames x channels).
    virtual void Queue(const int16_t* samples, size_t count) = 0;
    // Samples handed over but not played yet.
    virtual size_t Pending() const = 0;
    virtual void Clear() = 0;
    virtual void Pause(bool paused) = 0;
};

using VideoAudioSinkFactory = std::function<std::unique_ptr<VideoAudioSink>()>;

// An empty factory restores the SDL device.
void VideoAudio_SetSinkFactory(VideoAudioSinkFactory factory);
std::unique_ptr<VideoAudioSink> VideoAudio_MakeSink();
