// The video player as a game uses it: a one-object game written with the tool's writer whose
// compiled Step calls the video_* built-ins through the call gate, the player's update in the real
// frame loop, and event 70 delivered to the object. Videos are made at test time; their sound goes
// to a recording stand-in for the output device. Nothing leaves the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "runner/audio/video/video_audio_sink.h"
#include "runner/audio/video/video_player.h"
#include "runner/core/base/base64.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/draw/surface.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/video_file.h"
#include "tests/support/console_capture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

constexpr int kStepLimit = 600;  // ten seconds at 60 frames a second

const videotest::Yuv kWhite{235, 128, 128};
const videotest::Yuv kRed{81, 90, 240};

// Records the sound handed to the video's output; its Open waits while the test holds the gate,
// so the test sees the player before the session has started.
struct SoundRecord {
    std::mutex lock;
    std::condition_variable changed;
    bool gateOpen = true;
    int opened = 0;
    std::vector<std::vector<int16_t>> chunks;

    void Hold() {
        std::lock_guard hold(lock);
        gateOpen = false;
    }
    void Release() {
        {
            std::lock_guard hold(lock);
            gateOpen = true;
        }
        changed.notify_all();
    }
    int Peak(size_t lastChunks) {
        std::lock_guard hold(lock);
        int peak = 0;
        for (size_t i = chunks.size() > lastChunks ? chunks.size() - lastChunks : 0; i < chunks.size(); ++i)
            for (int16_t s : chunks[i]) peak = std::max(peak, std::abs(int(s)));
        return peak;
    }
    size_t Count() {
        std::lock_guard hold(lock);
        return chunks.size();
    }
};
SoundRecord* g_sound = nullptr;

class RecordingSink final : public VideoAudioSink {
public:
    bool Open(int, int) override {
        std::unique_lock hold(g_sound->lock);
        g_sound->changed.wait(hold, [] { return g_sound->gateOpen; });
        ++g_sound->opened;
        return true;
    }
    void Queue(const int16_t* samples, size_t count) override {
        std::lock_guard hold(g_sound->lock);
        g_sound->chunks.emplace_back(samples, samples + count);
    }
    size_t Pending() const override { return 0; }
    void Clear() override {}
    void Pause(bool) override {}
};

struct Script {
    std::function<void(QBObjectBase* self, int step)> step;
};
Script g_script;
int g_step = 0;
std::vector<std::string> g_events;  // "type" of each event 70, in order

double Number(const RValue& v) {
    const uint32_t kind = RValue_Kind(&v);
    return kind == KIND_NUMBER || kind == KIND_BOOL || kind == KIND_INT32 || kind == KIND_INT64 ? RValue_ToReal(&v) : -999;
}

void vhl_Object_viewer_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_step;
    if (g_script.step) g_script.step(self, g_step);
    if (g_step >= kStepLimit) Call(self, "game_end", {Real(3)});
}

void vhl_Object_viewer_Other_70(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    RValue load{};
    BuiltinVar_Get(nullptr, BuiltinVar_FindByName("async_load"), 0, &load);
    RValue type = Call(self, "ds_map_find_value", {Real(Number(load)), Text("type")});
    g_events.push_back(RValue_Kind(&type) == KIND_STRING ? RValueString_Text(type.str) : "<none>");
    RValue_Release(&type);
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_viewer_Step_0), VHL_FN(vhl_Object_viewer_Other_70)};

void Provide(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
}

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "video_game", 320, 240, {0});
    ObjectRecord viewer;
    viewer.name = "viewer";
    viewer.events = {{3, 0, 0}, {7, 70, 1}};
    e2etest::WriteOneObjectRoom(w, viewer, header.version);
    w.WriteFile(path);
    return path;
}

class VideoGame : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu_SetHardwareDisabled(true);
        g_script = {};
        g_step = 0;
        g_events.clear();
        g_sound = &sound;
        VideoAudio_SetSinkFactory([] { return std::make_unique<RecordingSink>(); });
    }
    void TearDown() override {
        VideoAudio_SetSinkFactory(nullptr);
        g_sound = nullptr;
        g_script = {};
        vhtest::ForgetInProcessRun();
        Gpu_SetHardwareDisabled(false);
    }
    int Play(std::function<void(QBObjectBase* self, int step)> step) {
        g_script.step = std::move(step);
        CompiledCode_SetProvider(Provide);
        Runner_InstallLoop();
        RunnerEntryOptions options;
        options.installCrashHandler = false;
        return Runner_Main({"kavrasto", "-game", game.string()}, options);
    }
    static double Num(QBObjectBase* self, const char* name, std::initializer_list<RValue> args = {}) {
        RValue r = Call(self, name, args);
        const double v = Number(r);
        RValue_Release(&r);
        return v;
    }
    static void End(QBObjectBase* self) { Call(self, "game_end", {Real(0)}); }
    fs::path Video(const char* name, videotest::VideoSpec spec) {
        const fs::path path = folder / name;
        EXPECT_TRUE(videotest::WriteVideo(path, spec));
        return path;
    }
    static videotest::VideoSpec Clip(std::vector<videotest::Yuv> frames) {
        videotest::VideoSpec spec;
        spec.frames = std::move(frames);
        return spec;
    }

    SoundRecord sound;
    fs::path folder = vhtest::ScratchDir("video_game");
    fs::path game = WriteGame(folder / "game.win");
};

