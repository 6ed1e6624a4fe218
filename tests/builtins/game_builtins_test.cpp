// The "Game.." category's 99 rows in their fixed order; game end, room order, sleep, scheduler
// resolution and game load through them.
#include "runner/shell/room.h"
#include "runner/builtins/game_builtins.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/builtin_table.h"
#include "runner/core/standins/error_context.h"
#include "runner/shell/code_run.h"
#include "runner/shell/room_instances.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/shell/room_commands.h"
#include "runner/shell/runner_process.h"
#include "runner/core/base/timing.h"
#include "runner/shell/runner_main.h"
#include "tests/builtins/game_test_util.h"
#include "tests/shell/console_capture.h"
#include "tests/support/builtin_rows.h"

namespace VH_UNITY_ID {

namespace {

using gametest::Call;
using gametest::Num;

// Drives the game built-ins by name through the registered table and checks what they return,
// print or leave behind in runner state. The fixture rebuilds the table, the rooms and the neutral
// globals before each test, and TearDown resets them because they outlive a test. A recorder
// stands in for the real sleep, so no test waits. The sleeper and the code hook are lambdas
// without captures, so what they see goes into the static vector here or a namespace-level int and
// not into fixture members.
std::vector<int64_t>& Sleeps() {
    static std::vector<int64_t> sleeps;
    return sleeps;
}

class GameBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptying the table first matters because ids are positions: rows left from elsewhere
        // would shift every id and break the exact count of 99.
        Builtin_FreeTable();
        GameFunctions_Init();
        for (int r = 0; r <= 4; ++r) Room_AddTemplate(new CRoom());
        // The order is neither ascending nor complete, so a neighbour can only be right if it
        // comes from the position in this list and not from adding one to the room id.
        Room_SetOrder({0, 4, 2});
        // -1 means no room change is pending; game_end later replaces it with -100.
        Room_SetPendingChange(-1);
        Runner_SetExitCode(0);
        Sleeps().clear();
        Timing_SetSleeper([](int64_t us) { Sleeps().push_back(us); });
    }
    void TearDown() override {
        Timing_SetSleeper(nullptr);
        Event_SetCodeRunHook(nullptr);
        Run_SetGameEndList({});
        Room_SetPendingChange(-1);
        Runner_SetExitCode(0);
        Timer_SetResolution(0);
        Room_FreeAll();
        Builtin_FreeTable();
    }
};

// The rows are the category's own list (game_registration.cpp): registering it gives every row a
// handler, finds each name at its own position, and keeps the ids compiled code calls by.
TEST_F(GameBuiltinsTest, RegistersEveryRowCallableAtItsPosition) {
    ASSERT_EQ(Builtin_Count(), 99);
    for (int i = 0; i < Builtin_Count(); ++i) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(i);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->handler, nullptr) << e->name;
        // No row sits at -1, so a lookup that fails without writing the id cannot pass the
        // comparison below.
        int id = -1;
        EXPECT_TRUE(Function_ResolveName(e->name, &id)) << e->name;
        EXPECT_EQ(id, i) << e->name;
    }
    // The loop above would still pass if two rows swapped places, since it only compares each name
    // with its own position. These samples pin absolute ids. A count of -1 goes with rows that
    // take a varying number of arguments, such as game_end, called below with none and with one.
    const struct {
        int id;
        vhtest::BuiltinRow row;
    } spots[] = {{0, {"move_random", 2}},   {42, {"collision_point", 5}}, {65, {"instance_destroy", -1}},
                 {83, {"game_end", -1}},    {85, {"game_load", 1}},        {90, {"sleep", 1}},
                 {98, {"rectangle_in_circle", 7}}};
    for (const auto& spot : spots) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(spot.id);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, spot.row.name) << "id " << spot.id;
        EXPECT_EQ(e->argCount, spot.row.argCount) << spot.row.name;
    }
}

