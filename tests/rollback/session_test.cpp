// Rollback sessions as a game runs them: created, started, stepped by the frame loop (with the sync
// test simulating frames again), played across a room change and left, through the built-ins.
#include "tests/rollback/session_fixture.h"

#include "runner/builtins/array_storage.h"
#include "runner/shell/command_line.h"
#include "runner/shell/room_run.h"

namespace VH_UNITY_ID {

namespace {
using namespace sessiontest;

// An empty fixture that gives these tests a suite name of their own; the built-in calls, steps and
// captured console and error text they use come from Session and its helpers.
struct RollbackSession_ : Session {};

// The player count and the optional second argument pick the session. Two players without the
// argument give the sync test, one player with false gives single player, and two with false ask
// for online play, which is refused. Counts 0 and 5 lie just outside the range 1 to 4.
TEST_F(RollbackSession_, CreateGameChoosesTheSessionByItsPlayersAndSyncFlag) {
    struct Case {
        std::vector<RValue> args;
        const char* console;  // "" for none
        const char* error;    // "" for none
        SessionType type;
    };
    Case cases[] = {
        {{N(2)}, "Starting in local synctest mode, all events will fire twice.\n", "", eSession_SyncTest},
        {{N(1), Bool(false)}, "Starting in single player mode.\n", "", eSession_SinglePlayer},
        {{N(2), Bool(false)}, "", "Multiplayer rollback is only supported in the pmvweb target.", eSession_Online},
        {{N(0)}, "", "rollback_create_game, number of players set to 0 but must be in the range 1 to 4.", eSession_None},
        {{N(5)}, "", "rollback_create_game, number of players set to 5 but must be in the range 1 to 4.", eSession_None},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.console[0] ? c.console : c.error);
        // The session type and the created flag live in the one shared configuration, so a case
        // must not see what the case before it left there.
        ForgetGame();
        console.Clear();
        const layertest::Called called = Game("rollback_create_game", std::move(c.args));
        EXPECT_EQ(called.error, c.error);
        // In this table a console line appears exactly where a session is made, so the text
        // doubles as the expected answer for the session pointer.
        const bool started = c.console[0] != 0;
        if (started) {
            EXPECT_TRUE(console.Contains(c.console));
        }
        EXPECT_EQ(Rollback_Config().sessionType, c.type);
        EXPECT_EQ(Rollback_Config().session != nullptr, started);
        // A refused call still counts as created, even with no session. The type stays online for
        // the refused online game, but is none for a bad player count.
        EXPECT_TRUE(Rollback_Config().created);
    }
}

// A back end carries 30 bytes of one player's input: a wider set is refused before any session.
TEST_F(RollbackSession_, AnInputWiderThanABackEndCarriesIsRefused) {
    // A key takes one bit: 240 keys fill 240 / 8 = 30 bytes exactly, while 241 need a 31st byte
    // and cross the limit.
    for (int keys : {240, 241}) {
        SCOPED_TRACE(keys);
        ForgetGame();
        // The list gathers errors over calls, and the refused case compares all of it, so it has
        // to start empty.
        errors.clear();
        RValue codes{};
        codes.kind = KIND_ARRAY;
        codes.arr = RValueArray::Create();
        Array_Resize(codes.arr, keys);
        for (int k = 0; k < keys; ++k) codes.arr->elements[k] = N(k + 1);
        // Defining the wide input is not what fails; the error names rollback_create_game, where
        // the size is checked.
        Game("rollback_define_input", {Struct({{"keys", codes}})});
        Game("rollback_create_game", {N(1), Bool(false)});
        if (keys == 240) {
            EXPECT_TRUE(errors.empty());
            EXPECT_NE(Rollback_Config().session, nullptr);
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{
                                  "rollback_create_game, input definition of 31 bytes is larger than 30 bytes."});
            EXPECT_EQ(Rollback_Config().session, nullptr);
        }
    }
}

