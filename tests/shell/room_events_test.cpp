// Rooms and event passes on an in-process test game: the event order of a whole run, room
// changes, alarms, keys, recursion, persistence and restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/input/input.h"
#include "runner/shell/window.h"
#include "tests/support/sprite_facts_table.h"
#include "runner/core/collision_trees.h"
#include "runner/core/gc.h"
#include "runner/core/draw_state.h"
#include "runner/shell/game_options.h"
#include "runner/shell/window_builtins.h"
#include "runner/shell/room_instances.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_process.h"
#include "tests/shell/room_game_fixture.h"
#include "tests/shell/world_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace roomgame;

namespace {

// Step 0 begin/1 step/2 end; Other 2 game start, 3 game end, 4 room start, 5 room end.
const std::vector<std::pair<int, int>> kParentEvents = {{14, 0}, {0, 0}, {3, 0}, {7, 2}, {7, 3},
                                                         {7, 4}, {7, 5}, {2, 0}};

using worldtest::UseBoxSprite;

class RoomEvents : public ::testing::Test {
protected:
    void SetUp() override { Run_SetRunning(true); }
    void TearDown() override { Run_SetRunning(false); }
};

TEST_F(RoomEvents, AWholeRunFollowsTheEventOrder) {
    Game g;
    g.AddObject("parent", -1, kParentEvents);
    g.AddObject("child", 0, {{0, 0}});
    g.LoadObjects();
    const int32_t r0 = g.AddRoom("room0", {g.Placed(0, 100001, "cc_a", "pc_a"), g.Placed(1, 100002, "cc_b"),
                                           g.Placed(-1, 100003, "cc_never")},
                                 "room0_cc");
    const int32_t r1 = g.AddRoom("room1", {g.Placed(0, 100004)});
    int steps = 0;
    Actions()["parent:3,0"] = [&](CInstance*) {
        if (Room_CurrentIndex() == r0 && ++steps == 1) Command_RoomGoto(Room_Next(r0));
    };
    Actions()["parent:7,4"] = [&](CInstance* self) {
        if (Room_CurrentIndex() == r1) self->SetAlarm(0, 1);
    };
    Actions()["parent:2,0"] = [](CInstance*) { Game_End(3); };

    Run_StartGame();
    ASSERT_TRUE(g.RunSteps(10));
    Run_EndGame();
    const std::vector<std::string> expected = {
        "parent:14,0", "pc_a", "parent:0,0", "cc_a",            // first placed instance
        "parent:14,0", "child:0,0", "cc_b",                     // the child inherits PreCreate
        "parent:7,2", "parent:7,2",                             // Game Start
        "room0_cc",                                             // room creation code
        "parent:7,4", "parent:7,4",                             // Room Start
        "parent:3,0",  // Step: the first asks for room 1, which holds back the second's Step
        "parent:7,5", "parent:7,5",                             // Room End
        "parent:14,0", "parent:0,0", "parent:7,4",              // room 1 starts
        "parent:2,0",                                           // Alarm 0: game_end(3)
        "parent:7,5", "parent:7,3"};                            // Room End, Game End
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(Runner_ExitCode(), 3);
    Runner_SetExitCode(0);
}

TEST_F(RoomEvents, NewInstancesMissTheRunningPassAndAlarmsFireOnReachingZero) {
    Game g;
    g.AddObject("maker", -1, {{3, 1}, {3, 0}, {3, 2}, {2, 0}, {2, 1}});
    g.LoadObjects();
    g.AddRoom("room", {g.Placed(0, 100001)});
    bool made = false;
    Actions()["maker:3,1"] = [&](CInstance*) {
        if (made) return;
        made = true;
        CInstance* i = Room_Current()->CreateInstance(0, 0, 0);
        Trace().push_back("made");
        i->SetAlarm(0, 0);  // never fires
    };
    Run_StartGame();
    CInstance* first = Instance_FindById(100001);
    ASSERT_NE(first, nullptr);
    first->SetAlarm(1, 1);
    first->SetAlarm(0, 1);
    g.RunSteps(1);
    const std::vector<std::string> expected = {"maker:3,1", "made", "maker:2,0", "maker:2,1",
                                               "maker:3,0", "maker:3,0", "maker:3,2", "maker:3,2"};
    EXPECT_EQ(Trace(), expected);
    Trace().clear();
    g.RunSteps(1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "maker:2,0"), 0);
}

