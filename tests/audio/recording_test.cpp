// Recording as game code uses it: capture devices listed and started through the call gate, the
// samples a capture thread delivered reaching the game as event 73 with a buffer from the runner's
// tick. A scripted capture back end stands in for the microphones, as the offline device does for
// the output; one test takes SDL's own capture through its disk driver, which reads a file.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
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
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"
#include "runner/core/core_state.h"

// The spec each capture device is opened with, seen where the runner hands it to SDL: SDL's disk
// driver reads its file as whatever format it is asked for, so neither the rate nor the byte order
// shows in the samples it delivers, only in the pace of their arrival.
SDL_AudioSpec g_captureSpec{};
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
    using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
    if (iscapture && desired) g_captureSpec = *desired;
    return real(device, iscapture, desired, obtained, allowed_changes);
}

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
        Core_State().options.commandLine.liveWallpaper = false;
        if (sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the next test's SDL audio starts afresh
    }
    bool sdlAudioStarted = false;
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

    Core_State().options.commandLine.liveWallpaper = true;
    EXPECT_EQ(Call("audio_start_recording", {Num(0)}).error, "Error :: audio_start_recording invalid in a Live Wallpaper\n");
    const int listings = capture->listings;
    EXPECT_EQ(Int("audio_get_recorder_count"), 0);
    EXPECT_EQ(capture->listings, listings) << "the library is not asked";
}

// SDL's disk driver reads the capture file at the pace of the format the device was opened with:
// every sample arrives in order, and a device opened at a higher rate or with two channels would
// hand the file over in a third or half of the time. A lower rate or the other byte order would
// still hand over the same bytes, only later: the format the device is opened with is checked where
// it reaches SDL, since an upper bound on the time would fail on a loaded machine.
TEST_F(Recording, SdlCaptureDeliversTheFilesSamplesAtSixteenKilohertzMono) {
    constexpr size_t kLead = 8000, kRamp = 16000;  // half a second of silence, then a second of ramp
    std::vector<int16_t> file(kLead, 0);
    for (size_t i = 0; i < kRamp; ++i) file.push_back(int16_t(1 + i % 30000));
    const std::string input = (vhtest::ScratchDir("sdl_capture") / "in.raw").string();
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size() * 2));
    vhtest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    vhtest::ScopedEnv in("SDL_DISKAUDIOFILEIN", input);
    // SDL picks its driver when its audio starts.
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted = true;
    Start();
    g_captureSpec = {};
    ASSERT_EQ(Int("audio_get_recorder_count"), 1);
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(Int("audio_start_recording", {Num(0)}), 0);
    std::vector<int16_t> got;
    const auto deadline = began + std::chrono::seconds(30);
    auto arrived = [&] { return size_t(std::count_if(got.begin(), got.end(), [](int16_t v) { return v != 0; })) >= kRamp; };
    while (!arrived() && std::chrono::steady_clock::now() < deadline) {
        Audio_Tick();
        for (const AsyncEventRecord& e : Events()) {
            if (e.eventType != 73) continue;
            IBuffer* buffer = Buffer_Lookup(e.buffer);
            ASSERT_NE(buffer, nullptr);
            const auto* data = reinterpret_cast<const int16_t*>(buffer->m_pData);
            got.insert(got.end(), data, data + buffer->m_UsedSize / 2);
            Buffer_Destroy(e.buffer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(Int("audio_stop_recording", {Num(0)}), 0);
    const auto first = std::find_if(got.begin(), got.end(), [](int16_t v) { return v != 0; });
    ASSERT_NE(first, got.end());
    ASSERT_GE(size_t(got.end() - first), kRamp);
    EXPECT_TRUE(std::equal(file.begin() + kLead, file.end(), first)) << "the ramp, sample for sample";
    // The file's 1.5 s of samples cannot arrive sooner at 16 kHz mono (at 48 kHz: 0.5 s; stereo: 0.75 s).
    EXPECT_GE(seconds, 1.2);
    EXPECT_EQ(g_captureSpec.freq, 16000);
    EXPECT_EQ(g_captureSpec.channels, 1);
    EXPECT_EQ(g_captureSpec.format, AUDIO_S16SYS) << "16-bit samples in the machine's own byte order";
}

}  // namespace
}  // namespace VH_UNITY_ID