// With a manual start the step event still runs, but creating the managed ball fails and the frame
// counter stays at 0. After rollback_start_game the same kind of step counts a frame.
TEST_F(RollbackSession_, BeforeAManualStartManagedInstancesAreLockedAndNoFrameCounts) {
    On("obj_ctrl", kStep, [&](CInstance*) { Game("instance_create_depth", {N(0), N(0), N(0), N(kBall)}); });
    Game("rollback_use_manual_start");
    Game("rollback_create_game", {N(1), Bool(false)});
    Step();
    // Exactly one error: the step event ran once, since a single-player game does not simulate its
    // frames again.
    ASSERT_EQ(errors.size(), 1u);
    const std::string reason = "Managed object can't be changed before the game has started";
    // Only the end of the message is compared, so whatever comes before the reason is left open.
    EXPECT_EQ(errors[0].substr(errors[0].size() - reason.size()), reason) << errors[0];
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Count(Unit("obj_ctrl", kStep)), 1);

    // Removes the handler that creates the ball, so the step after the start is judged on frame
    // counting alone.
    roomgame::Actions().clear();
    Game("rollback_start_game");
    Step();
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(RValue_ToBool(Var("rollback_game_running").get()));
}

// One Step has to do three things in order: raise the start event, create the player instance,
// then simulate frame 0, which leaves the counter at 1.
TEST_F(RollbackSession_, TheFirstRunningStepStartsThenMakesThePlayerThenAdvancesFrameZero) {
    std::vector<std::string> order;
    // The handler only keeps the pointer and the members are read after Step returns, so the test
    // relies on the struct outliving its event.
    QBObjectBase* start = nullptr;
    On("obj_ctrl", kStart, [&](CInstance*) {
        order.push_back("start");
        start = Var("rollback_event_param").get()->obj;
    });
    std::map<std::string, double> seen;
    std::map<std::string, std::string> seenText;
    // Starts at a kind other than the expected one, so a create event that never ran cannot pass
    // the check below.
    uint32_t prefsKind = KIND_UNSET;
    // The variables are copied inside the create event, which proves they are set before that
    // event runs and not merely by the end of the step.
    On("obj_player", kCreate, [&](CInstance* self) {
        order.push_back("create");
        seen = {{"player_id", Num(self, "player_id")}, {"player_local", Num(self, "player_local")}};
        seenText = {{"player_name", Str(self, "player_name")}, {"player_type", Str(self, "player_type")}};
        prefsKind = Kind(self, "player_prefs");
    });
    Game("rollback_define_player", {N(kPlayer)});
    Game("rollback_create_game", {N(1), Bool(false)});
    Step();

    EXPECT_EQ(order, (std::vector<std::string>{"start", "create"}));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Num(start, "num_players"), 1);
    EXPECT_EQ(Num(start, "player_id"), 0);
    EXPECT_EQ(Num(start, "first_start"), 1);
    EXPECT_EQ(Num(start, "late_join"), 0);
    EXPECT_EQ(seen, (std::map<std::string, double>{{"player_id", 0}, {"player_local", 1}}));
    EXPECT_EQ(seenText, (std::map<std::string, std::string>{{"player_name", "player 0"}, {"player_type", "User"}}));
    EXPECT_EQ(prefsKind, uint32_t(KIND_UNDEFINED));
    const std::vector<CInstance*> players = Live(kPlayer);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->layer, 3);
    EXPECT_EQ(Frame(), 1);
    // The message after the stream operator is evaluated only when the check fails, so errors[0]
    // is not touched while the list is empty.
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// Setting the seed is tried from both the step and the draw event. The step is simulated twice and
// must be refused both times, whereas the draw runs once and may set it.
TEST_F(RollbackSession_, TheSyncTestRunsTheUpdatePassTwiceAndDrawOnceWithTheSeedLockedOnlyInTheUpdate) {
    std::vector<std::string> stepErrors, drawErrors;
    On("obj_ctrl", kStep, [&](CInstance*) {
        stepErrors.push_back(Game("random_set_seed", {N(3)}).error);
    });
    On("obj_ctrl", kDraw, [&](CInstance*) { drawErrors.push_back(Game("random_set_seed", {N(3)}).error); });
    Game("rollback_define_player", {N(kPlayer)});
    Game("rollback_create_game", {N(2)});
    Step();
    std::vector<CInstance*> players = Live(kPlayer);
    ASSERT_EQ(players.size(), 2u);
    // The order of the live instances is not relied on; the swap puts player 0 first, so the type
    // checks below address the right one.
    if (Num(players[0], "player_id") != 0) std::swap(players[0], players[1]);
    EXPECT_EQ(Num(players[1], "player_id"), 1);
    EXPECT_EQ(Num(players[1], "player_local"), 0);
    EXPECT_EQ(Str(players[1], "player_type"), "Guest");
    EXPECT_EQ(Str(players[0], "player_type"), "User");

    for (int s = 0; s < 3; ++s) {
        // The handlers keep appending to these lists by reference, and the first step has already
        // added entries, so they are emptied before each measured step.
        stepErrors.clear();
        drawErrors.clear();
        Step();
        EXPECT_EQ(Count(Unit("obj_ctrl", kStep)), 2);
        // Two player instances times two simulations make 4, while the single controller makes 2.
        // Drawing happens once, hence 1 and 2 below.
        EXPECT_EQ(Count(Unit("obj_player", kStep)), 4);
        EXPECT_EQ(Count(Unit("obj_ctrl", kDraw)), 1);
        EXPECT_EQ(Count(Unit("obj_player", kDraw)), 2);
        EXPECT_EQ(stepErrors, std::vector<std::string>(2, "The random number seed is set to be read-only"));
        EXPECT_EQ(drawErrors, std::vector<std::string>{""});
    }
    // The first step and the three in the loop make 4: simulating a frame again does not move the
    // counter further.
    EXPECT_EQ(Frame(), 4);
}

