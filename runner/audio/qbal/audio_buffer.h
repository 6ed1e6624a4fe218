#pragma once
// An interleaved float buffer in the library's memory; resizing also clears it.
#include <cstddef>

class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;
    virtual ~AudioBuffer();
    virtual void Resize(int channels, int frames);

    float* Data() { return m_data; }
    int Channels() const { return m_channels; }
    int Frames() const { return m_frames; }
    float Read(int channel, int frame) const;
    void Write(int channel, int frame, float value);

private:
    float* m_data = nullptr;  // owned (library allocator); frame f, channel c at f * m_channels + c
    int m_capChannels = 0, m_capFrames = 0;  // the shape allocated; grows, never shrinks
    int m_channels = 0, m_frames = 0;        // the shape in use, at least 1 x 1 once resized
};
