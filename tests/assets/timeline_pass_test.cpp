// Time lines run by the update: a tool-written time line on a placed instance, its moments performed
// as the steps pass them, forwards, looping and backwards, and a script moment.
#include <gtest/gtest.h>

#include "runner/assets/timeline_table.h"
#include "runner/builtins/timeline.h"
#include "runner/core/script.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/timeline_pass.h"
#include "tests/assets/asset_data.h"
#include "tests/shell/room_game_fixture.h"

namespace VH_UNITY_ID {

using namespace roomgame;

namespace {

// Places one instance in a room, gives it a time line and counts which moments each update
// performs. Moments that run code units leave their names in the trace, which is emptied before
// each update so that a result reads as one list per step; the script moment reports through a
// global record instead. A time line has to be in the table before Start selects index 0. The
// expected lists fix the range rule: an update performs the moments from the old position up to,
// but not including, the new one, and mirrors this when running backwards.
constexpr int32_t kId = 100001;

// A compiled script: remembers how it was called.
struct ScriptCall {
    int calls = 0;
    // Starts at -1 so that a call with 0 arguments can be told from no call at all.
    int argc = -1;
    QBObjectBase* self = nullptr;
};
ScriptCall g_stir;
// Matches the signature compiled scripts are called with. Having no context pointer, it can report
// only through the global g_stir.
RValue* vhl_Script_scr_stir(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue**) {
    ++g_stir.calls;
    g_stir.argc = argc;
    g_stir.self = self;
    return result;
}

class TimeLinePass : public ::testing::Test {
protected:
    // The object is added and loaded before the room, because the room's placed instance refers to
    // it as object 0.
    void SetUp() override {
        Run_SetRunning(true);
        game = std::make_unique<Game>();
        game->AddObject("obj_cook", -1, {});
        game->LoadObjects();
        game->AddRoom("room0", {game->Placed(0, kId)});
    }
    // Ends the game and drops it before the data is finalised, so no instance is left running on a
    // time line whose data has gone.
    void TearDown() override {
        Run_EndGame();
        game.reset();
        data.Finalise();
        Run_SetRunning(false);
    }
    // Time line 0 with moments at steps 0 and 2 running code units "moment_0" and "moment_2".
    void LoadTwoMoments() {
        const int32_t first = Unit("moment_0"), second = Unit("moment_2");
        data.Load(R"(, "timelines": [{"name": "tl_cook", "moments": [{"step": 0, "code": )" + std::to_string(first) +
                  R"(}, {"step": 2, "code": )" + std::to_string(second) + "}]}]");
    }
    CInstance* Start(float position, float speed, bool loop) {
        Run_StartGame();
        CInstance* i = Instance_FindById(kId);
        i->SetTimelineIndex(0);
        i->SetTimelinePosition(position);
        i->SetTimelineSpeed(speed);
        i->instanceFlags |= INSTANCE_FLAG_TIMELINE_RUNNING | (loop ? INSTANCE_FLAG_TIMELINE_LOOP : 0);
        Trace().clear();
        return i;
    }
    // The moments performed by each of n updates.
    std::vector<std::vector<std::string>> Updates(int n) {
        std::vector<std::vector<std::string>> out;
        for (int u = 0; u < n; ++u) {
            Trace().clear();
            game->RunSteps(1);
            out.push_back(Trace());
        }
        return out;
    }
    std::unique_ptr<Game> game;
    assettest::LoadedData data;
};

using Steps = std::vector<std::vector<std::string>>;

// At speed 1 the first update goes from 0 to 1 and performs step 0. Step 2 is performed by the
// third update, which goes from 2 to 3, and not by the second, which only arrives there.
TEST_F(TimeLinePass, MomentsRunInTheUpdatesThatPassTheirSteps) {
    LoadTwoMoments();
    EventState seen;
    Actions()["moment_2"] = [&](CInstance*) { seen = Event_Current(); };
    Start(0, 1, false);
    EXPECT_EQ(Updates(5), (Steps{{"moment_0"}, {}, {"moment_2"}, {}, {}}));
    EXPECT_EQ(seen.type, 100000);
    EXPECT_EQ(seen.number, 2) << "the moment's step";
    EXPECT_EQ(seen.object, 0) << "the time line's index";
    EXPECT_EQ(Event_Current().type, -1) << "restored after the moment";
}

// The third update passes the last moment and puts the position back to 0, so the fourth performs
// step 0 again and ends at 1.
TEST_F(TimeLinePass, ALoopingTimeLineStartsAgainAfterItsLastMoment) {
    LoadTwoMoments();
    CInstance* i = Start(0, 1, true);
    EXPECT_EQ(Updates(4), (Steps{{"moment_0"}, {}, {"moment_2"}, {"moment_0"}}));
    EXPECT_FLOAT_EQ(i->pathState->timelinePosition, 1);
}

// The first update goes from 2 to 1 and performs step 2, the third goes from 0 to -1 and performs
// step 0. The old position belongs to the range, the new one does not.
TEST_F(TimeLinePass, BackwardsEachMomentBetweenTheOldAndTheNewPositionRuns) {
    LoadTwoMoments();
    Start(2, -1, false);
    EXPECT_EQ(Updates(4), (Steps{{"moment_2"}, {}, {"moment_0"}, {}}));
}

// Were the jump overwritten by the normal advance, the position would be 1 after the first update
// and the second would perform nothing.
TEST_F(TimeLinePass, AMomentThatMovesThePositionKeepsItsMove) {
    LoadTwoMoments();
    Actions()["moment_0"] = [](CInstance* self) { self->SetTimelinePosition(2); };
    CInstance* i = Start(0, 1, false);
    EXPECT_EQ(Updates(2), (Steps{{"moment_0"}, {"moment_2"}}));
    EXPECT_FLOAT_EQ(i->pathState->timelinePrevious, 2);
}

TEST_F(TimeLinePass, AStoppedOrMissingTimeLineRunsNothing) {
    LoadTwoMoments();
    CInstance* i = Start(0, 1, false);
    i->instanceFlags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;
    EXPECT_EQ(Updates(1), (Steps{{}}));
    EXPECT_FLOAT_EQ(i->pathState->timelinePosition, 0) << "a stopped time line does not advance";
    i->instanceFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
    // The table holds one time line, so index 5 names none; the update passes over it although the
    // running flag is set.
    i->SetTimelineIndex(5);
    EXPECT_EQ(Updates(1), (Steps{{}}));
}

TEST_F(TimeLinePass, AScriptMomentCallsItsScriptWithoutArguments) {
    Script_Init();
    // The record is global, so counts from an earlier run have to be cleared.
    g_stir = {};
    const int script =
        Script_Add("scr_stir", CompiledFunctions_Add("vhl_Script_scr_stir", reinterpret_cast<void*>(&vhl_Script_scr_stir)));
    ASSERT_TRUE(Script_Prepare());
    data.Load("");
    const int32_t line = TimeLine_Add();
    ASSERT_EQ(line, 0);
    // With the moment at step 1, the first update (0 to 1) must not call the script and the second
    // (1 to 2) must.
    TimeLine_Get(line)->InsertMoment(1, script);
    CInstance* i = Start(0, 1, false);
    Updates(1);
    EXPECT_EQ(g_stir.calls, 0);
    Updates(1);
    EXPECT_EQ(g_stir.calls, 1);
    EXPECT_EQ(g_stir.argc, 0);
    EXPECT_EQ(g_stir.self, i);
    Script_Free();
}

TEST_F(TimeLinePass, StartUpPreparesThroughTheInstalledTable) {
    LoadTwoMoments();
    EXPECT_EQ(TimeLine_Source().momentCount(0), 2);
    // -1 marks a time line that does not exist, as distinct from 0 for one without moments.
    EXPECT_EQ(TimeLine_Source().momentCount(1), -1);
    EXPECT_TRUE(TimeLine_Source().prepareAll());
    EXPECT_STREQ(TimeLine_Source().name(0), "tl_cook");
}

}  // namespace
}  // namespace VH_UNITY_ID
