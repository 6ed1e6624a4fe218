/*
 * Load assembles program texts into game data bytes, hands them to the process-wide loaded game,
 * processes the chunks, builds the event lists and starts room 0, so create code has already run
 * when it returns. That state outlives a single test, which is why TearDown ends the game and then
 * frees rooms, objects, scripts and code. A test that loads several games calls TearDown and SetUp
 * itself between them. Results are read back afterwards by variable name, through Global and Self.
 */
#pragma once
// A tool-written game whose events and scripts are bytecode, loaded as the runner loads it, with
// the room started; reads back globals and the placed instance's variables. Reports are recorded,
// not thrown.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/code.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/script.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/shell/chunk_dispatch.h"
#include "runner/shell/command_line.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"
#include "tests/support/bytecode_game.h"
#include "runner/core/core_state.h"

namespace vmtest {

// Self reads from this id, so it has to equal the id of the instance placed in the built room.
constexpr int32_t kId = 100001;

class BytecodeGame : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown leaves the built-in variable table filled, so a later test finds a count above
        // 0 and skips this.
        if (BuiltinVar_Count() == 0) BuiltinVar_InitTable();
        Core_State().errors.showDialogs = false;
        Run_SetRunning(true);
    }
    void TearDown() override {
        Run_EndGame();
        Run_SetRunning(false);
        Run_FreeLiveRooms();
        Room_FreeAll();
        Object_FreeEventLists();
        Object_FreeAll();
        Script_Free();
        Code_FreeTable();
        VMCode_Clear();
        GC_ReleaseGlobals();  // the next game starts without this one's globals
        Runner_LoadedGame() = LoadedGame{};
        Runner_ParseArguments({});
        VM_SetBadRefsIgnored(false);
        Error_ClearEnding();
        Core_State().errors.showDialogs = true;
    }

    // Loads the game as the runner does and starts its room.
    void Load(const std::string& create, const std::string& script = "", const std::string& roomCreation = "") {
        Load(vmasm::GameCode{create, script, roomCreation});
    }
    // A failed ASSERT_TRUE leaves this function but not the calling test: no room is started, and
    // the test body goes on.
    void Load(const vmasm::GameCode& game) {
        GameDataBuild build = vmasm::BuildGameAll(game, texts);
        Runner_LoadedGame().data = GameDataFile::FromBytes(std::move(build.bytes));
        if (!build.debug.empty()) GameData_UseDebugFile(GameDataFile::FromBytes(std::move(build.debug)), Runner_LoadedGame().debug);
        Runner_GetHeaderInformation(Runner_LoadedGame());
        ASSERT_TRUE(GameData_ProcessChunks(Runner_LoadedGame()));
        Error_SetVariableTablesExist(false);  // reports are recorded, not thrown
        Object_BuildEventLists();
        Run_StartRoom(0, true);
    }
    void Step() { Run_Update(); }

    // The result points at one static slot that the next call destroys and refills, so check or
    // copy it first. The slot starts unset, which is how a name that was never stored reads as
    // KIND_UNSET.
    static const RValue* Global(const char* name) {
        static RValue v;
        RValue_Destroy(&v);
        RValue_InitUnset(&v);
        Variable_GetById(TARGET_GLOBAL, Variable_FindByName(name), INT32_MIN, &v);
        return &v;
    }
    static const RValue* Self(const char* name) {
        static RValue v;
        RValue_Destroy(&v);
        RValue_InitUnset(&v);
        Variable_GetById(kId, Variable_FindByName(name), INT32_MIN, &v);
        return &v;
    }
    // A value of another kind becomes text such as "<kind 0>", so a failed comparison shows what
    // was there.
    static std::string Text(const RValue* v) {
        return RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : "<kind " + std::to_string(RValue_Kind(v)) + ">";
    }

    std::vector<std::string> texts = {"hi", "TRUE", "abc"};
};

}  // namespace vmtest
