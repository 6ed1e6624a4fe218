// The whole runner on a tool-written game: the test program runs itself as the runner (a child
// process with the game's compiled functions), under the offscreen video driver, and checks the
// trace of events, the exit code and the game-end line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "runner/shell/time_sources/time_source.h"
#include "runner/shell/time_sources/time_source_registry.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/js_object.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

// Counts Step events in room 0 over all instances, not frames.
int g_steps = 0;

// Flushing each line keeps the trace up to the last event even if the child crashes afterwards.
void Trace(const char* line) {
    std::printf("TRACE %s\n", line);
    std::fflush(stdout);
}

using e2etest::Call;
using e2etest::Real;

// Object index 1 is the child object, so parents are not counted.
void TraceChildren(QBObjectBase* self) {
    const RValue n = Call(self, "instance_number", {Real(1)});
    std::printf("TRACE children %g\n", n.real);
    std::fflush(stdout);
}

// The game's compiled functions; their rows are the code indices of the fixture.
void vhl_Object_parent_PreCreate_0(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("PreCreate"); }
void vhl_Object_parent_Create_0(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("Create"); }
void vhl_Object_parent_Other_2(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("Game Start"); }
void CallLaterFired(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { Trace("call_later"); }

void vhl_Object_parent_Other_4(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    Trace("Room Start");
    // Both rooms send this event, but the timers belong to room 1 only, where a single instance
    // sets them once.
    if (Room_CurrentIndex() != 1) return;
    Instance_From(self)->SetAlarm(0, 2);
    // Due two frames on: in the second update's time-source pass, before its alarms.
    RValue callback;
    RValue_InitObject(&callback, JS_CreateFunction(CallLaterFired, 0, false));
    callback.flags = 0;
    // The local RValue is gone when this event returns, so the function object is registered as a
    // root to survive a collection before the call falls due.
    GC_AddRoot(callback.obj);
    TimeSource_CallLater(2, TS_UNITS_FRAMES, &callback, false);
}
void vhl_Object_parent_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    Trace("Step");
    // The room test comes first, so steps in room 1 are not counted. Room 0 holds two instances
    // that share this event: the first makes the count 1, the second makes it 2 and asks for the
    // next room, all in the first frame.
    if (Room_CurrentIndex() == 0 && ++g_steps == 2) Call(self, "room_goto_next", {});
}
void vhl_Object_parent_Other_5(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("Room End"); }
void vhl_Object_parent_Other_3(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("Game End"); }
void vhl_Object_parent_Alarm_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    Trace("Alarm 0");
    // The arguments are x, y, depth and object index. The new child runs PreCreate and Create
    // inside this call, so its trace lines come before the first count.
    RValue made = Call(self, "instance_create_depth", {Real(10), Real(10), Real(0), Real(1)});
    TraceChildren(self);
    Call(self, "instance_destroy", {made});
    // The count must already be 0 here: a destroyed instance stops being counted at once, not at
    // the end of the frame.
    TraceChildren(self);
    Call(self, "game_end", {Real(3)});
}
// The child's own Create takes the place of the parent's, so "Create" is not traced for it.
// PreCreate and the other events are inherited.
void vhl_Object_child_Create_0(QBObjectBase*, QBObjectBase*, CCode*, RValue*) {
    Trace("Create child");
}
void vhl_RoomCC_room0(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("room creation code"); }
void vhl_InstCC_a(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("creation code a"); }
void vhl_InstCC_b(QBObjectBase*, QBObjectBase*, CCode*, RValue*) { Trace("creation code b"); }

