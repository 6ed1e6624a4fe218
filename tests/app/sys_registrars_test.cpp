// The "File..", "Misc..", "Buffers.." and "Quobble.." registrars and their built-ins, called by name
// through the call gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_table.h"
#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/core_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/builtin_categories.h"
#include "runner/shell/command_line.h"
#include "runner/core/base/release_mode.h"
#include "runner/sys/buffer_builtins.h"
#include "runner/sys/file_builtins.h"
#include "runner/sys/http_builtins.h"
#include "runner/sys/misc_builtins.h"
#include "runner/sys/quobble_builtins.h"
#include "tests/shell/file_fixture.h"
#include "tests/sys/sys_test_util.h"

namespace VH_UNITY_ID {

using systest::Num;
using systest::Str;
using systest::TextOf;

namespace {

struct Call {
    // Holds the result after Run has destroyed its own RValue, so tests can read it for as long as
    // the Call lives.
    LocalValue value;
    std::string error;  // raised during the call, "" for none
};

// The built-in table, the data structure tables and the runner flags are process-wide, so each
// test starts from an empty built-in table and registers what it needs. A lookup before that finds
// no names.
class SysRegistrars : public vhtest::FileWorld {
protected:
    // Dialogs are switched off because these tests raise errors on purpose and read them back from
    // the error state. The table is emptied last, leaving registration to the test body.
    void SetUp() override {
        FileWorld::SetUp();
        GC_InitGlobals();
        Ds_FreeTables();
        Error_SetVariableTablesExist(false);
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
    }
    // Puts back the flags that the release mode test flips and turns dialogs on again, so a test
    // that stops halfway does not leak its settings into the next one.
    void TearDown() override {
        Runner_SetReleaseMode(true);
        Core_State().runner.debugChecks = false;
        Ds_FreeTables();
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        FileWorld::TearDown();
    }
    // Gives -1 for a name that is not in the table. HandlerOf passes that straight on and turns a
    // null entry into a null handler, so callers have to check for null before comparing handlers.
    static int IdOf(const char* name) {
        int id = -1;
        return Function_ResolveName(name, &id) ? id : -1;
    }
    static BuiltinHandler HandlerOf(const char* name) {
        const BuiltinFunctionEntry* entry = Builtin_EntryAt(IdOf(name));
        return entry ? entry->handler : nullptr;
    }
    // Takes the arguments by value so that the pointers handed to the gate stay valid for the
    // whole call. An unknown name is reported as a test failure here, but the call still goes
    // ahead with id -1.
    static Call Run(const char* name, std::vector<RValue> args = {}) {
        const int id = IdOf(name);
        EXPECT_GE(id, 0) << name;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        RValue out{};
        out.kind = KIND_UNDEFINED;
        // Cleared before the call, otherwise an error from an earlier Run would be reported as
        // this one's.
        Core_State().errors.occurred = false;
        Builtin_CallByIndex(nullptr, nullptr, &out, static_cast<int>(args.size()), id, pointers.data());
        Call call;
        call.error = Core_State().errors.occurred ? Error_LastText() : "";
        // The copy has to be taken before out is destroyed on the next line.
        call.value = out;
        RValue_Destroy(&out);
        return call;
    }
    // The names one registrar enters, in order, on an empty table.
    static std::vector<std::string> NamesOf(void (*registrar)()) {
        // Emptying the table first makes index 0 the registrar's own first name. It is emptied
        // again at the end, so a test has to register anew before it can call anything.
        Builtin_FreeTable();
        registrar();
        std::vector<std::string> names;
        for (int i = 0; i < Builtin_Count(); ++i) names.push_back(Builtin_EntryAt(i)->name);
        Builtin_FreeTable();
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(SysRegistrars, EachRegistrarEntersItsNames) {
    EXPECT_EQ(NamesOf(FileFunctions_Register), (Names{"load_csv", "zip_unzip", "zip_unzip_async"}));
    EXPECT_EQ(NamesOf(BufferFunctions_Register), Names{"buffer_delete"});
    EXPECT_EQ(NamesOf(QuobbleFunctions_Init),
              (Names{"vhl_release_mode", "scheduler_resolution_get", "scheduler_resolution_set", "game_change",
                     "game_end", "parameter_count", "parameter_string"}));
    // Only membership is checked for this registrar, so a new name or another order does not fail
    // the test. The three lists above must match exactly, order included.
    const Names misc = NamesOf(MiscFunctions_Register);
    for (const char* name : {"json_stringify", "http_get", "http_get_file", "http_post_string", "http_request",
                             "http_set_connect_timeout", "device_mouse_x", "event_user", "extension_stubfunc_real"})
        EXPECT_NE(std::find(misc.begin(), misc.end(), name), misc.end()) << name;
}

TEST_F(SysRegistrars, QuobbleReusesTheGameHandlers) {
    const char* shared[] = {"scheduler_resolution_get", "scheduler_resolution_set", "game_change", "game_end"};
    GameFunctions_Init();
    std::vector<BuiltinHandler> game;
    // The handlers are collected before the table is freed, because afterwards the same lookups
    // must find the entries made by QuobbleFunctions_Init.
    for (const char* name : shared) game.push_back(HandlerOf(name));
    Builtin_FreeTable();
    QuobbleFunctions_Init();
    for (size_t i = 0; i < game.size(); ++i) {
        // Without this check, a name missing from both registrars would give null twice and pass
        // the comparison below.
        EXPECT_NE(game[i], nullptr) << shared[i];
        EXPECT_EQ(HandlerOf(shared[i]), game[i]) << shared[i];
    }
}

TEST_F(SysRegistrars, StartUpRegistrationFindsEveryNameWithItsArgumentCount) {
    InitVHLFunctions();
    const struct {
        const char* name;
        int argCount;
        bool available;
    } rows[] = {
        {"load_csv", 1, true},          {"buffer_delete", 1, true},    {"json_stringify", 1, true},
        {"http_get", 1, true},          {"http_request", 4, true},    {"http_set_connect_timeout", 1, true},
        {"vhl_release_mode", 1, true},  {"parameter_count", 0, true},  {"parameter_string", 1, true},
        {"game_end", -1, true},         {"game_change", 2, true},      {"scheduler_resolution_set", 1, true},
    };
    for (const auto& row : rows) {
        const BuiltinFunctionEntry* entry = Builtin_EntryAt(IdOf(row.name));
        // Stops the test at a missing name, since the checks below read through entry.
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->argCount, row.argCount) << row.name;
        // A name can be registered and still lead to the Builtin_Unavailable handler, so being
        // found is not enough. Every row here expects a real handler.
        EXPECT_EQ(entry->handler != &Builtin_Unavailable, row.available) << row.name;
    }
}

TEST_F(SysRegistrars, QuobbleEndsWithTheOtherAppModelsStubs) {
    InitVHLFunctions();
    // Ids are positions in the table, so this fixes the order: the win8 names start directly after
    // the last Quobble name, and the uwp names directly after the last win8 one. A name registered
    // in between breaks it.
    EXPECT_EQ(IdOf("win8_livetile_tile_notification"), IdOf("parameter_string") + 1);
    EXPECT_EQ(IdOf("uwp_livetile_tile_clear"), IdOf("win8_livetile_notification_end") + 1);
    EXPECT_EQ(Run("uwp_appbar_add_element", {Num(1), Num(2), Num(3), Num(4), Num(5), Num(6), Num(7)}).value->real, 0);
}

TEST_F(SysRegistrars, ReleaseModeSwitchesTheGridAccessorsAndTheChecksFlag) {
    InitVHLFunctions();  // the grid accessors declare their handler pairs
    // Read before any switch, so these are the handlers that registration installs. The loop takes
    // them as the ones in place while checks are on.
    const BuiltinHandler checkedGet = HandlerOf("ds_grid_get");
    const BuiltinHandler checkedSet = HandlerOf("ds_grid_set");
    const struct {
        double argument;
        bool checks;
    } cases[] = {{1, false}, {0, true}, {0.5, false}, {0.49, true}, {-3, true}, {7, false}};
    // The rows run in order on one table, so they also show switching back: 1 replaces both
    // handlers and 0 must restore the same ones. The argument acts as a boolean with its limit at
    // 0.5, so 0.5 turns checks off while 0.49 and -3 turn them on.
    for (const auto& c : cases) {
        Run("vhl_release_mode", {Num(c.argument)});
        EXPECT_EQ(HandlerOf("ds_grid_get") == checkedGet, c.checks) << c.argument;
        EXPECT_EQ(HandlerOf("ds_grid_set") == checkedSet, c.checks) << c.argument;
        EXPECT_EQ(Runner_IndexChecks(), c.checks) << c.argument;
        EXPECT_EQ(Core_State().runner.debugChecks, c.checks) << c.argument;
    }
}

TEST_F(SysRegistrars, ParametersReadTheCommandLine) {
    QuobbleFunctions_Init();
    // The argument list is process-wide, so whatever it already holds must go before the count can
    // be exact.
    Runner_ArgumentListClear();
    for (const char* argument : {"/opt/kavrasto/runner", "-game", "data file.win"}) Runner_ArgumentListAdd(argument);
    // The argument with a space in it stays one entry, which gives 3 and not 4.
    EXPECT_EQ(Run("parameter_count").value->real, 3);
    const struct {
        double index;
        const char* text;
    } cases[] = {{0, "/opt/kavrasto/runner"}, {2, "data file.win"}, {3, ""}, {-1, ""}, {1e12, ""}};
    // With three arguments the valid indexes are 0 to 2. Index 3 is one past the end, -1 is below
    // it and 1e12 does not fit 32 bits; all three give empty text and not a failure.
    for (const auto& c : cases) EXPECT_EQ(TextOf(Run("parameter_string", {Num(c.index)}).value.get()), c.text);
    Runner_ArgumentListClear();
    EXPECT_EQ(Run("parameter_count").value->real, 0);
}

TEST_F(SysRegistrars, LoadCsvGivesARealGridAndRefusesANonText) {
    FileFunctions_Register();
    EXPECT_EQ(Run("load_csv", {Num(5)}).error, "load_csv - parameter should be a filename");

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load_csv opens the file. Binary mode keeps the line ends as written.
    std::ofstream(root / "game" / "prices.csv", std::ios::binary) << "item,price\nbread,2\n";
    // The Str temporary lives until the end of the full statement, so its text outlasts the call.
    Call call = Run("load_csv", {*Str("prices.csv").get()});
    EXPECT_EQ(call.error, "");
    int32_t index = -1;
    // Resolves the returned value as a grid reference. The assertion keeps an unresolved index
    // from reaching the lookup below.
    ASSERT_TRUE(Ds_ReadIndex(call.value.get(), 1, 0, DS_KIND_GRID, false, &index));
    const auto* grid = static_cast<const CDS_Grid*>(Ds_Find(DS_KIND_GRID, index));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Width(), 2);
    // The header line counts as a row, so two lines of two fields make a 2 by 2 grid.
    EXPECT_EQ(grid->Height(), 2);
    EXPECT_EQ(TextOf(grid->Cell(1, 1)), "2");

