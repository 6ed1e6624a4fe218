#pragma once
// An output device without a thread: its owner renders each block, so mixed output can be compared
// sample for sample. Pair it with an injected library clock for start offsets and catch-up.
#include "runner/audio/qbal/device.h"

class ALCdevice_offline : public ALCdevice_struct {
public:
    ALCdevice_offline(ALenum format, int frequency);
    // Renders frames frames of the device's format into output, as a render thread would.
    void Render(void* output, int frames);
};