// WriteGame refers to these rows by number, from 0 for PreCreate to 11 for creation code b. A new
// function goes at the end, or the numbers there must move with it.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_parent_PreCreate_0), VHL_FN(vhl_Object_parent_Create_0), VHL_FN(vhl_Object_parent_Other_2),
    VHL_FN(vhl_Object_parent_Other_4),     VHL_FN(vhl_Object_parent_Step_0),   VHL_FN(vhl_Object_parent_Other_5),
    VHL_FN(vhl_Object_parent_Other_3),     VHL_FN(vhl_Object_parent_Alarm_0),  VHL_FN(vhl_Object_child_Create_0),
    VHL_FN(vhl_RoomCC_room0),              VHL_FN(vhl_InstCC_a),               VHL_FN(vhl_InstCC_b),
};

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "e2e_game", 320, 240, {0, 1});
    ObjectRecord parent;
    parent.name = "parent";
    // Each triple is event type, subtype and code index. For example {7, 4, 3} is Other event 4,
    // Room Start, and runs row 3, vhl_Object_parent_Other_4.
    parent.events = {{14, 0, 0}, {0, 0, 1}, {7, 2, 2}, {7, 4, 3}, {3, 0, 4}, {7, 5, 5}, {7, 3, 6}, {2, 0, 7}};
    ObjectRecord child;
    child.name = "child";
    // The parent is given by its position in the object list written below, so parent must stay
    // first.
    child.parentIndex = 0;
    child.events = {{0, 0, 8}};
    GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), {parent, child}, header.version);
    RoomRecord room0;
    room0.name = "room0";
    room0.speed = 60;
    room0.creationCode = 9;
    RoomInstanceRecord a;
    a.objectIndex = 0, a.id = 100001, a.creationCode = 10;
    RoomInstanceRecord b;
    b.objectIndex = 1, b.id = 100002, b.creationCode = 11;
    room0.instances = {a, b};
    RoomRecord room1;
    room1.name = "room1";
    room1.speed = 60;
    RoomInstanceRecord c;
    // This instance and its room have no creation code, which is why the trace of room 1 goes from
    // Create straight to Room Start.
    c.objectIndex = 0, c.id = 100003;
    room1.instances = {c};
    GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), {room0, room1}, header.version);
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {}, header.version);
    w.WriteFile(path);
    return path;
}

e2etest::ChildRun RunChild(const fs::path& game, const fs::path& dir) {
    return e2etest::RunSelf("VH_E2E_GAME='" + game.string() + "'", "EndToEndChild.Runs", dir / "output.txt");
}

// Joins the text after each "TRACE " up to the line's end, with a bar after every entry: "TRACE
// Step" and "TRACE Room End" become "Step|Room End|". If the last line has no newline, its rest is
// taken and the search ends.
std::string Traces(const std::string& output) {
    std::string out;
    size_t at = 0;
    while ((at = output.find("TRACE ", at)) != std::string::npos) {
        const size_t end = output.find('\n', at);
        out += output.substr(at + 6, end - at - 6) + "|";
        at = end;
    }
    return out;
}

// The runner itself, run only as the child of the test below.
TEST(EndToEndChild, Runs) {
    const char* game = std::getenv("VH_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of EndToEnd tests";
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::fflush(stdout);
    std::_Exit(code);
}

TEST(EndToEnd, TheGameRunsItsRoomsAndEndsWithItsCode) {
    const fs::path dir = vhtest::ScratchDir("e2e_run");
    const e2etest::ChildRun r = RunChild(WriteGame(dir / "game.win"), dir);
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find("###game_end###3"), std::string::npos) << r.output;
    // The whole order is compared, so an extra, missing or swapped event fails. In room 0 each
    // instance is finished, creation code included, before the next is made; Game Start, the
    // room's creation code and Room Start follow. In room 1 the alarm set to 2 lets one Step pass
    // before it fires.
    EXPECT_EQ(Traces(r.output),
              "PreCreate|Create|creation code a|PreCreate|Create child|creation code b|"
              "Game Start|Game Start|room creation code|Room Start|Room Start|"
              "Step|Step|Room End|Room End|"  // the second Step asks for room 1
              "PreCreate|Create|Room Start|Step|call_later|Alarm 0|"
              "PreCreate|Create child|children 1|children 0|"  // made and destroyed by the built-ins
              "Room End|Game End|")
        << r.output;
}

}  // namespace
}  // namespace VH_UNITY_ID