// Starts at 0 so that reading -1 afterwards also proves the hook ran.
int g_pendingInScript = 0;
TEST_F(GameBuiltinsTest, GameEndKeepsTheExitCodeAndIgnoresCallsFromEndScripts) {
    vhtest::ConsoleCapture console;
    Run_SetGameEndList({3});
    Event_SetCodeRunHook([](int32_t) {
        Call("game_end", {Num(9)});  // sets the code but ends nothing more
        g_pendingInScript = Room_PendingChange();
    });
    // With no argument the exit code is left alone, so the 9 set by the nested call survives. The
    // nested call neither prints nor queues a change: -1 is seen inside the script, -100 only
    // after it, and the console holds a single line.
    Call("game_end", {});
    EXPECT_EQ(g_pendingInScript, -1);
    EXPECT_EQ(Room_PendingChange(), -100);
    EXPECT_EQ(Runner_ExitCode(), 9);
    EXPECT_EQ(console.Text(), "###game_end###9\n");
    Runner_SetExitCode(0);
    console.Clear();
    RValue* none = nullptr;
    // The hook is still installed and would set the code to 9 again, so the expected 0 also shows
    // that the end script does not run a second time.
    Game_EndFromArgs(0, &none);
    EXPECT_EQ(console.Text(), "###game_end###0\n");
}

// With the order 0, 4, 2, the room after 0 is 4 and the one before 2 is 4. Both ends give -1, and
// so do 7 and -3, which are not in the order.
TEST_F(GameBuiltinsTest, RoomOrderNeighbours) {
    struct Case {
        const char* fn;
        double room, expected;
    } cases[] = {{"room_next", 0, 4}, {"room_next", 4, 2}, {"room_next", 2, -1}, {"room_next", 7, -1},
                 {"room_previous", 2, 4}, {"room_previous", 0, -1}, {"room_previous", -3, -1}};
    for (const Case& c : cases) EXPECT_EQ(Call(c.fn, {Num(c.room)}).real, c.expected) << c.fn << " " << c.room;
}

// Five calls leave three records. 5000 ms is cut to 3000 ms, giving 3000000 microseconds, while 0
// and -4 never reach the sleeper. The largest 32-bit value must be cut before the multiplication
// by 1000, which would overflow 32 bits; 20 passes through as 20000.
TEST_F(GameBuiltinsTest, SleepIsClampedBeforeFormingMicroseconds) {
    Call("sleep", {Num(5000)});
    Call("sleep", {Num(0)});
    Call("sleep", {Num(-4)});
    Call("sleep", {Num(2147483647)});
    Call("sleep", {Num(20)});
    EXPECT_EQ(Sleeps(), (std::vector<int64_t>{3000000, 3000000, 20000}));
}

TEST_F(GameBuiltinsTest, SchedulerResolution) {
    vhtest::ConsoleCapture console;
    // A known margin of 10 makes it visible below that unsetting the resolution restores the
    // earlier margin.
    Timing_SetSleepMargin(10);
    EXPECT_EQ(Call("scheduler_resolution_get", {}).real, -1);
    Call("scheduler_resolution_set", {Num(2)});
    EXPECT_EQ(Call("scheduler_resolution_get", {}).real, 2);
    EXPECT_EQ(Timing_GetSleepMargin(), 2);
    // Zero unsets: the getter goes back to -1, the margin from 2 to 10, and the console line names
    // the value being dropped.
    Call("scheduler_resolution_set", {Num(0)});
    EXPECT_EQ(Call("scheduler_resolution_get", {}).real, -1);
    EXPECT_EQ(Timing_GetSleepMargin(), 10);
    EXPECT_EQ(console.Text(), "Setting scheduler resolution to 2\nUnsetting previous scheduler resolution of 2\n");
}

TEST_F(GameBuiltinsTest, GameLoadOfAMissingFileWarns) {
    vhtest::ConsoleCapture console;
    RValue name;
    RValue_InitString(&name, "/nonexistent/save.dat");
    Call("game_load", {name});
    RValue_Destroy(&name);
    EXPECT_TRUE(console.Contains("WARNING: Game load failed, /nonexistent/save.dat not found\n"));
}

}  // namespace
}  // namespace VH_UNITY_ID