TEST_F(RoomEvents, AKeyPressedAndReleasedInOneStepGivesAllThreeEvents) {
    Game g;
    g.AddObject("keys", -1, {{5, 65}, {9, 65}, {10, 65}, {5, 0}});
    g.LoadObjects();
    g.AddRoom("room", {g.Placed(0, 100001)});
    Run_StartGame();
    IO_Clear();
    IO_Update();  // a resync still pending from an earlier start-up (IO_Init) takes this step, not the keys'
    for (WindowMessageType type : {WindowMessageType::KeyDown, WindowMessageType::KeyUp}) {
        WindowMessage key;
        key.type = type;
        key.key = 65;
        Window_HandleMessage(key);
    }
    IO_Update();
    g.RunSteps(1);
    const std::vector<std::string> expected = {"keys:5,65", "keys:9,65", "keys:10,65"};
    EXPECT_EQ(Trace(), expected);
    Trace().clear();
    IO_Update();
    g.RunSteps(1);
    EXPECT_EQ(Trace(), std::vector<std::string>{"keys:5,0"});  // no key held: Keyboard <no key>
    IO_Clear();
}

TEST_F(RoomEvents, ADispatchChain33DeepRaisesTheRecursionError) {
    Game g;
    g.AddObject("deep", -1, {{7, 10}});
    g.LoadObjects();
    g.AddRoom("room", {g.Placed(0, 100001)});
    Run_StartGame();
    int depth = 0;
    Actions()["deep:7,10"] = [&](CInstance* self) {
        ++depth;
        PerformEvent(self, self, 7, 10);
    };
    Core_State().errors.occurred = false;
    PerformEvent(Instance_FindById(100001), nullptr, 7, 10);
    EXPECT_EQ(depth, kEventMaxDepth);
    EXPECT_TRUE(Core_State().errors.occurred);
    Core_State().errors.occurred = false;
}

TEST_F(RoomEvents, PersistentRoomsAndInstancesCarryOver) {
    Game g;
    g.AddObject("thing", -1, {{0, 0}, {7, 4}});
    g.AddObject("hero", -1, {{0, 0}, {7, 4}}, true);
    g.AddObject("local", -1, {{12, 0}});
    g.LoadObjects();
    const int32_t a = g.AddRoom("a", {g.Placed(0, 100001), g.Placed(1, 100002)}, nullptr, true);
    const int32_t b = g.AddRoom("b", {g.Placed(2, 100003)});
    Run_StartGame();
    Trace().clear();
    Run_SwitchRoom(b);
    ASSERT_NE(Instance_FindById(100002), nullptr);  // the hero came along
    EXPECT_EQ(Instance_FindById(100001), nullptr);  // frozen in room a
    EXPECT_EQ(Trace(), (std::vector<std::string>{"hero:7,4"}));
    Trace().clear();
    Run_SwitchRoom(a);
    // Leaving b (not persistent) cleans up its own instance; no Create again in a.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"local:12,0", "hero:7,4", "thing:7,4"}));
    EXPECT_NE(Instance_FindById(100001), nullptr);
}

// At the game's end a persistent instance leaves the last room for no other: freeing the rooms lets
// it go of its object, which is freed before the collector frees the instance.
TEST_F(RoomEvents, APersistentInstanceLeftAtTheGamesEndLetsGoOfItsObject) {
    Game g;
    g.AddObject("hero", -1, {{0, 0}}, true);
    g.LoadObjects();
    g.AddRoom("a", {g.Placed(0, 100001)});
    Run_StartGame();
    CInstance* hero = Instance_FindById(100001);
    ASSERT_NE(hero, nullptr);
    Run_EndRoom(true);
    ASSERT_EQ(Run_PersistentList().size(), 1u);
    EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 1);
    Run_FreeLiveRooms();
    EXPECT_TRUE(Run_PersistentList().empty());
    EXPECT_EQ(hero->object, nullptr);
    EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 0);
}

