#pragma once
// What the debug overlay's Audio window reads of the audio library: copies of the mixer's output
// blocks and one record per voice. Main thread; the copies are taken under the block list's lock,
// so the device thread may go on mixing.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/audio/qbal/mixer.h"

// The mixer's output blocks (see MixerOutputBlock) copied into `out`, whose storage is reused from
// call to call; none without audio.
void Audio_GetMixSnapshots(std::vector<MixerOutputBlock>* out);

struct AudioSourceInfo {
    int32_t source = 0;
    int32_t buffer = -1;     // -1: none
    std::string name;        // the buffer's name, "none" without one
    int32_t processed = 0, queued = 0;
    int32_t gain = 0;        // gain x 65535
    int32_t position = 0;    // play position in frames
    float progress = 0;      // position / buffer length (0 without a buffer)
    int32_t state = 0;       // 0 initial, 1 playing, 2 paused, 3 stopped
};
// One record per voice of the library, in its list order; none without audio or when the library
// cannot list them.
std::vector<AudioSourceInfo> Audio_GetSourceInfo();
