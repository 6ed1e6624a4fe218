// What a video brings to the player from outside: pictures of odd widths (their scaling is checked
// against guard bytes in tests/audio/video_picture_test.cpp), the first open of a run with a source
// that is slow to answer, and the sound track on SDL's own device (its disk driver) up to the end
// event. Videos are made at test time; nothing leaves the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "runner/audio/video/video_player.h"
#include "tests/e2e/video_game.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using namespace videotest;

struct Size {
    int width, height;
};
const Size kOddWidths[] = {{161, 121}, {1279, 720}};

class VideoOddWidth : public VideoGame, public ::testing::WithParamInterface<Size> {};

TEST_P(VideoOddWidth, PlaysWithItsLastColumnDrawn) {
    const Size size = GetParam();
    VideoToWrite want = Clip({kWhite, kWhite, kWhite});
    want.width = size.width;
    want.height = size.height;
    want.amplitude = 0;
    const fs::path file = Video("odd.mkv", want);
    double width = -1, height = -1;
    std::vector<uint8_t> pixels;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            Call(self, "video_open", {Text(file.c_str())});
            Call(self, "video_enable_loop", {Real(1)});  // a picture stays up however slow the frames
        }
        if (Num(self, "video_get_status") != 2) return;
        std::vector<uint8_t> frame = FramePixels(size.width, size.height);
        if (frame[3] != 255) return;  // no picture yet
        width = Video_GetWidth();
        height = Video_GetHeight();
        pixels = std::move(frame);
        End(self);
    });
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);
    ASSERT_EQ(pixels.size(), size_t(size.width) * size.height * 4);
    const std::vector<uint8_t> white = {255, 255, 255, 255};
    for (int row = 0; row < size.height; ++row) {
        const auto last = pixels.begin() + (long(row) * size.width + size.width - 1) * 4;
        ASSERT_EQ(std::vector<uint8_t>(last, last + 4), white) << size.width << " row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoOddWidth, ::testing::ValuesIn(kOddWidths),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A source that does not answer until the game's step has gone on: the open cannot have read it.
TEST_F(VideoGame, TheFirstOpenReturnsBeforeTheSourceIsRead) {
    const std::vector<uint8_t> bytes = ReadBytes(Video("slow.mkv", Clip({kWhite, kWhite})));
    std::mutex lock;
    std::condition_variable changed;
    bool released = false, answeredBeforeRelease = false;
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        {
            std::unique_lock hold(lock);
            // Only an open that reads on the game's thread keeps the gate shut this long.
            if (!changed.wait_for(hold, std::chrono::seconds(5), [&] { return released; })) answeredBeforeRelease = true;
        }
        reply.Send(200, std::string(bytes.begin(), bytes.end()), {"Content-Type: video/x-matroska"});
    });
    double statusAfterOpen = -1, openMs = -1;
    bool started = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            const auto before = std::chrono::steady_clock::now();
            Call(self, "video_open", {Text(server.Url("/slow.mkv").c_str())});
            openMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
            statusAfterOpen = Num(self, "video_get_status");
            {
                std::lock_guard hold(lock);
                released = true;
            }
            changed.notify_all();
            return;
        }
        if (Num(self, "video_get_status") == 2) {
            started = true;
            End(self);
        }
    });
    EXPECT_FALSE(answeredBeforeRelease);
    EXPECT_EQ(statusAfterOpen, 1);
    EXPECT_TRUE(started);
    RecordProperty("first_open_ms", std::to_string(openMs));
}

std::vector<int16_t> ReadSamples(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
}

// The device takes its blocks more slowly than they play, as a real one may hold them in its
// buffer: an end decided by the picture clock alone closes it with sound still queued.
TEST_F(VideoGame, TheWholeSoundTrackReachesTheDeviceBeforeTheEndEvent) {
    const fs::path output = folder / "sound.raw";
    VideoAudio_SetSinkFactory(nullptr);
    vhtest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    vhtest::ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
    vhtest::ScopedEnv delay("SDL_DISKAUDIODELAY", "200");  // each 1024-sample block, 128 ms of sound
    const VideoToWrite want = Clip(std::vector<Yuv>(8, kWhite));
    const fs::path video = Video("tone.mkv", want);
    const size_t trackSamples = want.frames.size() * size_t(want.sampleRate / want.framesPerSecond);
    std::vector<int16_t> atEnd;
    Play(
        [&](QBObjectBase* self, int step) {
            if (step == 1) Call(self, "video_open", {Text(video.c_str())});
            if (atEnd.empty() && std::count(g_events.begin(), g_events.end(), "video_end") == 1) {
                atEnd = ReadSamples(output);  // the device was closed before the event was posted
                End(self);
            }
        },
        {"-noaudio"});  // the game's own mixer stays off SDL's device
    // Silence while the device waited for the start, then the track sample for sample.
    const auto first = std::find_if(atEnd.begin(), atEnd.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(first, atEnd.end());
    const size_t start = size_t(first - atEnd.begin()) - 1;  // the tone starts at 0
    ASSERT_GE(atEnd.size(), start + trackSamples) << "samples missing at the end";
    for (size_t i = 0; i < trackSamples; ++i)
        ASSERT_EQ(atEnd[start + i], ToneSample(want, int64_t(i))) << i;
}

}  // namespace
}  // namespace VH_UNITY_ID
