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
#include <thread>
#include <vector>

#include "runner/audio/video/ffmpeg_library.h"
#include "runner/audio/video/video_player.h"
#include "tests/e2e/video_game.h"
#include "tests/support/fresh_process.h"
#include "tests/support/http_test_server.h"
#include "tests/support/console_capture.h"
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

// A gate the game's step opens once video_open has returned; whatever waits on it from inside the
// open would hold the game until the bound, which the gate then records.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false, heldTheGame = false, reached = false;
    std::thread::id waiter;

    void Wait() {
        std::unique_lock hold(lock);
        reached = true;
        waiter = std::this_thread::get_id();
        if (!changed.wait_for(hold, std::chrono::seconds(30), [&] { return released; })) heldTheGame = true;
    }
    void Release() {
        {
            std::lock_guard hold(lock);
            released = true;
        }
        changed.notify_all();
    }
};
Gate g_libraryLoad;

// The first video of a process loads FFmpeg's libraries, and its source here does not answer until
// the game's step has gone on: neither the load nor the read may happen inside the open, on the
// game's thread or waited for by it. A fresh process, so this open is its first.
TEST_F(VideoGame, TheFirstOpenReturnsBeforeTheSourceIsRead) {
    EXPECT_IN_FRESH_PROCESS({
        Ffmpeg_SetLoadHook([] { g_libraryLoad.Wait(); });
        const std::vector<uint8_t> bytes = ReadBytes(Video("slow.mkv", Clip({kWhite, kWhite})));
        Gate source;
        vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
            source.Wait();
            reply.Send(200, std::string(bytes.begin(), bytes.end()), {"Content-Type: video/x-matroska"});
        });
        double statusAfterOpen = -1;
        bool started = false;
        std::thread::id game;
        Play([&](QBObjectBase* self, int step) {
            if (step == 1) {
                game = std::this_thread::get_id();
                Call(self, "video_open", {Text(server.Url("/slow.mkv").c_str())});
                statusAfterOpen = Num(self, "video_get_status");
                g_libraryLoad.Release();
                source.Release();
                return;
            }
            if (Num(self, "video_get_status") == 2) {
                started = true;
                End(self);
            }
        });
        EXPECT_TRUE(started);
        EXPECT_EQ(statusAfterOpen, 1);
        ASSERT_TRUE(g_libraryLoad.reached) << "the libraries were loaded before this test";
        EXPECT_NE(g_libraryLoad.waiter, game) << "the libraries were loaded on the game's thread";
        EXPECT_FALSE(g_libraryLoad.heldTheGame) << "the open waited for the libraries' load";
        EXPECT_FALSE(source.heldTheGame) << "the open waited for the source";
    });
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

// Silent MPEG-1 Layer III frames at 128 kbit/s and 44.1 kHz (1152 samples each): a header and no
// coded sound. `mono` picks the channel mode the header gives.
std::string Mp3Frames(int count, bool mono) {
    std::string frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(mono ? 0xC0 : 0x00);
    std::string out;
    for (int i = 0; i < count; ++i) out += frame;
    return out;
}

// An MP3 stream's frames may change their channels, which the decoder hands on frame by frame: the
// sound made for two channels must not read a second channel a mono frame lacks, and every sample
// of both parts reaches the output before the end event.
TEST_F(VideoGame, ASoundTrackThatChangesItsChannelsPlaysToItsEndWhole) {
    const fs::path file = folder / "stereo_then_mono.mp3";
    {
        std::ofstream out(file, std::ios::binary);
        out << Mp3Frames(12, false) << Mp3Frames(12, true);
    }
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) Call(self, "video_open", {Text(file.c_str())});
        if (std::count(g_events.begin(), g_events.end(), "video_end") == 1) End(self);
    });
    EXPECT_EQ(g_events, std::vector<std::string>({"video_start", "video_end"}));
    size_t samples = 0;
    for (const std::vector<int16_t>& chunk : sound.chunks) samples += chunk.size();
    EXPECT_EQ(samples, size_t(24) * 1152 * 2);  // the output keeps the two channels the stream opened with
}

// 16000 x 16000 pixels in 740 bytes (QuickTime run-length at one bit a pixel, frames that change
// nothing): refused as a source that cannot be opened, with the reason on the console, instead of
// gigabytes for its pictures and seconds of scaling each; the game goes on.
TEST_F(VideoGame, PicturesPast8KAreRefusedAsASourceThatCannotBeOpened) {
    const fs::path file = fs::path(VH_SOURCE_DIR) / "tests/audio/video_file_corpus/mov_rle_16000_square.mov";
    vhtest::ConsoleCapture console;
    double status = -1, closed = 0;
    const int code = Play([&](QBObjectBase* self, int step) {
        if (step == 1) Call(self, "video_open", {Text(file.c_str())});
        if (step == 1 || Num(self, "video_get_status") == 1) return;  // the source is still being opened
        status = Num(self, "video_get_status");
        closed = Video_IsClosed();
        End(self);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(closed, -1);
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(console.Contains("Video: pictures of 16000 x 16000 pixels are larger than 8K")) << console.Text();
}

}  // namespace
}  // namespace VH_UNITY_ID
