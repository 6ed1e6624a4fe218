/*
 * Holds interleaved samples in one block that is reused while the requested shape fits its
 * capacity. Resize must come before Data is used; Read and Write tolerate any index.
 */
#include "runner/audio/qbal/audio_buffer.h"

#include <cstring>

#include "runner/audio/qbal/qbal_internal.h"

AudioBuffer::~AudioBuffer() { qbal::Free(m_data); }

void AudioBuffer::Resize(int channels, int frames) {
    if (channels < 2) channels = 1;
    if (frames < 2) frames = 1;
    if (m_capChannels < channels || m_capFrames < frames) {
        qbal::Free(m_data);
        // Cleared before allocating, so a throwing Alloc cannot leave a freed pointer for the
        // destructor.
        m_data = nullptr;
        m_data = static_cast<float*>(qbal::Alloc(sizeof(float) * static_cast<size_t>(channels) * frames));
        m_capChannels = channels, m_capFrames = frames;
    }
    m_channels = channels, m_frames = frames;
    std::memset(m_data, 0, sizeof(float) * static_cast<size_t>(channels) * frames);
}

float AudioBuffer::Read(int c, int f) const {
    // Out-of-range reads give silence.
    if (c < 0 || f < 0 || c >= m_channels || f >= m_frames) return 0;
    return m_data[c + static_cast<size_t>(f) * m_channels];
}

void AudioBuffer::Write(int c, int f, float v) {
    if (c < 0 || f < 0 || c >= m_channels || f >= m_frames) return;
    m_data[c + static_cast<size_t>(f) * m_channels] = v;
}
