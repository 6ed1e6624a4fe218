// room_goto and game_restart, called through the call gate, queue their events for a debugger's
// timeline when the frame loop's room change carries them out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/debug/event_messages.h"
#include "tests/shell/room_game_fixture.h"
#include "tests/support/event_reply.h"

namespace VH_UNITY_ID {

namespace {
// Checks when room changes and restarts leave a message for the debugger. The test builds two
// rooms, starts the game, asks for the second room and runs one step, then restarts and drains the
// queue in order. CallGate looks up the built-in by name and calls it with no self or other; an
// unknown name fails the test instead of passing silently.
void CallGate(const char* name, std::vector<RValue> args) {
    for (int i = 0; i < Builtin_Count(); ++i) {
        if (std::strcmp(Builtin_EntryAt(i)->name, name) != 0) continue;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        RValue result{};
        result.kind = KIND_UNDEFINED;
        Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), i, pointers.data());
        RValue_Release(&result);
        return;
    }
    ADD_FAILURE() << "no row " << name;
}

class RoomSwitchMessageTest : public roomgame::RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        Builtin_FreeTable();
        GameFunctions_Init();
        Debug_FreeEventMessages();
    }
    void TearDown() override {
        Debug_FreeEventMessages();
        Builtin_FreeTable();
        // The running game ends before the base fixture takes down what it runs on.
        Run_EndGame();
        RunningGame::TearDown();
    }
    roomgame::Game game;
};

TEST_F(RoomSwitchMessageTest, RoomGotoAndRestartQueueKindTwoMessages) {
    game.AddObject("obj_a", -1, {{3, 0}});
    game.LoadObjects();
    game.AddRoom("rm_a", {});
    const int32_t b = game.AddRoom("rm_b", {});
    Run_StartGame();
    // Starting the game may queue messages of its own, so the queue is emptied to count only what
    // follows.
    Debug_FreeEventMessages();
    RValue target{};
    target.real = b;
    target.kind = KIND_NUMBER;
    CallGate("room_goto", {target});
    EXPECT_EQ(Debug_EventMessageCount(), 0);  // queued when the switch happens, not when asked for
    game.RunSteps(1);
    // No step runs after this call, so the restart message must be queued by the call itself,
    // unlike the room switch.
    CallGate("game_restart", {});
    const std::vector<vhtest::EventMessageRead> got = vhtest::DrainEventMessages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, kEventMessageGame);
    EXPECT_EQ(got[0].text, "Room switch from rm_a to rm_b");
    EXPECT_EQ(got[1].kind, kEventMessageGame);
    EXPECT_EQ(got[1].text, "Game restarted");
}
}  // namespace
}  // namespace VH_UNITY_ID
