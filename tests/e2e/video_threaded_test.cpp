// The video player as a game uses it: a one-object game written with the tool's writer whose
// compiled Step calls the video_* built-ins through the call gate, the player's update in the real
// frame loop, and event 70 delivered to the object. Videos are made at test time; their sound goes
// to a recording stand-in for the output device. Nothing leaves the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/audio/video/video_player.h"
#include "runner/core/base/base64.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/draw/surface.h"
#include "tests/e2e/video_game.h"
#include "tests/support/console_capture.h"
#include "tests/support/http_test_server.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using namespace videotest;

std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string out(bytes.size() * 4 / 3 + 8, '\0');
    base64_encode(bytes.data(), int(bytes.size()), out.data(), int(out.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

TEST_F(VideoGame, OpenPlaysWithOneStartEventAndCloseShutsDownOverTheFollowingFrames) {
    const fs::path file = Video("clip.mkv", Clip({kWhite, kWhite, kRed, kRed}));
    double before = -1, preparing = -1, duration = -1, format = -1, drawStatus = -1, drawSurface = -1;
    double endStatus = -1, closedAfter = 0, drawnBy = -1;
    int startsWhenPlaying = -1, closedAt = 0, shutDownAt = 0;
    std::vector<int32_t> statesAfterClose;
    std::vector<uint8_t> picture;
    sound.Hold();
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            before = Num(self, "video_get_status");
            Call(self, "video_open", {Text(file.c_str())});
            preparing = Num(self, "video_get_status");
            format = Num(self, "video_get_format");
            sound.Release();
            return;
        }
        // Playing, and the start's event has had its pass.
        if (closedAt == 0 && Num(self, "video_get_status") == 2 && !g_events.empty() && Video_GetPosition() > 50) {
            startsWhenPlaying = int(std::count(g_events.begin(), g_events.end(), "video_start"));
            duration = Num(self, "video_get_duration");
            RValue drawn = Call(self, "video_draw", {});
            if (RValue_Kind(&drawn) == KIND_ARRAY && drawn.arr && drawn.arr->length == 2) {
                drawStatus = RValue_ToReal(&drawn.arr->elements[0]);
                drawSurface = RValue_ToReal(&drawn.arr->elements[1]);
            }
            RValue_Release(&drawn);
            picture = FramePixels(64, 48);
            drawnBy = Video_GetPosition();
            Call(self, "video_close", {});
            statesAfterClose.push_back(Video_State());
            closedAt = step;
            return;
        }
        if (closedAt > 0 && endStatus < 0) {
            statesAfterClose.push_back(Video_State());
            if (Video_State() == 9) {
                endStatus = Num(self, "video_get_status");
                closedAfter = Video_IsClosed();
                shutDownAt = step;
            }
        }
        if (shutDownAt > 0 && step == shutDownAt + 2) End(self);  // the end event's pass comes first
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(preparing, 1);
    EXPECT_NEAR(duration, 400, 1);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(startsWhenPlaying, 1);
    EXPECT_EQ(drawStatus, 2);
    EXPECT_GE(drawSurface, 0);
    ASSERT_EQ(picture.size(), 64u * 48 * 4);
    // The clip turns red at 200 ms: on a slow machine playback may be past that by the draw.
    const std::vector<uint8_t> drawn(picture.begin(), picture.begin() + 4);
    if (drawnBy < 200)
        EXPECT_EQ(drawn, std::vector<uint8_t>({255, 255, 255, 255})) << drawnBy;
    else
        EXPECT_TRUE(drawn == std::vector<uint8_t>({255, 255, 255, 255}) || drawn == std::vector<uint8_t>({255, 0, 0, 255}))
            << drawnBy;
    ASSERT_GE(statesAfterClose.size(), 2u);
    EXPECT_EQ(statesAfterClose[0], 6);
    // The update of the frame that closed asked the session to close (7); the session's report (8)
    // may come before the next step, or even within that update, which then shuts down (9).
    for (size_t i = 1; i + 1 < statesAfterClose.size(); ++i)
        EXPECT_TRUE(statesAfterClose[i] == 7 || statesAfterClose[i] == 8) << statesAfterClose[i];
    EXPECT_EQ(statesAfterClose.back(), 9);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "video_end"), 1);
    EXPECT_EQ(g_events.back(), "video_end");
    EXPECT_EQ(endStatus, 0);
    EXPECT_EQ(closedAfter, -1);
    EXPECT_EQ(sound.opened, 1);
}

