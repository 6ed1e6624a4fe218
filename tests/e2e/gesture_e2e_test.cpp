// A tap reaches a game of its own data file through the whole runner: an SDL click pushed into the
// window's queue, the frame loop's mouse pass running the gesture update, the global tap event, and
// its map read through event_data and the ds_map built-ins.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue_string.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

int g_steps = 0;

void Button(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 50;
    e.button.y = 40;
    SDL_PushEvent(&e);
}

// Pressed after the first step and let go two frames later; the drag time is long enough for a slow
// machine's frames.
void vhl_Object_tapper_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_steps;
    if (g_steps == 1) {
        Call(self, "gesture_drag_time", {Real(10)});
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 50;
        move.motion.y = 40;
        SDL_PushEvent(&move);
        Button(true);
    }
    if (g_steps == 3) Button(false);
    if (g_steps == 60) Call(self, "game_end", {Real(9)});
}

double Value(QBObjectBase* self, int32_t map, const char* key) {
    RValue v = Call(self, "ds_map_find_value", {Real(map), Text(key)});
    return v.real;
}

void vhl_Object_tapper_Gesture_64(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    RValue data{};
    BuiltinVar_Get(self, BuiltinVar_FindByName("event_data"), 0, &data);
    const int32_t map = int32_t(data.real);
    std::printf("TRACE global tap after step %d tapcount %g raw %g,%g room %g,%g\n", g_steps,
                Value(self, map, "tapcount"), Value(self, map, "rawposX"), Value(self, map, "rawposY"),
                Value(self, map, "posX"), Value(self, map, "posY"));
    std::fflush(stdout);
    Call(self, "game_end", {Real(5)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_tapper_Step_0), VHL_FN(vhl_Object_tapper_Gesture_64)};

TEST(GestureE2EChild, Runs) {
    const char* game = std::getenv("VH_GESTURE_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of GestureE2E";
    e2etest::PlayAsChild(game, kFunctions);
}

TEST(GestureE2E, AnSdlClickTapsThroughTheFrameLoop) {
    const fs::path dir = vhtest::ScratchDir("gesture_e2e");
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "gesture_e2e", 320, 240, {0});
    ObjectRecord tapper;
    tapper.name = "tapper";
    tapper.events = {{3, 0, 0}, {13, 64, 1}};
    e2etest::WriteOneObjectRoom(w, tapper, header.version);
    const fs::path game = dir / "game.win";
    w.WriteFile(game);
    const e2etest::ChildRun r = e2etest::RunSelf("VH_GESTURE_E2E_GAME='" + game.string() + "'",
                                                 "GestureE2EChild.Runs", dir / "output.txt");
    EXPECT_EQ(r.code, 5) << r.output;
    // Released at the end of step 3, latched by step 4, whose mouse pass runs before its Step event.
    // The 640 x 480 room fills the 320 x 240 window.
    EXPECT_NE(r.output.find("TRACE global tap after step 3 tapcount 1 raw 50,40 room 100,80\n"), std::string::npos)
        << r.output;
}
}  // namespace
}  // namespace VH_UNITY_ID
