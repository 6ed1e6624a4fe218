// An audio event reaches game code the way the runner delivers it: the audio interface posts its map
// and the update's asynchronous pass runs the listener's Asynchronous event with async_load on it.
#include <gtest/gtest.h>

#include "runner/audio/audio_interface.h"
#include "runner/core/async/async_load.h"
#include "runner/shell/main_loop.h"
#include "tests/shell/async_map_read.h"
#include "tests/shell/room_game_fixture.h"

namespace VH_UNITY_ID {

using namespace roomgame;

namespace {

TEST(AudioAsync, TheAudioSystemStatusReachesTheListenersAsyncEvent) {
    Run_SetRunning(true);
    Game g;
    g.AddObject("listener", -1, {{7, 75}});
    g.LoadObjects();
    g.AddRoom("room", {g.Placed(0, 100001)});
    Run_StartGame();
    Trace().clear();
    std::vector<std::string> seen;
    Actions()["listener:7,75"] = [&](CInstance*) {
        const int32_t map = AsyncLoad_GetMapId();
        seen.push_back(asynctest::MapText(map, "event_type").value_or("?") + " " +
                       asynctest::MapText(map, "status").value_or("?"));
    };
    Audio_SetNoAudio(true);
    Audio_PostSystemStatus();
    EXPECT_TRUE(seen.empty()) << "delivered by the pass, not when posted";
    g.RunSteps(1);
    EXPECT_EQ(seen, std::vector<std::string>{"audio_system_status unavailable"});
    EXPECT_EQ(AsyncLoad_GetMapId(), -1);
    Audio_SetNoAudio(false);
    Actions().clear();
    Run_EndGame();
    Run_SetRunning(false);
}

}  // namespace
}  // namespace VH_UNITY_ID
