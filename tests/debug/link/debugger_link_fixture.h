#pragma once
// A tool-written bytecode game with the frame loop's hooks and the debugger link, and the fake
// debugger that attaches to it over loopback.
#include <gtest/gtest.h>

#include "runner/core/error_dialog.h"
#include "runner/debug/link/debug_link.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room_run.h"
#include "tests/debug/link/fake_debugger.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "tests/support/console_capture.h"

namespace linktest {

class DebuggerLinkFixture : public vmtest::BytecodeGame {
protected:
    void SetUp() override {
        BytecodeGame::SetUp();
        Run_Hooks().update = Run_Update;
        Run_Hooks().changeRoom = Run_ChangeRoom;
        // No graphics device here: the frame loop draws nothing, whatever of the drawing is linked.
        Run_Hooks().drawFrame = nullptr;
        Run_SetFrameLimiting(false);
    }
    void TearDown() override {
        debugger.Close();
        Debug_CloseServer();
        ErrorDialog_SetHandler(nullptr);
        Run_ResetHooks();
        BytecodeGame::TearDown();
    }
    void Open() { ASSERT_TRUE(Debug_OpenServer(0, nullptr, 0, false)); }
    // Opens the link and logs in, the frame loop's tick serving it.
    void Attach() {
        Open();
        debugger.SetPump(Run_Tick);
        ASSERT_TRUE(debugger.Connect(Debug_ServerPort()));
    }
    // A request that has a reply has been handled once the reply is there, so are those before it.
    void Sync() { ASSERT_TRUE(debugger.Request(15)); }

    vhtest::ConsoleCapture console;
    FakeDebugger debugger;
};

}  // namespace linktest
