// A click pushed into SDL's queue reaches the game through the real frame loop: the window procedure
// records it, the next step latches it, and the Mouse event pass runs the global left-pressed event.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runner/core/builtin_variable_table.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;

int g_steps = 0;

double Global(const char* name) {
    RValue v{};
    BuiltinVar_Get(nullptr, BuiltinVar_FindByName(name), 0, &v);
    return v.real;
}

void Push(SDL_Event e) {
    if (SDL_PushEvent(&e) != 1) std::printf("TRACE push failed: %s\n", SDL_GetError());
}

// The first step moves the mouse and presses the left button, as a user would between two frames.
void vhl_Object_clicker_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_steps;
    if (g_steps == 1) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 50;
        move.motion.y = 40;
        Push(move);
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = 50;
        down.button.y = 40;
        Push(down);
    }
    if (g_steps == 30) {
        std::printf("TRACE no click by step 30\n");
        Call(self, "game_end", {Real(9)});
    }
    std::fflush(stdout);
}

void vhl_Object_clicker_Mouse_53(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    std::printf("TRACE global left pressed after step %d at %g,%g button %g\n", g_steps, Global("mouse_x"),
                Global("mouse_y"), Global("mouse_button"));
    std::fflush(stdout);
    Call(self, "game_end", {Real(5)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_clicker_Step_0), VHL_FN(vhl_Object_clicker_Mouse_53)};

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "input_e2e", 320, 240, {0});
    ObjectRecord clicker;
    clicker.name = "clicker";
    clicker.events = {{3, 0, 0}, {6, 53, 1}};
    e2etest::WriteOneObjectRoom(w, clicker, header.version);
    fs::create_directories(path.parent_path());
    w.WriteFile(path);
    return path;
}

// The runner itself, run only as the child of the test below.
TEST(InputE2EChild, Runs) {
    const char* game = std::getenv("VH_INPUT_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of InputE2E";
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::fflush(stdout);
    std::_Exit(code);
}

TEST(InputE2E, AnSdlClickRunsTheGlobalLeftPressedMouseEvent) {
    const fs::path dir = vhtest::ScratchDir("input_e2e");
    const fs::path game = WriteGame(dir / "game.win");
    const e2etest::ChildRun r =
        e2etest::RunSelf("VH_INPUT_E2E_GAME='" + game.string() + "'", "InputE2EChild.Runs", dir / "output.txt");
    EXPECT_EQ(r.code, 5) << r.output;
    // Pushed in the first Step event, drained after that frame, latched by the next step, whose Mouse
    // pass runs before its Step event. The 640 x 480 room fills the 320 x 240 window: twice the pixels.
    EXPECT_NE(r.output.find("TRACE global left pressed after step 1 at 100,80 button 1\n"), std::string::npos)
        << r.output;
}
}  // namespace
}  // namespace VH_UNITY_ID
