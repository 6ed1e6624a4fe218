#pragma once
// The video tests' game: one object whose compiled Step runs the test's script each frame and
// whose Other 70 event records each video event's "type", the game data written with the tool's
// writer, and a recording stand-in for the video's sound output. Shared by the video test files.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "runner/audio/video/video_audio_sink.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/video_file.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"

namespace videotest {

namespace fs = std::filesystem;
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

// A game that never sees what it waits for ends with code 3 after this long: a wall-clock bound,
// since the decoder's thread may be starved for seconds on a loaded machine.
constexpr std::chrono::seconds kWaitLimit{60};

const Yuv kWhite{235, 128, 128};
const Yuv kRed{81, 90, 240};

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
extern SoundRecord* g_sound;

// A sink that hands what it is given to g_sound.
VideoAudioSinkFactory RecordingSinkFactory();

struct Script {
    std::function<void(QBObjectBase* self, int step)> step;
};
extern Script g_script;
extern int g_step;
extern std::vector<std::string> g_events;  // "type" of each event 70, in order

// A number, bool or integer value as a real; -999 for any other kind.
double Number(const RValue& v);
// The compiled code of the game.
void Provide(CompiledCodeDescriptor* out);
fs::path WriteGame(const fs::path& path);
// The current picture as video_draw copies it, read through the player.
std::vector<uint8_t> FramePixels(int w, int h);

class VideoGame : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu_SetHardwareDisabled(true);
        g_script = {};
        g_step = 0;
        g_events.clear();
        g_sound = &sound;
        VideoAudio_SetSinkFactory(RecordingSinkFactory());
    }
    void TearDown() override {
        VideoAudio_SetSinkFactory(nullptr);
        g_sound = nullptr;
        g_script = {};
        vhtest::ForgetInProcessRun();
        Gpu_SetHardwareDisabled(false);
    }
    int Play(std::function<void(QBObjectBase* self, int step)> step, std::vector<std::string> extra = {}) {
        g_script.step = std::move(step);
        CompiledCode_SetProvider(Provide);
        Runner_InstallLoop();
        RunnerEntryOptions options;
        options.installCrashHandler = false;
        std::vector<std::string> args = {"kavrasto", "-game", game.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Runner_Main(args, options);
    }
    static double Num(QBObjectBase* self, const char* name, std::initializer_list<RValue> args = {}) {
        RValue r = Call(self, name, args);
        const double v = Number(r);
        RValue_Release(&r);
        return v;
    }
    static void End(QBObjectBase* self) { Call(self, "game_end", {Real(0)}); }
    fs::path Video(const char* name, VideoToWrite want) {
        const fs::path path = folder / name;
        EXPECT_TRUE(WriteVideo(path, want));
        return path;
    }
    static VideoToWrite Clip(std::vector<Yuv> frames) {
        VideoToWrite want;
        want.frames = std::move(frames);
        return want;
    }

    SoundRecord sound;
    fs::path folder = vhtest::ScratchDir("video_game");
    fs::path game = WriteGame(folder / "game.win");
};

}  // namespace videotest