std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string out(bytes.size() * 4 / 3 + 8, '\0');
    base64_encode(bytes.data(), int(bytes.size()), out.data(), int(out.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The first picture as video_draw copies it, read through the player.
std::vector<uint8_t> FramePixels(int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
    Video_CopyFrame(pixels.data(), w, h);
    return pixels;
}

TEST_F(VideoGame, OpenPlaysWithOneStartEventAndCloseShutsDownOverTheFollowingFrames) {
    const fs::path file = Video("clip.mkv", Clip({kWhite, kWhite, kRed, kRed}));
    double before = -1, preparing = -1, duration = -1, format = -1, drawStatus = -1, drawSurface = -1;
    double endStatus = -1, closedAfter = 0;
    int startsWhenPlaying = -1, closedAt = 0, shutDownAt = 0;
    std::vector<int32_t> statesAfterClose;
    std::vector<uint8_t> picture;
    sound.Hold();
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            before = Num(self, "video_get_status");
            Call(self, "video_open", {Text(file.c_str())});
            preparing = Num(self, "video_get_status");
            duration = Num(self, "video_get_duration");
            format = Num(self, "video_get_format");
            sound.Release();
            return;
        }
        // Playing, and the start's event has had its pass.
        if (closedAt == 0 && Num(self, "video_get_status") == 2 && !g_events.empty() && Video_GetPosition() > 50) {
            startsWhenPlaying = int(std::count(g_events.begin(), g_events.end(), "video_start"));
            RValue drawn = Call(self, "video_draw", {});
            if (RValue_Kind(&drawn) == KIND_ARRAY && drawn.arr && drawn.arr->length == 2) {
                drawStatus = RValue_ToReal(&drawn.arr->elements[0]);
                drawSurface = RValue_ToReal(&drawn.arr->elements[1]);
            }
            RValue_Release(&drawn);
            picture = FramePixels(64, 48);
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
    EXPECT_EQ(std::vector<uint8_t>(picture.begin(), picture.begin() + 4), std::vector<uint8_t>({255, 255, 255, 255}));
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
    const fs::path file = Video("long.mkv", Clip(std::vector<videotest::Yuv>(30, kWhite)));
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
    const std::string inline_ = "data:video/x-matroska;base64," + Base64(videotest::ReadBytes(file));
    vhtest::ConsoleCapture console;
    double missingStatus = -1, inlineStatus = -1, secondStatus = -1;
    bool done = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            Call(self, "video_open", {Text((folder / "absent.mkv").c_str())});
            missingStatus = Num(self, "video_get_status");
            Call(self, "video_open", {Text(inline_.c_str())});
            inlineStatus = Num(self, "video_get_status");
            Call(self, "video_open", {Text(file.c_str())});
            return;
        }
        if (!done && Num(self, "video_get_status") == 2) {
            Call(self, "video_open", {Text(file.c_str())});
            secondStatus = Num(self, "video_get_status");
            done = true;
            End(self);
        }
    });
    EXPECT_EQ(missingStatus, 0);
    EXPECT_EQ(inlineStatus, 0);
    EXPECT_EQ(secondStatus, 2);
    EXPECT_TRUE(console.Contains("Video player being freed\n")) << console.Text();
    EXPECT_TRUE(console.Contains("Please close video player before attempting to play a new one\n")) << console.Text();
}

TEST_F(VideoGame, AVolumeSetBeforeTheSoundExistsIsAppliedOnceItDoes) {
    videotest::VideoSpec spec = Clip(std::vector<videotest::Yuv>(30, kWhite));
    spec.amplitude = 10000;
    const fs::path file = Video("tone.mkv", spec);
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
    const fs::path file = Video("seek.mkv", Clip(std::vector<videotest::Yuv>(10, kWhite)));  // 1 s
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
    const std::vector<uint8_t> bytes = videotest::ReadBytes(Video("stream.mkv", Clip(std::vector<videotest::Yuv>(10, kWhite))));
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
    videotest::VideoSpec spec = Clip({kWhite, kWhite});
    spec.width = 1280;
    spec.height = 720;
    spec.amplitude = 0;
    const fs::path file = Video("wide.mkv", spec);
    std::vector<uint8_t> destination(100 * 100 * 4 + 64, 7);
    bool copied = false;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) Call(self, "video_open", {Text(file.c_str())});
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