TEST_F(VideoGame, PausingTwiceAsksOnceAndResumingPlaysOn) {
    const fs::path file = Video("long.mkv", Clip(std::vector<Yuv>(30, kWhite)));
    int requests = -1;
    double whilePaused = -1, afterResume = -1;
    int phase = 0;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) Call(self, "video_open", {Text(file.c_str())});
        const double status = Num(self, "video_get_status");
        if (phase == 0 && status == 2) {
            Call(self, "video_pause", {});
            phase = 1;
        } else if (phase == 1 && status == 3) {
            Call(self, "video_pause", {});
            requests = Video_SessionPauseRequests();
            whilePaused = Num(self, "video_get_status");
            Call(self, "video_resume", {});
            phase = 2;
        } else if (phase == 2 && status == 2) {
            afterResume = status;
            Call(self, "video_close", {});
            phase = 3;
        } else if (phase == 3 && Video_IsClosed() == -1) {
            End(self);
        }
    });
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(whilePaused, 3);
    EXPECT_EQ(afterResume, 2);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "video_start"), 2);  // the start and the resume
}

TEST_F(VideoGame, ALoopingVideoStartsAgainWithoutLeavingPlayingOrEnding) {
    const fs::path file = Video("loop.mkv", Clip({kWhite, kRed}));  // 200 ms
    bool leftPlaying = false, wentBack = false;
    double last = 0;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            Call(self, "video_open", {Text(file.c_str())});
            Call(self, "video_enable_loop", {Real(1)});
            return;
        }
        const double status = Num(self, "video_get_status");
        if (status == 1) return;
        if (status != 2) leftPlaying = true;
        const double position = Num(self, "video_get_position");
        if (position + 50 < last) wentBack = true;
        last = position;
        if (wentBack && step > 40) End(self);
    });
    EXPECT_FALSE(leftPlaying);
    EXPECT_TRUE(wentBack);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "video_end"), 0);
}

TEST_F(VideoGame, OpeningDuringPlaybackOrAMissingFileIsRefusedAndThePlayingVideoGoesOn) {
    const fs::path file = Video("clip.mkv", Clip({kWhite, kWhite, kWhite, kWhite}));
    // The same clip inline: a protocol a video may not reach.
    const std::string inline_ = "data:video/x-matroska;base64," + Base64(ReadBytes(file));
    // The session's thread finds that a source cannot be opened: the player then reads as closed,
    // and the next open starts afresh.
    const std::vector<std::string> sources = {(folder / "absent.mkv").string(), inline_, file.string()};
    vhtest::ConsoleCapture console;
    std::vector<double> statusAfterFailure;
    double secondStatus = -1;
    size_t next = 0;
    Play([&](QBObjectBase* self, int) {
        if (next < sources.size() && (next == 0 || Video_IsClosed() == -1)) {
            if (next > 0) statusAfterFailure.push_back(Num(self, "video_get_status"));
            Call(self, "video_open", {Text(sources[next++].c_str())});
        } else if (next == sources.size() && Num(self, "video_get_status") == 2) {
            Call(self, "video_open", {Text(file.c_str())});
            secondStatus = Num(self, "video_get_status");
            ++next;
            End(self);
        }
    });
    EXPECT_EQ(statusAfterFailure, std::vector<double>({0, 0}));
    EXPECT_EQ(secondStatus, 2);
    const std::string text = console.Text();
    size_t freed = 0;
    for (size_t at = text.find("Video player being freed\n"); at != std::string::npos; at = text.find("Video player being freed\n", at + 1))
        ++freed;
    EXPECT_EQ(freed, 2u) << text;
    EXPECT_TRUE(console.Contains("Please close video player before attempting to play a new one\n")) << text;
    // FFmpeg's own refusal comes through the console.
    EXPECT_TRUE(console.Contains("Protocol 'data' not on whitelist")) << text;
}

TEST_F(VideoGame, AVolumeSetBeforeTheSoundExistsIsAppliedOnceItDoes) {
    VideoToWrite want = Clip(std::vector<Yuv>(30, kWhite));
    want.amplitude = 10000;
    const fs::path file = Video("tone.mkv", want);
    double volumeBefore = -1, volumeAfter = -1;
    int peak = -1;
    size_t chunksAtApply = 0;
    int playingFrames = 0;
    sound.Hold();
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            Call(self, "video_open", {Text(file.c_str())});
            Call(self, "video_set_volume", {Real(0.5)});
            volumeBefore = Num(self, "video_get_volume");
            sound.Release();
            return;
        }
        if (Num(self, "video_get_status") != 2) return;
        // The output was open before the start was reported, so the update after the first playing
        // frame has applied the volume.
        if (++playingFrames == 2) {
            volumeAfter = Num(self, "video_get_volume");
            chunksAtApply = sound.Count();
            return;
        }
        if (playingFrames < 2) return;
        if (sound.Count() >= chunksAtApply + 3) {
            peak = sound.Peak(2);
            End(self);
        }
    });
    EXPECT_EQ(volumeBefore, 1.0);
    EXPECT_EQ(volumeAfter, 0.5);
    EXPECT_NEAR(peak, 5000, 60);
}