// Missing players have two causes here. Without a defined player object the game prints a hint and
// goes on; with one, but in a room that offers no layer for it, an error is raised.
TEST_F(RollbackSession_, WithoutAPlayerObjectOrAnInstancesLayerNoPlayerIsMade) {
    Game("rollback_create_game", {N(2)});
    Step();
    const std::string manual =
        "If player objects are created manually, make sure they are managed or multiplayer may not work correctly.\n";
    const std::vector<std::string> lines = console.Taken();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), manual), 2);
    EXPECT_TRUE(Live(kPlayer).empty());
    EXPECT_EQ(Frame(), 1);

    ForgetGame();
    // The room changes during the following Step and not in the call, so the index is asserted
    // before the test goes on.
    Game("room_goto", {N(2)});
    Step();
    ASSERT_EQ(Room_CurrentIndex(), 2);
    // Drops anything raised on the way to room 2, because the check below compares the whole list.
    errors.clear();
    Game("rollback_define_player", {N(kPlayer)});
    Game("rollback_create_game", {N(1), Bool(false)});
    Step();
    EXPECT_EQ(errors, std::vector<std::string>{"Could not get the layer to create players. You should pass layer name "
                                               "to the rollback_define_player function or create Instances layer."});
    EXPECT_TRUE(Live(kPlayer).empty());
}

