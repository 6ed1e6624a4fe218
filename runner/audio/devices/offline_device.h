#pragma once
// An output device without a thread: its owner renders each block, so mixed output can be compared
// sample for sample. Pair it with an injected library clock for start offsets and catch-up.
#include "runner/audio/qbal/device.h"

class ALCdevice_offline : public ALCdevice_struct {
public:
    // With `streams`, each render first makes one pass over the Ogg streams (their threads are
    // never started), as a stream thread would between two blocks.
    ALCdevice_offline(ALenum format, int frequency, bool streams = false);
    // Renders frames frames of the device's format into output, as a render thread would.
    void Render(void* output, int frames);
    bool RendersStreams() const override { return m_streams; }

private:
    bool m_streams;
};
