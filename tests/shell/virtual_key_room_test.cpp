// Virtual keys end with their room: a room change frees the table, so the next key is handle 1.
#include <gtest/gtest.h>

#include "runner/input/input.h"
#include "runner/input/virtual_key_table.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_process.h"
#include "tests/shell/room_game_fixture.h"

namespace VH_UNITY_ID {

using namespace roomgame;

namespace {

TEST(VirtualKeyRoom, ARoomChangeDropsEveryKey) {
    Run_SetRunning(true);
    IO_Init();
    Game g;
    g.AddObject("thing", -1, {{0, 0}});
    g.LoadObjects();
    g.AddRoom("a", {g.Placed(0, 100001)});
    const int32_t b = g.AddRoom("b", {});
    Run_StartGame();
    EXPECT_EQ(IO_AddVirtualKey(0, 0, 10, 10, 'A'), 1);
    EXPECT_EQ(IO_AddVirtualKey(0, 0, 10, 10, 'B'), 2);
    Run_SwitchRoom(b);
    EXPECT_EQ(IO_AddVirtualKey(0, 0, 10, 10, 'C'), 1);
    IO_End();
    Run_SetRunning(false);
}
}  // namespace
}  // namespace VH_UNITY_ID
