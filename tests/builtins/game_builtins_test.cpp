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
#include "runner/core/base/timing.h"
#include "tests/builtins/game_test_util.h"
#include "tests/shell/console_capture.h"
#include "tests/support/builtin_rows.h"

namespace VH_UNITY_ID {

namespace {

using gametest::Call;
using gametest::Num;

std::vector<int64_t>& Sleeps() {
    static std::vector<int64_t> sleeps;
    return sleeps;
}

class GameBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Builtin_FreeTable();
        GameFunctions_Init();
        for (int r = 0; r <= 4; ++r) Room_AddTemplate(new CRoom());
        Room_SetOrder({0, 4, 2});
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

TEST_F(GameBuiltinsTest, RegistersTheWholeTableInOrder) {
    const vhtest::BuiltinRow table[] = {
        {"move_random", 2}, {"place_free", 2}, {"place_empty", 2}, {"place_meeting", 3}, {"place_snapped", 2},
        {"move_snap", 2}, {"move_towards_point", 3}, {"move_contact_solid", 2}, {"move_contact_all", 2},
        {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_and_collide", 5}, {"move_bounce_solid", 1},
        {"move_bounce_all", 1}, {"move_wrap", 3}, {"motion_set", 2}, {"motion_add", 2}, {"distance_to_point", 2},
        {"distance_to_object", 1}, {"path_start", 4}, {"path_end", 0}, {"mp_linear_step", 4}, {"mp_linear_path", 5},
        {"mp_linear_step_object", 4}, {"mp_linear_path_object", 5}, {"mp_potential_settings", 4},
        {"mp_potential_step", 4}, {"mp_potential_path", 6}, {"mp_potential_step_object", 4},
        {"mp_potential_path_object", 6}, {"mp_grid_create", 6}, {"mp_grid_destroy", 1}, {"mp_grid_clear_all", 1},
        {"mp_grid_clear_cell", 3}, {"mp_grid_clear_rectangle", 5}, {"mp_grid_add_cell", 3}, {"mp_grid_get_cell", 3},
        {"mp_grid_add_rectangle", 5}, {"mp_grid_add_instances", 3}, {"mp_grid_path", 7}, {"mp_grid_draw", 1},
        {"mp_grid_to_ds_grid", 1}, {"collision_point", 5}, {"collision_point_list", 7}, {"collision_rectangle", 7},
        {"collision_rectangle_list", 9}, {"collision_circle", 6}, {"collision_circle_list", 8},
        {"collision_ellipse", 7}, {"collision_ellipse_list", 9}, {"collision_line", 7}, {"collision_line_list", 9},
        {"instance_find", 2}, {"instance_exists", 1}, {"instance_number", 1}, {"instance_position", 3},
        {"instance_position_list", 4}, {"instance_nearest", 3}, {"instance_furthest", 3}, {"instance_place", 3},
        {"instance_place_list", 5}, {"instance_create_depth", 4}, {"instance_create_layer", 4}, {"instance_copy", 1},
        {"instance_change", 2}, {"instance_destroy", -1}, {"position_empty", 2}, {"position_meeting", 3},
        {"position_destroy", 2}, {"position_change", 4}, {"instance_id_get", 1}, {"instance_deactivate_all", 1},
        {"instance_deactivate_object", 1}, {"instance_deactivate_region", 6}, {"instance_activate_all", 0},
        {"instance_activate_object", 1}, {"instance_activate_region", 5}, {"room_goto", 1},
        {"room_goto_previous", 0}, {"room_goto_next", 0}, {"room_previous", 1}, {"room_next", 1},
        {"room_restart", 0}, {"game_end", -1}, {"game_restart", 0}, {"game_load", 1}, {"game_save", 1},
        {"game_save_buffer", 1}, {"game_load_buffer", 1}, {"game_change", 2}, {"sleep", 1},
        {"scheduler_resolution_set", 1}, {"scheduler_resolution_get", 0}, {"point_in_rectangle", 6},
        {"point_in_triangle", 8}, {"point_in_circle", 5}, {"rectangle_in_rectangle", 8},
        {"rectangle_in_triangle", 10}, {"rectangle_in_circle", 7},
    };
    ASSERT_EQ(std::size(table), 99u);
    vhtest::ExpectBuiltinTable(table);
}

int g_pendingInScript = 0;
TEST_F(GameBuiltinsTest, GameEndKeepsTheExitCodeAndIgnoresCallsFromEndScripts) {
    vhtest::ConsoleCapture console;
    Run_SetGameEndList({3});
    Event_SetCodeRunHook([](int32_t) {
        Call("game_end", {Num(9)});  // sets the code but ends nothing more
        g_pendingInScript = Room_PendingChange();
    });
    Call("game_end", {});
    EXPECT_EQ(g_pendingInScript, -1);
    EXPECT_EQ(Room_PendingChange(), -100);
    EXPECT_EQ(Runner_ExitCode(), 9);
    EXPECT_EQ(console.Text(), "###game_end###9\n");
    Runner_SetExitCode(0);
    console.Clear();
    RValue* none = nullptr;
    Game_EndFromArgs(0, &none);
    EXPECT_EQ(console.Text(), "###game_end###0\n");
}

TEST_F(GameBuiltinsTest, RoomOrderNeighbours) {
    struct Case {
        const char* fn;
        double room, expected;
    } cases[] = {{"room_next", 0, 4}, {"room_next", 4, 2}, {"room_next", 2, -1}, {"room_next", 7, -1},
                 {"room_previous", 2, 4}, {"room_previous", 0, -1}, {"room_previous", -3, -1}};
    for (const Case& c : cases) EXPECT_EQ(Call(c.fn, {Num(c.room)}).real, c.expected) << c.fn << " " << c.room;
}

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
    Timing_SetSleepMargin(10);
    EXPECT_EQ(Call("scheduler_resolution_get", {}).real, -1);
    Call("scheduler_resolution_set", {Num(2)});
    EXPECT_EQ(Call("scheduler_resolution_get", {}).real, 2);
    EXPECT_EQ(Timing_GetSleepMargin(), 2);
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