    // A missing file is not an error for the script: the call raises nothing and returns -1 in
    // place of a grid.
    Call missing = Run("load_csv", {*Str("absent.csv").get()});
    EXPECT_EQ(missing.error, "");
    EXPECT_EQ(missing.value->i32, -1);
}

TEST_F(SysRegistrars, HttpConnectTimeoutIsClamped) {
    MiscFunctions_Register();
    // Reads the default, so it holds only while no earlier test has left another timeout behind.
    EXPECT_EQ(Http_ConnectTimeout(), 60000);
    const struct {
        double ms;
        int32_t kept;
    } cases[] = {{5000, 5000}, {0, 1}, {-20, 1}, {600000, 600000}, {900000, 600000}};
    // Values are kept within 1 to 600000: 0 and -20 are raised to 1, 900000 is cut to 600000, and
    // the upper limit itself passes unchanged.
    for (const auto& c : cases) {
        Run("http_set_connect_timeout", {Num(c.ms)});
        EXPECT_EQ(Http_ConnectTimeout(), c.kept) << c.ms;
    }
    // The timeout outlives the fixture, which does not reset it, so the default is put back by
    // hand.
    Run("http_set_connect_timeout", {Num(60000)});
}

}  // namespace
}  // namespace VH_UNITY_ID
