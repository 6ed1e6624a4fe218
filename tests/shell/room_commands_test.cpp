// Room changes, game end and restart by command.
#include "runner/shell/code_run.h"
#include "runner/shell/room_commands.h"

#include "runner/shell/room.h"
#include "runner/shell/room_run.h"

#include "tests/shell/console_capture.h"
#include "tests/shell/world_fixture.h"

namespace VH_UNITY_ID {

namespace {
using worldtest::WorldFixture;

class RoomCommandsTest : public WorldFixture {
protected:
    // Three empty rooms 0, 1, 2 in that order.
    void SetUp() override {
        WorldFixture::SetUp();
        for (int r = 0; r < 3; ++r) Room_AddTemplate(new CRoom());
        Room_SetOrder({0, 1, 2});
    }
    // The hook and the end list are global, so a test that sets them would otherwise affect the
    // next one.
    void TearDown() override {
        Event_SetCodeRunHook(nullptr);
        Run_SetGameEndList({});
        Room_FreeAll();
        WorldFixture::TearDown();
    }
    // Starts the room directly, then clears the pending change, so that a value read later comes
    // from the command under test.
    static void Enter(int32_t index) {
        Run_StartRoom(index, false);
        Room_SetPendingChange(-1);
    }
    // Static storage lets the hook record codes without a capture. It outlives a test, so clear it
    // before use.
    static std::vector<int32_t>& Ran() {
        static std::vector<int32_t> ran;
        return ran;
    }
};

TEST_F(RoomCommandsTest, GotoAnExistingRoomSetsThePendingRoom) {
    Command_RoomGoto(2);
    EXPECT_EQ(Room_PendingChange(), 2);
}

TEST_F(RoomCommandsTest, GotoAMissingRoomRaisesAndEndsTheGame) {
    EXPECT_EQ(Reported([] { Command_RoomGoto(99); }), "Unexisting room number: 99");
    // The failed change leaves -400 pending, neither 99 nor the idle -1.
    EXPECT_EQ(Room_PendingChange(), -400);
}

TEST_F(RoomCommandsTest, NextAfterTheLastAndPreviousBeforeTheFirst) {
    Enter(2);
    EXPECT_EQ(Reported([] { Command_RoomGotoNext(); }), "Moving to next room after the last room.");
    EXPECT_EQ(Room_PendingChange(), -400);
    // Drops the -400 left by the failed command. The current room is still 2, so going back yields
    // 1.
    Room_SetPendingChange(-1);
    Command_RoomGotoPrevious();
    EXPECT_EQ(Room_PendingChange(), 1);
    Enter(0);
    EXPECT_EQ(Reported([] { Command_RoomGotoPrevious(); }), "Moving to previous room before the first room.");
    Room_SetPendingChange(-1);
    Command_RoomGotoNext();
    EXPECT_EQ(Room_PendingChange(), 1);
}

TEST_F(RoomCommandsTest, GameEndRunsTheEndListOnceAndBlocksRoomChanges) {
    Ran().clear();
    Event_SetCodeRunHook([](int32_t code) { Ran().push_back(code); });
    Run_SetGameEndList({4, 9});
    vhtest::ConsoleCapture console;
    Builtin_GameEnd(3);
    EXPECT_TRUE(console.Contains("###game_end###3\n"));
    EXPECT_EQ(Room_PendingChange(), -100);
    Command_RoomGoto(1);
    EXPECT_TRUE(console.Contains("Unable to change room when exiting the game\n"));
    EXPECT_EQ(Room_PendingChange(), -100);
    Command_EndGame();
    // Both ways of ending the game have been called by now; two codes instead of four show that
    // the list ran once.
    EXPECT_EQ(Ran(), (std::vector<int32_t>{4, 9}));
    EXPECT_FALSE(Run_GameEnding());
}

// The hook asks for the game end again while the end list runs. That inner call must return before
// it prints or runs the list, or the two would call each other without end.
TEST_F(RoomCommandsTest, GameEndCalledFromTheEndListDoesNothing) {
    Event_SetCodeRunHook([](int32_t) { Builtin_GameEnd(7); });
    Run_SetGameEndList({1});
    vhtest::ConsoleCapture console;
    Builtin_GameEnd(0);
    EXPECT_FALSE(console.Contains("###game_end###7"));
    EXPECT_TRUE(console.Contains("###game_end###0"));
}

TEST_F(RoomCommandsTest, RestartAsksForCodeMinus200) {
    Command_RestartGame();
    EXPECT_EQ(Room_PendingChange(), -200);
}
}  // namespace
}  // namespace VH_UNITY_ID
