#pragma once
// The saved-game tests' game: a tool-written game of four rooms whose persistent controller's
// Step event runs one entry of a script per step, the helpers its entries call, and the fixture
// that plays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/base/values.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/files/save_area.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/variable_names.h"
#include "runner/core/vhl.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/input/virtual_key_table.h"
#include "runner/layers/gamedata_layers.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/room.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/support/console_capture.h"
#include "tests/support/event_reply.h"
#include "tests/support/process_state.h"
#include "tests/support/saved_game_rooms.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace gamestatetest {

namespace fs = std::filesystem;

// Rooms and instances as saved_game_rooms.h writes them.
constexpr int32_t kRoomA = 0, kRoomB = 1, kRoomC = 2, kRoomPhysics = 3;
constexpr int32_t kCtl = 100001, kThing = 100002, kOther = 100003, kThingB = 100004;

using game::Num;
using game::Text;
using Step = std::function<void(QBObjectBase* self)>;
inline std::vector<Step> g_script;
inline size_t g_step = 0;
inline int32_t v_coins = -1, v_hp = -1, v_label = -1, v_list = -1;

inline LocalValue Call(QBObjectBase* self, const char* name, std::vector<LocalValue> args = {}) {
    int id = -1;
    EXPECT_TRUE(Function_ResolveName(name, &id)) << name;
    std::vector<RValue*> pointers;
    for (LocalValue& a : args) pointers.push_back(a.get());
    LocalValue result;
    Builtin_CallByIndex(self, self, result.get(), int(args.size()), id, pointers.data());
    return result;
}
inline double CallReal(QBObjectBase* self, const char* name, std::vector<LocalValue> args = {}) {
    LocalValue r = Call(self, name, std::move(args));
    return RValue_ToReal(r.get());
}

// Built-in variables as compiled code reaches them: by the id its link resolved (the game-wide rows
// through the built-in table).
inline void SetVar(QBObjectBase* self, const char* name, double value) { vhl::SetReal(self, Code_Variable_Find(name), value); }
inline void SetGameVar(const char* name, double value) {
    LocalValue v = Num(value);
    BuiltinVar_Set(nullptr, Code_Variable_Find(name), 0, v.get());
}
inline void SetGameText(const char* name, const char* text) {
    LocalValue v = Text(text);
    BuiltinVar_Set(nullptr, Code_Variable_Find(name), 0, v.get());
}
inline double GetBuiltin(QBObjectBase* self, const char* name) {
    LocalValue v;
    BuiltinVar_Get(self, Code_Variable_Find(name), 0, v.get());
    return RValue_ToReal(v.get());
}
inline CInstance* Thing(int32_t id = kThing) { return Instance_FindById(id); }
inline std::string TextOf(QBObjectBase* o, int32_t id) {
    RValue* v = vhl::Get(o, id);
    return v && RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : "";
}

inline void vhl_Object_ctl_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (g_step < g_script.size()) {
        const size_t at = g_step++;
        g_script[at](self);
        return;
    }
    Call(self, "game_end", {Num(0)});
}

inline const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_ctl_Step_0)};
inline const VhlVariableLink kVariables[] = {{"g_coins", &v_coins}, {"hp", &v_hp}, {"label", &v_label}, {"list", &v_list}};

inline void Provide(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
    out->variables = kVariables;
    out->variableCount = int32_t(std::size(kVariables));
    out->globalCount = 1;
}

// The saved-game rooms (saved_game_rooms.h) with the physics room; the controller's Step event runs
// the script.
inline fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    vhtest::WriteSavedGameRooms(w, "game_state_test", {{3, 0, 0}}, true);
    w.WriteFile(path);
    return path;
}

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A global object another test left would keep start-up from naming the game's globals.
        GC_ReleaseGlobals();
        g_script.clear();
        g_step = 0;
        Debug_FreeEventMessages();
    }
    void TearDown() override {
        CompiledCode_SetProvider(nullptr);
        vhtest::ForgetInProcessRun();
        Debug_FreeEventMessages();
    }
    // Plays the game until the script has run out; every entry must have run.
    void Play(std::vector<Step> script) {
        g_script = std::move(script);
        const fs::path game = WriteGame(vhtest::ScratchDir("game_state") / "game.win");
        CompiledCode_SetProvider(Provide);
        Runner_InstallLoop();
        RunnerEntryOptions options;
        options.installCrashHandler = false;
        EXPECT_EQ(Runner_Main({"kavrasto", "-game", game.string()}, options), 0);
        EXPECT_EQ(g_step, g_script.size()) << "the game ended before its script did";
    }
    static fs::path SavePath(const char* name) { return SaveArea_SavePathQuiet(name); }
    // The debugger's event list: saves, loads and room switches.
    static std::vector<std::string> GameMessages() {
        std::vector<std::string> texts;
        for (const vhtest::EventMessageRead& m : vhtest::DrainEventMessages())
            if (m.kind == kEventMessageGame) texts.push_back(m.text);
        return texts;
    }

    vhtest::ConsoleCapture capture;
};

}  // namespace gamestatetest
