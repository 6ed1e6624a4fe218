#pragma once
// Which output back end qbalcOpenDevice tries first. SDL is the real one; the null device runs the
// mixer against the clock and discards the result (also the fallback when SDL cannot open); the
// offline device has no thread at all and is rendered block by block by its owner.
#include "runner/audio/qbal/device.h"

enum class AudioBackend { Sdl, Null, Offline };

struct AudioOutputConfig {
    AudioBackend backend = AudioBackend::Sdl;
    // The offline device's format and rate (the others take theirs from the system).
    ALenum offlineFormat = AL_FORMAT_STEREO_FLOAT32;
    int offlineFrequency = 48000;
};

void AudioOutput_Configure(const AudioOutputConfig& config);
const AudioOutputConfig& AudioOutput_Config();