TEST_F(VideoGame, SeekingBackMovesThePositionThere) {
    const fs::path file = Video("seek.mkv", Clip(std::vector<Yuv>(10, kWhite)));  // 1 s
    double before = -1, after = -1;
    bool seeked = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) Call(self, "video_open", {Text(file.c_str())});
        const double position = Num(self, "video_get_position");
        if (!seeked && Num(self, "video_get_status") == 2 && position > 500) {
            before = position;
            Call(self, "video_seek_to", {Real(100)});
            seeked = true;
        } else if (seeked && position < before) {
            after = position;
            End(self);
        }
    });
    EXPECT_GE(after, 100);
    EXPECT_LT(after, 400);
}

TEST_F(VideoGame, SeekingASourceThatCannotSeekSaysSo) {
    // Served without a length, the stream cannot seek.
    const std::vector<uint8_t> bytes = ReadBytes(Video("stream.mkv", Clip(std::vector<Yuv>(10, kWhite))));
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        reply.Send(200, std::string(bytes.begin(), bytes.end()), {"Content-Type: video/x-matroska"}, false);
    });
    vhtest::ConsoleCapture console;
    double status = -1;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) Call(self, "video_open", {Text(server.Url("/stream.mkv").c_str())});
        if (status < 0 && Num(self, "video_get_status") == 2) {
            Call(self, "video_seek_to", {Real(200)});
            status = Num(self, "video_get_status");
            End(self);
        }
    });
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(console.Contains("Error seeking video (No capability)\n")) << console.Text();
}

TEST_F(VideoGame, CopyingALargeFrameIntoASmallDestinationCopiesOnlyItsSize) {
    VideoToWrite want = Clip({kWhite, kWhite});
    want.width = 1280;
    want.height = 720;
    want.amplitude = 0;
    const fs::path file = Video("wide.mkv", want);
    std::vector<uint8_t> destination(100 * 100 * 4 + 64, 7);
    bool copied = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            Call(self, "video_open", {Text(file.c_str())});
            // The clip lasts 200 ms: looping keeps it playing however late the steps come.
            Call(self, "video_enable_loop", {Real(1)});
        }
        if (Num(self, "video_get_status") != 2) return;
        copied = Video_CopyFrame(destination.data(), 100, 100);
        if (destination[0] == 255) End(self);  // the first picture has arrived
    });
    EXPECT_TRUE(copied);
    EXPECT_EQ(destination[40000 - 1], 255);
    EXPECT_TRUE(std::all_of(destination.begin() + 40000, destination.end(), [](uint8_t b) { return b == 7; }));
}

}  // namespace

namespace {
// On the GL device: the surface video_draw hands out carries the picture.
TEST_F(VideoGame, TheDrawnSurfaceCarriesThePicture) {
    Gpu_SetHardwareDisabled(false);
    const fs::path file = Video("red.mkv", Clip({kRed, kRed, kRed}));
    std::vector<uint8_t> pixels;
    double status = -1, width = -1;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            Call(self, "video_open", {Text(file.c_str())});
            // Looping keeps a picture up however slow the frames are: under the race detector the
            // software GL driver's first frames take longer than the whole clip.
            Call(self, "video_enable_loop", {Real(1)});
        }
        if (Num(self, "video_get_status") != 2) return;
        std::vector<uint8_t> frame(4, 0);
        Video_CopyFrame(frame.data(), 1, 1);
        if (frame[3] != 255) return;  // no picture yet
        RValue drawn = Call(self, "video_draw", {});
        ASSERT_EQ(RValue_Kind(&drawn), KIND_ARRAY);
        status = RValue_ToReal(&drawn.arr->elements[0]);
        const int32_t surface = int32_t(RValue_ToReal(&drawn.arr->elements[1]));
        RValue_Release(&drawn);
        width = GR_Surface_GetWidth(surface);
        if (uint8_t* read = GR_Surface_ReadPart(surface, 0, 0, 64, 48)) {
            pixels.assign(read, read + 64 * 48 * 4);
            VH_FREE(read);
        }
        End(self);
    });
    EXPECT_EQ(status, 2);
    EXPECT_EQ(width, 64);
    ASSERT_EQ(pixels.size(), 64u * 48 * 4);
    for (size_t at : {size_t(0), pixels.size() - 4})
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + long(at), pixels.begin() + long(at) + 4),
                  std::vector<uint8_t>({255, 0, 0, 255}));
}
}  // namespace
}  // namespace VH_UNITY_ID
