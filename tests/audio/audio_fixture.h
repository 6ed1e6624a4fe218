#pragma once
// Shared set-up for audio tests: default service tables with a capturing logger, a manual library
// clock, and the library started on a chosen output back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/audio/devices/offline_device.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/qbal.h"

namespace audiotest {

// Every logged line since the last Clear, in order.
std::vector<std::string>& Log();
int CountLog(const std::string& text);

// The manual clock, in nanoseconds.
void SetClock(int64_t ns);
void AdvanceClock(int64_t ns);
void UseManualClock(bool on);

// A buffer generated and filled with samples the fixture keeps alive.
struct Samples {
    std::vector<float> floats;
    std::vector<int16_t> shorts;
};

class AudioTest : public ::testing::Test {
protected:
    // Starts the library on the offline device of the given format with a manual clock at 1 s
    // (with `streams`, the device's render makes the Ogg streams' passes).
    void StartOffline(ALenum format = AL_FORMAT_STEREO_FLOAT32, int frequency = 48000, bool streams = false);
    void SetUp() override;
    void TearDown() override;

    ALCdevice_offline* Device();
    // A source of the voice pool playing a mono float buffer of constant value (frames at rate).
    ALuint PlayConstant(float value, int frames, int rate = 48000);
    std::vector<float> RenderFloat(int frames);

    std::vector<std::vector<float>> m_data;
};

}  // namespace audiotest
