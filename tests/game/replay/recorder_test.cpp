// The input recorder on the real game: input arrives as SDL events through the window's message pump,
// the frame loop reads it, the recorder writes it; the harness then plays the file and must make the
// same record. A file that cannot be written is reported and the game runs on unrecorded.
#include <SDL2/SDL.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/asset_indices.h"
#include "runner/core/base/random.h"
#include "runner/shell/command_line.h"
#include "runner/shell/input_recorder.h"
#include "runner/shell/window.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Room units to the 320 x 156 window's pixels: the kitchen fills it at a fifth of its size.
constexpr int kWindowW = 320, kWindowH = 156;
int Px(double room) { return int(room / 5); }

void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
uint32_t WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(Window_Handle())); }

void MouseTo(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.x = Px(x), e.motion.y = Px(y);
    Push(e);
}
void MouseButton(bool down, double x, double y) {
    MouseTo(x, y);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = Px(x), e.button.y = Px(y);
    Push(e);
}
void Finger(uint32_t type, double x, double y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.windowID = WindowId();
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 0;
    e.tfinger.x = float(Px(x) + 0.5) / kWindowW, e.tfinger.y = float(Px(y) + 0.5) / kWindowH;
    e.tfinger.pressure = 1;
    Push(e);
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

constexpr char kHeader[] = "seed 7\nwindow 320 156\nset global.day 2\nset global.up_cola 0\nstart\n";

class Recorder : public KitchenTest {
protected:
    // The kitchen as the header above sets it up.
    void Open(kitchen::Harness& k) {
        k.Window(kWindowW, kWindowH);
        k.Seed(7);
        k.Boot();
        k.SetGlobal("day", 2);
        k.SetGlobal("up_cola", 0);
        k.Start();
    }
};

TEST_F(Recorder, ASessionPlayedThroughTheWindowReplaysToTheSameRecord) {
    const std::filesystem::path file = Scratch() / "played.txt";
    Open(K());
    std::string error;
    ASSERT_TRUE(InputRecorder_Start(file.string(), kHeader, &error)) << error;
    // A cup sent from the stack, the tap opened, the full cup dragged to the counter; a finger taps
    // the other tap meanwhile.
    // The cup stack presses inside its area from its point (1456, 712); the taps and the cup at the
    // machine lie about its point (1222, 516) + (-36, -30), (-35, 60) and (36, -30), on multiples of
    // 5 so the 320 x 156 window records them as given.
    const double stack[2] = {1510, 740}, tapA[2] = {1185, 485}, cupA[2] = {1185, 575}, tapB[2] = {1260, 485};
    MouseButton(true, stack[0], stack[1]);
    K().Step(2);
    MouseButton(false, stack[0], stack[1]);
    K().Step(60);
    MouseButton(true, tapA[0], tapA[1]);
    Finger(SDL_FINGERDOWN, tapB[0], tapB[1]);
    K().Step();
    MouseButton(false, tapA[0], tapA[1]);
    Finger(SDL_FINGERUP, tapB[0], tapB[1]);
    K().Step(400);
    MouseButton(true, cupA[0], cupA[1]);
    K().Step();
    for (int n = 1; n <= 6; ++n) {
        MouseTo(cupA[0] - 100 * n, cupA[1] - 40 * n);
        K().Step();
    }
    MouseButton(false, cupA[0] - 600, cupA[1] - 240);
    K().Step(30);
    // Up and down again between two steps, then down and up.
    MouseButton(true, stack[0], stack[1]);
    K().Step(3);
    MouseButton(false, stack[0], stack[1]);
    MouseButton(true, tapA[0], tapA[1]);
    K().Step(3);
    MouseButton(false, tapA[0], tapA[1]);
    K().Step(3);
    MouseButton(true, tapB[0], tapB[1]);
    MouseButton(false, tapB[0], tapB[1]);
    K().Step(30);
    InputRecorder_Stop();
    const std::vector<std::string> played = K().Record();
    ASSERT_FALSE(K().Lines("create obj_cola_cup_take").empty()) << "the session did not reach the cup";
    Restart();

    const std::string script = Read(file);
    EXPECT_EQ(script.rfind(kHeader, 0), 0u) << script;
    for (const char* word : {"\npress 0 1510 740\n", "\nrelease 0\n", "\nmove 0 ", "\nstep "})
        EXPECT_NE(script.find(word), std::string::npos) << word << " not in\n" << script;
    kitchen::Harness replay(Scratch() / "replay");
    ASSERT_TRUE(replay.RunScript(script, &error)) << error;
    EXPECT_EQ(replay.Record(), played);
}

TEST_F(Recorder, AnUnwritableFileIsReportedAndTheGameRunsOnUnrecorded) {
    Open(K());
    // The command line, and the recorder's start-up part as start-up runs it once the window exists.
    Runner_ParseArguments({"kavrasto", "-record-input", "/nonexistent-folder/day.txt", "-seed", "12"});
    EXPECT_EQ(Runner_CommandLine().recordInputFile, "/nonexistent-folder/day.txt");
    ASSERT_TRUE(Runner_CommandLine().seedGiven);
    testing::internal::CaptureStderr();
    InputRecorder_StartFromCommandLine();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot write /nonexistent-folder/day.txt"), std::string::npos) << said;
    EXPECT_FALSE(InputRecorder_Active());
    EXPECT_EQ(Random_GetSeed(), 12u);
    K().Press(0, 1510, 740);
    K().Step();
    K().Release(0);
    K().Step(2);
    EXPECT_FALSE(K().Lines("create obj_cola_cup_add").empty()) << "the game took no input";
    std::string error;
    EXPECT_FALSE(InputRecorder_Start("/nonexistent-folder/day.txt", "", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace VH_UNITY_ID
