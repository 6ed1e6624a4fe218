// A queued input form drawn in the real window under the offscreen driver: typed text and Return
// pushed into SDL's queue reach the form, not the game, and the answer arrives as the Dialog event;
// a modal form takes them in a loop of its own inside the call.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/rvalue_string.h"
#include "runner/input/dialog_form.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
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
int g_answers = 0;
int g_oneLineHeight = -1;

void Push(SDL_Event e) {
    if (SDL_PushEvent(&e) != 1) std::printf("TRACE push failed: %s\n", SDL_GetError());
}

void TypeAndReturn(const char* text) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", text);
    Push(typed);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.sym = SDLK_RETURN;
    Push(key);
}

void vhl_Object_asker_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_steps;
    if (g_steps == 1) {
        Call(self, "get_integer_async", {Text("How many?"), Real(0)});
        Call(self, "get_string_async", {Text("Two\nlines"), Text("")});
    }
    // Once a frame has drawn the form: a typed "7", then Return.
    if (g_steps == 3) {
        const WindowFormState* form = WindowForm_Current();
        std::printf("TRACE form drawn %d wide\n", form ? form->frame.w : -1);
        g_oneLineHeight = form ? form->frame.h : -1;
        TypeAndReturn("7");
    }
    // The second form, drawn once its turn came: a prompt of two lines makes it taller.
    if (g_answers == 1 && WindowForm_Current() && WindowForm_Current()->frame.h > 0) {
        std::printf("TRACE second form taller: %d\n", WindowForm_Current()->frame.h > g_oneLineHeight);
        TypeAndReturn("x");
        g_answers = 2;
    }
    if (g_steps == 60) {
        std::printf("TRACE no answer by step 60\n");
        Call(self, "game_end", {Real(9)});
    }
    std::fflush(stdout);
}

void Report(QBObjectBase* self) {
    RValue load{};
    BuiltinVar_Get(nullptr, BuiltinVar_FindByName("async_load"), 0, &load);
    RValue result = Call(self, "ds_map_find_value", {load, Text("result")});
    RValue status = Call(self, "ds_map_find_value", {load, Text("status")});
    RValue value = Call(self, "ds_map_find_value", {load, Text("value")});
    RValue typed = Call(self, "keyboard_check", {Real(13)});
    std::printf("TRACE dialog result \"%s\" value %g status %g; the game saw Return %g\n",
                RValueString_Text(result.str), value.real, status.real, typed.real);
    std::fflush(stdout);
    RValue_Release(&result);
}

void vhl_Object_asker_Other_63(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (g_answers++ == 0) return Report(self);
    // A modal form runs its own loop inside the call and takes the keys already queued.
    TypeAndReturn("12abc");
    RValue modal = Call(self, "get_integer", {Text("Count?"), Real(5)});
    std::printf("TRACE modal answer %g\n", modal.real);
    std::fflush(stdout);
    Call(self, "game_end", {Real(5)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_asker_Step_0), VHL_FN(vhl_Object_asker_Other_63)};

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "dialog_e2e", 320, 240, {0});
    ObjectRecord asker;
    asker.name = "asker";
    asker.events = {{3, 0, 0}, {7, 63, 1}};
    e2etest::WriteOneObjectRoom(w, asker, header.version);
    fs::create_directories(path.parent_path());
    w.WriteFile(path);
    return path;
}

TEST(DialogE2EChild, Runs) {
    const char* game = std::getenv("VH_DIALOG_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of DialogE2E";
    // A watched run: forms go to the window.
    Win32_SetMessageBoxesShown(true);
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::fflush(stdout);
    std::_Exit(code);
}

TEST(DialogE2E, AFormInTheWindowAnswersTypedTextAndReturnWithTheDialogEvent) {
    const fs::path dir = vhtest::ScratchDir("dialog_e2e");
    const fs::path game = WriteGame(dir / "game.win");
    const e2etest::ChildRun r =
        e2etest::RunSelf("VH_DIALOG_E2E_GAME='" + game.string() + "'", "DialogE2EChild.Runs", dir / "output.txt");
    EXPECT_EQ(r.code, 5) << r.output;
    EXPECT_EQ(r.output.find("TRACE form drawn -1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("TRACE dialog result \"7\" value 7 status 1; the game saw Return 0\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("TRACE second form taller: 1\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("TRACE modal answer 12\n"), std::string::npos) << r.output;
}
}  // namespace
}  // namespace VH_UNITY_ID
