// Recording as game code uses it: capture devices listed and started through the call gate, the
// samples a capture thread delivered reaching the game as event 73 with a buffer from the runner's
// tick. A scripted capture back end stands in for the microphones, as the offline device does for
// the output; one test takes SDL's own capture devices where the machine has any.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/audio/devices/capture_device.h"
#include "runner/audio/qbal/qbal_internal.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/game_options_state.h"
#include "tests/audio/struct_fixture.h"

namespace VH_UNITY_ID {

namespace {
using audiotest::Num;

// Devices by name; the test delivers packets into them as their capture threads would.
class ScriptedCapture final : public CaptureBackend {
public:
    explicit ScriptedCapture(std::vector<std::string> names) : m_names(std::move(names)) {}
    std::vector<std::string> Names() override {
        ++listings;
        return m_names;
    }
    ALCdevice_capture* Open(const std::string& name) override {
        auto* device = qbal::New<ALCdevice_capture>();
        device->OpenCapture(ALCdevice_capture::kRate, ALCdevice_capture::kBufferSamples);
        opened[name] = device;
        return device;
    }
    std::map<std::string, ALCdevice_capture*> opened;
    int listings = 0;

private:
    std::vector<std::string> m_names;
};

class Recording : public audiotest::StructTest {
protected:
    void Use(std::vector<std::string> names) {
        auto backend = std::make_unique<ScriptedCapture>(std::move(names));
        capture = backend.get();
        AudioCapture_SetBackend(std::move(backend));
    }
    void TearDown() override {
        StructTest::TearDown();  // shut-down closes the inputs while the back end still exists
        AudioCapture_SetBackend(nullptr);
        g_CommandLineOptions.liveWallpaper = false;
    }
    int32_t Int(const char* name, std::vector<LocalValue> args = {}) { return Call(name, std::move(args)).value.i32; }
    ScriptedCapture* capture = nullptr;
};

TEST_F(Recording, AStartedDeviceDeliversEachFramesSamplesAsAnEventWithABuffer) {
    Use({"mic"});
    Start();
    EXPECT_EQ(Int("audio_get_recorder_count"), 1);
    const int32_t info = Int("audio_get_recorder_info", {Num(0)});
    EXPECT_EQ(audiotest::MapText(info, "name"), "mic");
    EXPECT_EQ(audiotest::MapNumber(info, "index"), 0);
    EXPECT_EQ(audiotest::MapNumber(info, "data_format"), 4);
    EXPECT_EQ(audiotest::MapNumber(info, "sample_rate"), 16000);
    EXPECT_EQ(audiotest::MapNumber(info, "channels"), 0);

    ASSERT_EQ(Int("audio_start_recording", {Num(0)}), 0);
    std::vector<int16_t> packet(800);
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = int16_t(i * 7 - 2000);
    capture->opened.at("mic")->Deliver(packet.data(), packet.size());
    Events();
    Audio_Tick();
    const std::vector<AsyncEventRecord> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventType, 73);
    EXPECT_EQ(audiotest::EventNumber(events[0], "buffer_id"), events[0].buffer);
    EXPECT_EQ(audiotest::EventNumber(events[0], "channel_index"), 0);
    EXPECT_EQ(audiotest::EventNumber(events[0], "data_len"), 1600);
    IBuffer* buffer = Buffer_Lookup(events[0].buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_UsedSize, 1600);
    EXPECT_EQ(std::memcmp(buffer->m_pData, packet.data(), 1600), 0);
    Buffer_Destroy(events[0].buffer);
    Audio_Tick();
    EXPECT_TRUE(Events().empty()) << "nothing captured since";

    EXPECT_EQ(Int("audio_start_recording", {Num(0)}), -1);
    EXPECT_TRUE(Printed("Warning: Audio input device is already active\n"));
    EXPECT_EQ(Int("audio_stop_recording", {Num(0)}), 0);
    EXPECT_EQ(Int("audio_stop_recording", {Num(0)}), -1);
    EXPECT_EQ(Int("audio_start_recording", {Num(0)}), 0) << "the released handle comes back";
}

TEST_F(Recording, EveryRecordingInputIsReadByItsOwnHandle) {
    Use({"mic", "line"});
    Start();
    ASSERT_EQ(Int("audio_start_recording", {Num(0)}), 0);
    ASSERT_EQ(Int("audio_start_recording", {Num(1)}), 1);
    ASSERT_EQ(Int("audio_stop_recording", {Num(0)}), 0);
    const std::vector<int16_t> packet(160, 5);
    capture->opened.at("line")->Deliver(packet.data(), packet.size());
    Events();
    Audio_Tick();
    const std::vector<AsyncEventRecord> events = Events();
    ASSERT_EQ(events.size(), 1u) << "one open input, handle 1";
    EXPECT_EQ(audiotest::EventNumber(events[0], "channel_index"), 1);
    EXPECT_EQ(audiotest::EventNumber(events[0], "data_len"), 320);
    Buffer_Destroy(events[0].buffer);
}

TEST_F(Recording, ReadsOfOddOrNegativeSizesAndWallpapersAreRefused) {
    Use({"mic"});
    Start();
    const int handle = Int("audio_start_recording", {Num(0)});
    int16_t out[4];
    EXPECT_EQ(QBAL_InputRead(handle, out, 3), QBAL_OUT_OF_RANGE);
    EXPECT_STREQ(QBAL_GetLastError(), "Requested audio input data size must be a multiple of 2\n");
    EXPECT_EQ(QBAL_InputRead(handle, out, -2), QBAL_OUT_OF_RANGE);
    EXPECT_STREQ(QBAL_GetLastError(), "Requested audio input data size cannot be less than 0\n");

    g_CommandLineOptions.liveWallpaper = true;
    EXPECT_EQ(Call("audio_start_recording", {Num(0)}).error, "Error :: audio_start_recording invalid in a Live Wallpaper\n");
    const int listings = capture->listings;
    EXPECT_EQ(Int("audio_get_recorder_count"), 0);
    EXPECT_EQ(capture->listings, listings) << "the library is not asked";
}

// SDL's capture devices, where the machine has one.
TEST_F(Recording, AnSdlCaptureDeviceOpensAndRecords) {
    Start();
    if (Int("audio_get_recorder_count") == 0) GTEST_SKIP() << "no capture device here";
    ASSERT_EQ(Int("audio_start_recording", {Num(0)}), 0);
    EXPECT_EQ(Int("audio_stop_recording", {Num(0)}), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
