#pragma once
// A running game with gamepads: its own file world (mapping files go into its save area), the
// gamepad built-ins and the mapping database registered, a listener for the System events that
// report pads found and lost, and the frame loop turned one step at a time.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/messages.h"
#include "runner/core/async/async_load.h"
#include "runner/core/async/http_request.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/core/builtin_table.h"
#include "runner/input/gamepads/gamepad_builtins.h"
#include "runner/input/gamepads/gamepad_table.h"
#include "runner/input/gamepads/xinput_slots.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room_commands.h"
#include "runner/shell/window.h"
#include "tests/input/builtin_call.h"
#include "tests/shell/async_map_read.h"
#include "tests/shell/file_fixture.h"
#include "tests/shell/room_game_fixture.h"
#include "tests/shell/virtual_pads.h"

namespace padtest {

// The gamepad control codes game code passes to gamepad_button_check and gamepad_axis_value.
constexpr double kA = 0x8001, kX = 0x8003, kLeftTrigger = 0x8007, kDpUp = 0x800D, kDpDown = 0x800E,
                 kDpRight = 0x8010, kLeftX = 0x8011, kLeftY = 0x8012, kRightX = 0x8013, kRightY = 0x8014,
                 kGuide = 0x801F;

using calltest::Args;
using calltest::CallNumber;
using gametest::Num;
using PadEvent = std::pair<std::string, double>;

// The file world as a part of the gamepad fixture.
struct PadFiles : vhtest::FileWorld {
    using FileWorld::SaveFolder;
    using FileWorld::SetUp;
    using FileWorld::TearDown;
    using FileWorld::WriteFile;
    using FileWorld::root;
    void TestBody() override {}
};

class Gamepads : public roomgame::RunningGame {
protected:
    void SetUp() override {
        files.SetUp();
        RunningGame::SetUp();
        ASSERT_TRUE(Platform_InitVideo());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Builtin_FreeTable();
        Gamepad_RegisterBuiltins();
        pads.reserve(8);  // tests hold references to attached pads
        g.AddObject("listener", -1, {{7, 75}});
        g.LoadObjects();
        g.AddRoom("room", {g.Placed(0, 100001)});
        Run_StartGame();
        roomgame::Actions()["listener:7,75"] = [this](CInstance*) {
            const int32_t m = AsyncLoad_GetMapId();
            events.emplace_back(asynctest::MapText(m, "event_type").value_or("?"),
                                asynctest::MapNumber(m, "pad_index").value_or(-1));
        };
    }
    void TearDown() override {
        Focus(true);
        pads.clear();
        Frame();
        Gamepad_Shutdown();
        Run_EndGame();
        HttpRequests_FreeAll();
        Gamepad_FreeBuiltins();
        Builtin_FreeTable();
        RunningGame::TearDown();
        files.TearDown();
    }
    // The built-ins registered again, which loads the mapping database afresh.
    static void Register() {
        Gamepad_FreeBuiltins();
        Builtin_FreeTable();
        Gamepad_RegisterBuiltins();
    }
    // The start-up step, then one frame for what it found.
    void Start(bool directInput = true, bool gamepadUse = true) {
        XInput_Load({directInput, gamepadUse});
        Frame();
    }
    // One turn of the frame loop: the window's messages, then the step's input latch and passes.
    void Frame() {
        Window_ProcessMessages();
        Run_StepIO();
        g.RunSteps(1);
    }
    VirtualPad& Attach(VirtualPad pad) {
        pads.push_back(std::move(pad));
        Frame();
        return pads.back();
    }
    static void Focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    std::vector<PadEvent> TakeEvents() { return std::exchange(events, {}); }

    static double Value(const char* name, double pad, double code) {
        return CallNumber(name, Args{Num(pad), Num(code)});
    }

    PadFiles files;
    roomgame::Game g;
    std::vector<VirtualPad> pads;
    std::vector<PadEvent> events;
};

}  // namespace padtest
