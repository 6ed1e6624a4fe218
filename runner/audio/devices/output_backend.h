#pragma once
// Which output back end qbalcOpenDevice tries first. SDL is the real one; the null device moves
// every source on against the clock without mixing (also the fallback when SDL cannot open); the
// offline device has no thread at all and is rendered block by block by its owner.
#include "runner/audio/qbal/device.h"

enum class AudioBackend { Sdl, Null, Offline };

struct AudioOutputConfig {
    AudioBackend backend = AudioBackend::Sdl;
    // The offline device's format and rate (the others take theirs from the system).
    ALenum offlineFormat = AL_FORMAT_STEREO_FLOAT32;
    int offlineFrequency = 48000;
    // The offline device's render also makes the Ogg streams' passes, and no stream thread runs:
    // a streamed sound starts, refills and ends in the same block on every run.
    bool offlineStreams = false;
};

void AudioOutput_Configure(const AudioOutputConfig& config);
const AudioOutputConfig& AudioOutput_Config();
