#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include "runner/audio/devices/null_device.h"
#include "runner/audio/devices/sdl_device.h"
#include "runner/audio/qbal/tracker.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

using vhtest::ScopedEnv;

ALCdevice_struct* CurrentDevice() { return qbalcGetContextsDevice(qbalcGetCurrentContext()); }

class DeviceTest : public AudioTest {};

TEST_F(DeviceTest, WhenSdlCannotOpenTheNullDeviceIsUsedWithOneLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    AudioOutput_Configure({AudioBackend::Sdl});
    ASSERT_EQ(QBAL_Init(), 0);
    ALCdevice_struct* device = CurrentDevice();
    ASSERT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
    EXPECT_EQ(device->format, AL_FORMAT_STEREO16);
    EXPECT_EQ(device->frequency, 48000);
    EXPECT_EQ(CountLog("No sound device could be opened: the game runs silent.\n"), 1);
}

TEST_F(DeviceTest, OnTheNullDeviceASecondLongSoundEndsAfterASecond) {
    SetClock(1000000000);
    UseManualClock(true);
    ASSERT_EQ(QBAL_Init(), 0);
    QBAL_Tick();
    auto* device = dynamic_cast<ALCdevice_null*>(CurrentDevice());
    ASSERT_NE(device, nullptr);
    ALuint source = PlayConstant(0.5f, 48000);
    Tracker_Get()->VoiceStarted(source, 400001, 2);

    // Slightly more than a block per step: the device's period is truncated to microseconds.
    const int64_t step = 33334000;
    int64_t endedAt = -1;
    for (int block = 1; block <= 40 && endedAt < 0; ++block) {
        AdvanceClock(step);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (device->renderedFrames.load() < block * 1600 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(device->renderedFrames.load(), block * 1600);
        QBAL_Tick();
        QBAL_PlaybackEnded e;
        if (QBAL_PollPlaybackEnded(&e) == 0) {
            EXPECT_EQ(e.soundInstanceId, 400001);
            endedAt = device->renderedFrames.load();
        }
    }
    EXPECT_GE(endedAt, 48000);
    EXPECT_LE(endedAt, 48000 + 2 * 1600);
}

// On the steady clock the device sleeps until each block is due: it still follows the clock (a
// tenth of a second's sound ends once its frames are mixed) and never runs ahead of it.
TEST_F(DeviceTest, OnTheSteadyClockTheNullDeviceMixesAsTimePasses) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(QBAL_Init(), 0);
    QBAL_Tick();
    auto* device = dynamic_cast<ALCdevice_null*>(CurrentDevice());
    ASSERT_NE(device, nullptr);
    ALuint source = PlayConstant(0.5f, 4800);
    Tracker_Get()->VoiceStarted(source, 400002, 3);
    int64_t endedAt = -1;
    ASSERT_TRUE(vhtest::WaitUntil([&] { return endedAt >= 0; }, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QBAL_Tick();
        QBAL_PlaybackEnded e;
        if (QBAL_PollPlaybackEnded(&e) == 0 && e.soundInstanceId == 400002) endedAt = device->renderedFrames.load();
    }));
    EXPECT_GE(endedAt, 4800);
    // Frames first, then the time: a block the device mixes between the two reads is due by the later.
    const int64_t rendered = device->renderedFrames.load();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(rendered, static_cast<int64_t>(seconds * 48000) + 1);
}

// The samples the disk driver has written so far.
std::vector<float> ReadSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    return samples;
}

int Loud(const std::vector<float>& samples) {
    int loud = 0;
    for (float s : samples) loud += s != 0.0f;
    return loud;
}

TEST_F(DeviceTest, SdlOutputBytesThroughTheDiskDriver) {
    std::string file = (vhtest::ScratchDir("sdl_disk") / "out.raw").string();
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv path("SDL_DISKAUDIOFILE", file);
        AudioOutput_Configure({AudioBackend::Sdl});
        ASSERT_EQ(QBAL_Init(), 0);
        auto* device = dynamic_cast<ALCdevice_sdl*>(CurrentDevice());
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
        ALuint source = PlayConstant(0.5f, 48000);
        qbalSourcei(source, AL_LOOPING, 1);
        // The device thread writes as it mixes; a loaded machine only makes it take longer.
        EXPECT_TRUE(vhtest::WaitUntil([&] { return Loud(ReadSamples(file)) >= 2048; },
                                      [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }));
        QBAL_Shutdown();
    }
    const std::vector<float> samples = ReadSamples(file);
    for (float s : samples) ASSERT_TRUE(s == 0.0f || s == 0.35355338f) << s;
    EXPECT_GE(Loud(samples), 2048);
}

}  // namespace
}  // namespace VH_UNITY_ID