TEST_F(RoomEvents, RestartStartsTheFirstRoomWithGameStart) {
    Game g;
    g.AddObject("o", -1, {{7, 2}, {7, 3}});
    g.LoadObjects();
    g.AddRoom("first", {g.Placed(0, 100001)});
    Run_StartGame();
    Command_RestartGame();
    EXPECT_FALSE(Run_ChangeRoom());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"o:7,2", "o:7,3", "o:7,2"}));
    EXPECT_EQ(Room_CurrentIndex(), 0);
}

TEST_F(RoomEvents, OutsideRoomFiresOncePerExitAndIntersectBoundaryEveryStep) {
    Game g;
    g.AddObject("walker", -1, {{7, 0}, {7, 1}});
    g.LoadObjects();
    g.AddRoom("room", {g.Placed(0, 100001)});
    Run_StartGame();
    CInstance* i = Instance_FindById(100001);
    ASSERT_NE(i, nullptr);
    i->SetPosition(-10, 5);
    g.RunSteps(2);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"walker:7,0", "walker:7,1", "walker:7,1"}));
    Trace().clear();
    i->SetPosition(10, 5);
    g.RunSteps(1);
    i->SetPosition(10, -5);
    g.RunSteps(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"walker:7,0", "walker:7,1"}));
}

TEST_F(RoomEvents, CollisionEventsFireBetweenOtherAndEndStep) {
    UseBoxSprite();
    Game g;
    g.AddObject("mover", -1, {{3, 0}, {4, 1}, {3, 2}});
    g.AddObject("wall", -1, {});
    for (auto& o : g.objects) o->spriteIndex = 0;
    g.LoadObjects();
    g.AddRoom("room", {g.Placed(0, 100001), g.Placed(1, 100002)});
    Run_StartGame();
    CInstance* mover = Instance_FindById(100001);
    CInstance* wall = Instance_FindById(100002);
    ASSERT_TRUE(mover && wall);
    mover->SetPosition(100, 100);
    wall->SetPosition(120, 100);  // boxes overlap
    g.RunSteps(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"mover:3,0", "mover:4,1", "mover:3,2"}));
    Trace().clear();
    mover->SetPosition(300, 100);  // apart: no collision
    g.RunSteps(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"mover:3,0", "mover:3,2"}));
    Trace().clear();
    mover->hspeed = -170;  // the motion step carries it back onto the wall
    g.RunSteps(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"mover:3,0", "mover:4,1", "mover:3,2"}));
    Run_EndGame();
    SpriteFacts_Clear();
}

// What one game leaves must not reach a restarted one: the cursor, the draw state, the collision
// trees (which would still hold the ended game's freed instances) and its garbage.
TEST_F(RoomEvents, GameEndResetsCursorDrawStateAndCollisionTrees) {
    UseBoxSprite();
    Game g;
    g.AddObject("mover", -1, {{3, 2}, {4, 1}});
    g.AddObject("wall", -1, {});
    for (auto& o : g.objects) o->spriteIndex = 0;
    g.LoadObjects();
    g.AddRoom("room", {g.Placed(0, 100001), g.Placed(1, 100002)});
    Actions()["mover:3,2"] = [](CInstance*) {  // after the collision pass has filled the trees
        WindowCore_SetCursor(-1);
        Core_State().draw.colour = 0x40123456u;  // alpha 0.25
        Game_End(0);
    };
    Run_StartGame();
    ASSERT_TRUE(g.RunSteps(3));
    const auto treeHits = [] {
        int hits = 0;
        for (int space = 0; space < 3; ++space)
            Collision_GetTree(space)->Search({-1e6f, -1e6f, 1e6f, 1e6f}, [&](CInstance*) { return ++hits, true; });
        return hits;
    };
    EXPECT_GT(treeHits(), 0);  // the movers' collision events put both in the tree
    Run_EndGame();
    EXPECT_EQ(WindowCore_GetCursor(), 0);
    EXPECT_EQ(Core_State().draw.colour, Core_State().options.game.defaultDrawColour | 0xFF000000u);
    EXPECT_EQ(treeHits(), 0);
    GCStats stats;
    GC_GetStats(&stats);
    EXPECT_EQ(stats.generationCollected, 4);
    SpriteFacts_Clear();
}