// The test shows that both can be read only once the game has started. A call names the player by
// argument or, when it has none, takes player_id from the calling instance.
TEST_F(RollbackSession_, PlayerInformationAndInputAreReadOnlyWhileRunning) {
    EXPECT_EQ(Game("rollback_get_input").error,
              "Do not read player input before the game has started. Call to rollback_get_input().");
    EXPECT_EQ(Game("rollback_get_info", {N(0)}).error,
              "Do not read player info before the game has started. Call to rollback_get_info().");
    Game("rollback_define_player", {N(kPlayer)});
    // Three players have the ids 0 to 2, so 2 is the last valid id and 3 the first one out of
    // range.
    Game("rollback_create_game", {N(3)});
    Step();
    errors.clear();

    QBObjectBase* two = Game("rollback_get_info", {N(2)}).value.get()->obj;
    EXPECT_EQ(Str(two, "player_name"), "player 2");
    EXPECT_EQ(Str(two, "player_type"), "Guest");
    EXPECT_EQ(Str(two, "player_avatar_url"), "");
    EXPECT_EQ(Str(two, "player_user_id"), "");
    EXPECT_EQ(Num(two, "player_avatar_sprite"), -1);  // no graphics device to draw an avatar on
    QBObjectBase* zero = Game("rollback_get_info", {N(0)}).value.get()->obj;
    EXPECT_EQ(Str(zero, "player_name"), "player 0");
    EXPECT_EQ(Str(zero, "player_type"), "User");
    EXPECT_EQ(Game("rollback_get_info", {N(3)}).error, "Info player_id 3 is out of range.");
    // Neither an argument nor a calling instance with a player_id is given, so there is nothing to
    // choose the player by.
    EXPECT_EQ(Game("rollback_get_input").error,
              "Could not find player_id on this instance, you need to pass it in to rollback_get_input().");

    // Player 1 is used because an id that wrongly fell back to 0 would give the name of player 0
    // and be noticed.
    CInstance* one = nullptr;
    for (CInstance* p : Live(kPlayer))
        if (Num(p, "player_id") == 1) one = p;
    ASSERT_NE(one, nullptr);
    const layertest::Called input = Game("rollback_get_input", {}, one);
    EXPECT_EQ(input.error, "");
    EXPECT_EQ(input.Kind(), uint32_t(KIND_OBJECT));
    QBObjectBase* info = Game("rollback_get_info", {}, one).value.get()->obj;
    EXPECT_EQ(Str(info, "player_name"), "player 1");
}

// The room change is asked for while frame 1 is simulated. Within that one step the sync test
// confirms the frame, enters room 1, raises the start event again and creates fresh players.
TEST_F(RollbackSession_, ARoomChangeInTheSyncTestSyncsThenStartsTheNewRoomWithNewPlayers) {
    bool asked = false;
    On("obj_ctrl", kStep, [&](CInstance*) {
        // The flag is a plain C++ variable that no rollback restores, so the request is made once
        // although frame 1 is simulated more than once.
        if (Room_CurrentIndex() != 0 || Frame() != 1 || asked) return;
        asked = true;
        Game("room_goto", {N(1)});
    });
    std::vector<std::pair<int32_t, double>> starts;  // room, first_start
    On("obj_ctrl", kStart, [&](CInstance*) {
        starts.push_back({Room_CurrentIndex(), Num(Var("rollback_event_param").get()->obj, "first_start")});
    });
    Game("rollback_define_player", {N(kPlayer)});
    Game("rollback_create_game", {N(2)});
    Step();
    const std::vector<CInstance*> before = Live(kPlayer);
    ASSERT_EQ(before.size(), 2u);
    console.Clear();
    Step();
    EXPECT_TRUE(console.Contains("Success sync_on_frame: 1, change room to 1.\n")) << console.Text();
    EXPECT_EQ(Room_CurrentIndex(), 1);
    // The start event comes once for each room, and first_start is 1 only for the room the game
    // began in.
    EXPECT_EQ(starts, (std::vector<std::pair<int32_t, double>>{{0, 1}, {1, 0}}));
    const std::vector<CInstance*> after = Live(kPlayer);
    ASSERT_EQ(after.size(), 2u);
    // The smallest new id lies above the largest old one, so neither player instance was carried
    // over from room 0.
    EXPECT_GT(std::min(after[0]->id, after[1]->id), std::max(before[0]->id, before[1]->id));
    Step();
    EXPECT_EQ(Room_CurrentIndex(), 1);
    // Three steps give frame 3: the count runs on through the room change and does not begin again
    // at 0.
    EXPECT_EQ(Frame(), 3);
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// Preferences set before the game is created come back as one event for each player, already
// during rollback_create_game and before any step.
TEST_F(RollbackSession_, PreferencesReachEveryPlayerThroughTheBackEnd) {
    std::vector<std::pair<double, double>> received;  // player, lives
    On("obj_ctrl", kEvent, [&](CInstance*) {
        QBObjectBase* param = Var("rollback_event_param").get()->obj;
        EXPECT_EQ(Var("rollback_event_id").get()->i64, 1014);
        RValue* prefs = param->FindMember("preferences");
        // A failed ASSERT returns from this handler only, not from the test; the comparison of
        // received below then catches the missing entry.
        ASSERT_NE(prefs, nullptr);
        received.push_back({Num(param, "player_id"), Num(prefs->obj, "lives")});
    });
    Game("rollback_use_player_prefs", {Struct({{"lives", N(3)}})});
    Game("rollback_create_game", {N(2)});
    EXPECT_EQ(received, (std::vector<std::pair<double, double>>{{0, 3}, {1, 3}}));
    EXPECT_TRUE(console.Contains("Preferences set for player 1.\n"));
    // An id without a player gives undefined as the result.
    EXPECT_EQ(Game("rollback_get_player_prefs", {N(7)}).Kind(), uint32_t(KIND_UNDEFINED));
    QBObjectBase* one = Game("rollback_get_player_prefs", {N(1)}).value.get()->obj;
    EXPECT_EQ(Num(one, "lives"), 3);

    // Preferences wait for the start: the game does not run before rollback_start_game.
    Step();
    EXPECT_FALSE(Rollback_Config().running);
    RValue text{};
    RValue_InitString(&text, std::string(900, 'x').c_str());
    // A struct holding a 900-character text is refused with an error, and the refusal does not
    // stop the game from being started afterwards.
    EXPECT_EQ(Game("rollback_set_player_prefs", {Struct({{"text", text}})}).error,
              "rollback_set_player_prefs failed to set the preferences.");
    Game("rollback_start_game");
    Step();
    EXPECT_TRUE(Rollback_Config().running);
}

// Leaving takes effect in stages: the running flag drops at once, the next Step only resets the
// state, and the Step after it is an ordinary one of the runner.
TEST_F(RollbackSession_, LeavingResetsOnTheNextStepAndGivesTheRunnerItsStepBack) {
    Game("rollback_create_game", {N(1), Bool(false)});
    Step();
    EXPECT_EQ(Game("rollback_use_late_join").error,
              "rollback_use_late_join must be called before rollback_create_game and rollback_join_game.");
    Game("rollback_leave_game");
    EXPECT_FALSE(RValue_ToBool(Var("rollback_game_running").get()));
    console.Clear();
    Step();
    EXPECT_EQ(console.Text(), "Resetting the game state\n");
    // The step that resets runs no step event, so game code never sees a half-reset game.
    EXPECT_EQ(Count(Unit("obj_ctrl", kStep)), 0);
    Step();
    EXPECT_EQ(Count(Unit("obj_ctrl", kStep)), 1);
    EXPECT_EQ(Count(Unit("obj_ctrl", kDraw)), 1);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Rollback_Config().session, nullptr);
    // The same call was refused while the game existed; that it now succeeds shows the created
    // state is gone too.
    EXPECT_EQ(Game("rollback_use_late_join").error, "");
}