TEST(EventNames, DisplayNames) {
    EXPECT_STREQ(Event_GetDisplayName(2, 3), "Alarm Event for alarm 3");
    EXPECT_STREQ(Event_GetDisplayName(7, 4), "Other Event: Room Start");
    EXPECT_STREQ(Event_GetDisplayName(7, 12), "Other Event: User Defined 2");
    EXPECT_STREQ(Event_GetDisplayName(7, 62), "Async Event: HTTP");
    EXPECT_STREQ(Event_GetDisplayName(9, 13), "Key Press Event for <Enter> Key");
    EXPECT_STREQ(Event_GetDisplayName(6, 57), "Mouse Event for Glob Right Released");
    EXPECT_STREQ(Event_GetDisplayName(11, 0), "<Unknown Event>");
    EXPECT_STREQ(Key_GetDisplayName(65), "A-key");
    EXPECT_STREQ(Key_GetDisplayName(100), "Keypad-4");
    EXPECT_STREQ(Key_GetDisplayName(123), "F12");
    EXPECT_STREQ(Key_GetDisplayName(200), "<unknown>");
}

TEST(RoomRecords, AddedInstancesTakeTheNextIdAndRunNoCode) {
    CRoom room;
    Room_SetLastInstanceId(100010);
    EXPECT_EQ(room.AddTile(3.7f, -2.5f, 4), 100011);
    ASSERT_EQ(room.records.size(), 1u);
    const RoomInstanceEntry& e = room.records.back();
    EXPECT_EQ(e.x, 3.0f);
    EXPECT_EQ(e.y, -2.0f);
    EXPECT_EQ(e.objectIndex, 4);
    EXPECT_EQ(e.creationCode, nullptr);
    EXPECT_EQ(e.preCreateCode, nullptr);
    EXPECT_EQ(e.scaleX, 1.0f);
    EXPECT_EQ(e.colour, 0xFFFFFFFFu);
}

TEST(RoomRecords, ExtraViewsAreIgnoredAndNegativeObjectsNeverMade) {
    RoomRecord r;
    r.flags = 1;  // views enabled
    r.views.resize(10, RoomViewRecord{});
    for (int v = 0; v < 10; ++v) {
        r.views[size_t(v)]->viewX = 10 * v;
        r.views[size_t(v)]->portWidth = 100 + v;
        r.views[size_t(v)]->visible = v >= 8;  // only the two extra records are visible
    }
    RoomInstanceRecord placed;
    placed.objectIndex = -1;
    r.instances.push_back(placed);
    CRoom room;
    room.LoadFromRecord(r);  // ten view records: only eight are read
    CRoom live;
    live.CopyFrom(&room, {.createInstances = true});
    EXPECT_TRUE(live.active.empty());
    for (const CRoom* c : {&room, &live}) {
        for (int v = 0; v < kRoomViewCount; ++v) {
            SCOPED_TRACE(v);
            EXPECT_EQ(c->views[v].viewX, 10.0f * float(v));  // each record lands on its own view
            EXPECT_EQ(c->views[v].portWidth, 100 + v);
            EXPECT_FALSE(c->views[v].visible);  // records 8 and 9 overwrote nothing
        }
    }
}

}  // namespace

namespace {
// The instance commands see the live room: creation lands on its active list and counts follow it.
TEST_F(RoomEvents, InstanceCommandsWorkOnTheLiveRoom) {
    Game g;
    g.AddObject("parent", -1, {{0, 0}});
    g.AddObject("child", 0, {{0, 0}});
    g.LoadObjects();
    const int32_t r0 = g.AddRoom("room0", {g.Placed(0, 100001), g.Placed(1, 100002)});
    Run_StartGame();
    ASSERT_EQ(Room_CurrentIndex(), r0);
    EXPECT_EQ(Command_InstanceNumber(-3), 2);
    EXPECT_EQ(Command_InstanceNumber(0), 2);  // the child counts as a parent
    CInstance* made = Command_CreateInstanceDepth(1, 5, 6, 0);
    ASSERT_NE(made, nullptr);
    const auto& active = Room_Current()->active;
    EXPECT_NE(std::find(active.begin(), active.end(), made), active.end());
    EXPECT_EQ(Command_InstanceNumber(1), 2);
    EXPECT_EQ(RoomInstances_Current(), static_cast<RoomInstances*>(Room_Current()));
    Run_EndGame();
}
}  // namespace
}  // namespace VH_UNITY_ID