// Refused online play leaves rollback switched on without a session; leaving switches it off.
TEST_F(RollbackSession_, LeavingARefusedOnlineGameSwitchesRollbackOff) {
    Game("rollback_create_game", {N(2), Bool(false)});
    EXPECT_TRUE(Collision_RollbackActive());
    Game("rollback_leave_game");
    // The switch-off is done by the step after the call, so the flags are checked only after it.
    Step();
    EXPECT_FALSE(Collision_RollbackActive());
    EXPECT_FALSE(Rollback_Config().created);
    EXPECT_EQ(Game("random_set_seed", {N(1)}).error, "");
}

// A destroyed managed instance leaves the live list at once, but its destroy event waits until the
// frame can no longer be rolled back, and then runs a single time.
TEST_F(RollbackSession_, AManagedInstanceDestroyedInTheSyncTestGoesOnceItsFrameIsConfirmed) {
    On("obj_ctrl", kStep, [&](CInstance*) {
        // The test is on the frame alone, without a flag, so a repeated simulation of frame 1 asks
        // for the same destruction again, as game code would.
        if (Frame() != 1) return;
        for (CInstance* p : Live(kPlayer))
            if (Num(p, "player_id") == 1) Game("instance_destroy", {N(p->id)});
    });
    Game("rollback_define_player", {N(kPlayer)});
    Game("rollback_create_game", {N(2)});
    Step();
    int destroyed = 0;
    Step();
    // Count covers the latest Step only, so the destroy events are added up step by step.
    destroyed += Count(Unit("obj_player", kDestroy));
    EXPECT_EQ(destroyed, 0);  // frame 1 may still be rolled back
    EXPECT_EQ(Live(kPlayer).size(), 1u);
    for (int s = 0; s < 3; ++s) {
        Step();
        destroyed += Count(Unit("obj_player", kDestroy));
    }
    EXPECT_EQ(destroyed, 1);
    int32_t kept = 0;
    // Live already leaves out an instance whose destruction is pending, so the room's own list is
    // searched to show that it is really gone.
    for (CInstance* i : Room_Current()->active) kept += i->objectIndex == kPlayer;
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// Nothing can roll back past a room's end or a game left: their deferred destructions finish.
TEST_F(RollbackSession_, DeferredDestructionsFinishAtRoomEndAndAfterLeaving) {
    // In the first pass the destruction and the room change fall in the same frame; in the second
    // the game is left while the destruction is still pending.
    for (const bool roomEnd : {true, false}) {
        SCOPED_TRACE(roomEnd ? "room end" : "left");
        ForgetGame();
        // The room-end pass finishes in room 1, but the handler acts in room 0 only, so the next
        // pass first goes back.
        if (Room_CurrentIndex() != 0) {
            Game("room_goto", {N(0)});
            Step();
        }
        On("obj_ctrl", kStep, [&](CInstance*) {
            if (Frame() != 1 || Room_CurrentIndex() != 0) return;
            for (CInstance* p : Live(kPlayer))
                if (Num(p, "player_id") == 1) Game("instance_destroy", {N(p->id)});
            if (roomEnd) Game("room_goto", {N(1)});
        });
        Game("rollback_define_player", {N(kPlayer)});
        Game("rollback_create_game", {N(2)});
        Step();
        Step();
        int destroyed = Count(Unit("obj_player", kDestroy));
        if (!roomEnd) {
            EXPECT_EQ(destroyed, 0);
            Game("rollback_leave_game");
            // The first step resets the game and the second is an ordinary one; between them the
            // pending destroy event has to run, for a total of 1.
            Step();
            Step();
            destroyed += Count(Unit("obj_player", kDestroy));
            int32_t kept = 0;
            for (CInstance* i : Room_Current()->active) kept += i->objectIndex == kPlayer;
            EXPECT_EQ(kept, 1);
        }
        EXPECT_EQ(destroyed, 1);
        // The handler refers to this pass's roomEnd, so it is removed before that variable goes
        // out of scope.
        roomgame::Actions().clear();
    }
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// Values a game may read at any time: without a game the confirmed frame is -1 as a 64-bit integer
// and rollback_sync_on_frame is a false bool, which turns true once the sync test exists.
TEST_F(RollbackSession_, FramesSyncAndTheApiServerReadAsAGameSeesThem) {
    EXPECT_EQ(Var("rollback_confirmed_frame").get()->i64, -1);
    EXPECT_EQ(Var("rollback_confirmed_frame").get()->kind, uint32_t(KIND_INT64));
    const layertest::Called before = Game("rollback_sync_on_frame");
    EXPECT_EQ(before.Kind(), uint32_t(KIND_BOOL));
    EXPECT_FALSE(RValue_ToBool(before.value.get()));
    Game("rollback_create_game", {N(2)});
    EXPECT_TRUE(RValue_ToBool(Game("rollback_sync_on_frame").value.get()));
    EXPECT_EQ(Game("rollback_chat", {Text("hi")}).error, "");

    for (auto [argument, server] : {std::pair{"api_env=x.test", "https://x.test"},
                                    std::pair{"api_env=", "https://rollback.invalid"}}) {
        Runner_ArgumentListClear();
        Runner_ArgumentListAdd("kavrasto");
        Runner_ArgumentListAdd(argument);
        const LocalValue v = Var("rollback_api_server");
        EXPECT_EQ(std::string(RValueString_Text(v.get()->str)), server);
    }
    // The argument list belongs to the runner and not to this test, so it is emptied for whatever
    // runs next.
    Runner_ArgumentListClear();
}

}  // namespace
}  // namespace VH_UNITY_ID
