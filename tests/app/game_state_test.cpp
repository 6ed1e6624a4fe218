// Saved games through the real frame loop on a tool-written game: a persistent controller's Step
// event runs one entry of a script per step and calls game_save, game_load and their buffer forms
// through the call gate, as game code does; the entries after a load check what that step sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/base/values.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/files/save_area.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/variable_names.h"
#include "runner/core/vhl.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/input/virtual_key_table.h"
#include "runner/layers/gamedata_layers.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/room.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/support/console_capture.h"
#include "tests/support/event_reply.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRoomA = 0, kRoomB = 1, kRoomC = 2, kRoomPhysics = 3;
constexpr int32_t kCtl = 100001, kThing = 100002, kOther = 100003, kThingB = 100004;

using game::Num;
using game::Text;
using Step = std::function<void(QBObjectBase* self)>;
std::vector<Step> g_script;
size_t g_step = 0;
int32_t v_coins = -1, v_hp = -1, v_label = -1, v_list = -1;

LocalValue Call(QBObjectBase* self, const char* name, std::vector<LocalValue> args = {}) {
    int id = -1;
    EXPECT_TRUE(Function_ResolveName(name, &id)) << name;
    std::vector<RValue*> pointers;
    for (LocalValue& a : args) pointers.push_back(a.get());
    LocalValue result;
    Builtin_CallByIndex(self, self, result.get(), int(args.size()), id, pointers.data());
    return result;
}
double CallReal(QBObjectBase* self, const char* name, std::vector<LocalValue> args = {}) {
    LocalValue r = Call(self, name, std::move(args));
    return RValue_ToReal(r.get());
}

// Built-in variables as compiled code reaches them: by the id its link resolved (the game-wide rows
// through the built-in table).
void SetVar(QBObjectBase* self, const char* name, double value) { vhl::SetReal(self, Code_Variable_Find(name), value); }
void SetGameVar(const char* name, double value) {
    LocalValue v = Num(value);
    BuiltinVar_Set(nullptr, Code_Variable_Find(name), 0, v.get());
}
void SetGameText(const char* name, const char* text) {
    LocalValue v = Text(text);
    BuiltinVar_Set(nullptr, Code_Variable_Find(name), 0, v.get());
}
double GetBuiltin(QBObjectBase* self, const char* name) {
    LocalValue v;
    BuiltinVar_Get(self, Code_Variable_Find(name), 0, v.get());
    return RValue_ToReal(v.get());
}
CInstance* Thing(int32_t id = kThing) { return Instance_FindById(id); }
std::string TextOf(QBObjectBase* o, int32_t id) {
    RValue* v = vhl::Get(o, id);
    return v && RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : "";
}

void vhl_Object_ctl_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (g_step < g_script.size()) {
        const size_t at = g_step++;
        g_script[at](self);
        return;
    }
    Call(self, "game_end", {Num(0)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_ctl_Step_0)};
const VhlVariableLink kVariables[] = {{"g_coins", &v_coins}, {"hp", &v_hp}, {"label", &v_label}, {"list", &v_list}};

void Provide(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
    out->variables = kVariables;
    out->variableCount = int32_t(std::size(kVariables));
    out->globalCount = 1;
}

RoomLayerRecord InstanceLayer(std::vector<int32_t> ids) {
    RoomLayerRecord l;
    l.name = "Instances";
    l.id = 1;
    l.type = eRoomLayer_Instances;
    l.instances = std::move(ids);
    return l;
}

RoomInstanceRecord Placed(int32_t object, int32_t id, int32_t x, int32_t y) {
    RoomInstanceRecord r;
    r.objectIndex = object, r.id = id, r.x = x, r.y = y;
    return r;
}

// Room A holds the persistent controller and two things, on an instance layer above a background
// layer, with view 0 on; room B is persistent with a thing of its own; room C is empty.
fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    GeneralRecord header;
    header.projectName = "game_state_test";
    header.windowWidth = 320;
    header.windowHeight = 240;
    header.fps = 60;
    header.lastInstanceId = 100010;
    header.roomOrder = {kRoomA, kRoomB, kRoomC, kRoomPhysics};
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), OptionsRecord{});
    ObjectRecord ctl;
    ctl.name = "ctl";
    ctl.persistent = true;
    ctl.events = {{3, 0, 0}};
    ObjectRecord thing;
    thing.name = "thing";
    GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), {ctl, thing}, header.version);

    RoomRecord a;
    a.name = "rmA";
    a.speed = 60;
    a.flags = 1;  // views enabled
    RoomViewRecord view;
    view.visible = 1, view.viewWidth = 320, view.viewHeight = 240, view.portWidth = 320, view.portHeight = 240;
    a.views = {view};
    a.instances = {Placed(0, kCtl, 0, 0), Placed(1, kThing, 10, 20), Placed(1, kOther, 50, 60)};
    RoomLayerRecord back;
    back.name = "Back";
    back.id = 2;
    back.type = eRoomLayer_Background;
    back.depth = 100;
    RoomRecord b;
    b.name = "rmB";
    b.speed = 60;
    b.persistent = true;
    b.instances = {Placed(1, kThingB, 70, 80)};
    RoomRecord c;
    c.name = "rmC";
    c.speed = 60;
    RoomRecord physics = c;
    physics.name = "rmPhysics";
    physics.physicsWorld = true;
    physics.pixelsToMetres = 0.1f;
    GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), {a, b, c, physics}, header.version,
                        {{InstanceLayer({kCtl, kThing, kOther}), back},
                         {InstanceLayer({kThingB})},
                         {InstanceLayer({})},
                         {InstanceLayer({})}});
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {}, header.version);
    w.WriteFile(path);
    return path;
}

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A global object another test left would keep start-up from naming the game's globals.
        GC_ReleaseGlobals();
        g_script.clear();
        g_step = 0;
        Debug_FreeEventMessages();
    }
    void TearDown() override {
        CompiledCode_SetProvider(nullptr);
        vhtest::ForgetInProcessRun();
        Debug_FreeEventMessages();
    }
    // Plays the game until the script has run out; every entry must have run.
    void Play(std::vector<Step> script) {
        g_script = std::move(script);
        const fs::path game = WriteGame(vhtest::ScratchDir("game_state") / "game.win");
        CompiledCode_SetProvider(Provide);
        Runner_InstallLoop();
        RunnerEntryOptions options;
        options.installCrashHandler = false;
        EXPECT_EQ(Runner_Main({"kavrasto", "-game", game.string()}, options), 0);
        EXPECT_EQ(g_step, g_script.size()) << "the game ended before its script did";
    }
    static fs::path SavePath(const char* name) { return LoadSave_SavePathQuiet(name); }
    // The debugger's event list: saves, loads and room switches.
    static std::vector<std::string> GameMessages() {
        std::vector<std::string> texts;
        for (const vhtest::EventMessageRead& m : vhtest::DrainEventMessages())
            if (m.kind == kEventMessageGame) texts.push_back(m.text);
        return texts;
    }

    vhtest::ConsoleCapture capture;
};

TEST_F(GameStateTest, ALoadBringsBackEverySavedValueAtTheNextStepAndNotBefore) {
    // Saved values that a step's own passes move on (alarms count down, frames advance) are compared
    // with what the step after the save saw: the step after the load makes the same passes.
    double alarmBeforeLoad = 0, frameBeforeLoad = 0;
    Play({
        [](QBObjectBase* self) {
            CInstance* t = Thing();
            ASSERT_NE(t, nullptr);
            SetVar(t, "x", 15), SetVar(t, "y", 25), SetVar(t, "image_index", 2);
            t->SetAlarm(0, 30);
            vhl::SetReal(t, v_hp, 7);
            vhl::SetString(t, v_label, "crate");
            LocalValue list = Call(self, "array_create", {Num(3), Num(8)});
            vhl::Set(t, v_list, *list.get());
            vhl::SetReal(vhl::Global(), v_coins, 5);
            SetGameVar("score", 42), SetGameVar("lives", 3), SetGameVar("health", 57.5), SetGameVar("show_lives", 1);
            SetGameText("caption_score", "Points: ");
            Call(self, "game_save", {Text("s1.dat")});
            EXPECT_TRUE(fs::is_regular_file(SavePath("s1.dat")));
        },
        [&](QBObjectBase* self) {
            CInstance* t = Thing();
            alarmBeforeLoad = t->GetAlarm(0);
            frameBeforeLoad = t->imageIndex;
            SetVar(t, "x", 99), SetVar(t, "image_index", 0);
            t->SetAlarm(0, 3);
            vhl::SetReal(t, v_hp, 1);
            vhl::SetString(t, v_label, "gone");
            vhl::SetReal(t, v_list, 0);
            vhl::SetReal(vhl::Global(), v_coins, 0);
            SetGameVar("score", 1), SetGameVar("lives", 9), SetGameVar("health", 1), SetGameVar("show_lives", 0);
            SetGameText("caption_score", "");
            Call(self, "game_load", {Text("s1.dat")});
            // Queued: nothing of the save is back inside this step.
            EXPECT_EQ(GetBuiltin(self, "score"), 1);
            EXPECT_EQ(Thing()->x, 99);
        },
        [&](QBObjectBase* self) {
            CInstance* t = Thing();
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->x, 15);
            EXPECT_EQ(t->y, 25);
            EXPECT_EQ(t->imageIndex, frameBeforeLoad);
            EXPECT_EQ(t->GetAlarm(0), alarmBeforeLoad);
            EXPECT_EQ(RValue_ToReal(vhl::Get(t, v_hp)), 7);
            EXPECT_EQ(TextOf(t, v_label), "crate");
            RValue* list = vhl::Get(t, v_list);
            ASSERT_EQ(RValue_Kind(list), KIND_ARRAY);
            ASSERT_NE(Array_GetElementIfInRange(list, 2), nullptr);
            EXPECT_EQ(RValue_ToReal(Array_GetElementIfInRange(list, 2)), 8);
            EXPECT_EQ(Array_GetElementIfInRange(list, 3), nullptr);
            EXPECT_EQ(RValue_ToReal(vhl::Get(vhl::Global(), v_coins)), 5) << capture.Text();
            EXPECT_EQ(GetBuiltin(self, "score"), 42);
            EXPECT_EQ(GetBuiltin(self, "lives"), 3);
            EXPECT_EQ(GetBuiltin(self, "health"), 57.5);
            EXPECT_EQ(GetBuiltin(self, "show_lives"), 1);
            LocalValue caption;
            BuiltinVar_Get(self, Code_Variable_Find("caption_score"), 0, caption.get());
            EXPECT_STREQ(RValueString_Text(caption.get()->str), "Points: ");
            EXPECT_EQ(Room_CurrentIndex(), kRoomA);
            EXPECT_EQ(CallReal(self, "instance_number", {Num(1)}), 2);
        },
    });
    EXPECT_EQ(GameMessages(), (std::vector<std::string>{"Save game", "Load game"}));
}

TEST_F(GameStateTest, APersistentRoomComesBackAsItWasAtTheSave) {
    Play({
        [](QBObjectBase* self) { Call(self, "room_goto", {Num(kRoomB)}); },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomB);
            vhl::SetReal(Thing(kThingB), v_hp, 11);
            Call(self, "room_goto", {Num(kRoomA)});
        },
        [](QBObjectBase* self) {
            Call(self, "game_save", {Text("s2.dat")});
            Call(self, "room_goto", {Num(kRoomB)});
        },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomB);
            vhl::SetReal(Thing(kThingB), v_hp, 22);
            SetVar(Thing(kThingB), "x", 300);
            Call(self, "instance_create_depth", {Num(5), Num(5), Num(0), Num(1)});
            Call(self, "game_load", {Text("s2.dat")});
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(Room_CurrentIndex(), kRoomA);
            EXPECT_EQ(Thing(kThingB), nullptr);  // B's instances sleep with their room
            Call(self, "room_goto", {Num(kRoomB)});
        },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomB);
            ASSERT_NE(Thing(kThingB), nullptr);
            EXPECT_EQ(RValue_ToReal(vhl::Get(Thing(kThingB), v_hp)), 11);
            EXPECT_EQ(Thing(kThingB)->x, 70);
            EXPECT_EQ(CallReal(self, "instance_number", {Num(1)}), 1);
        },
    });
}

TEST_F(GameStateTest, DeactivationLayersAndViewsComeBack) {
    Play({
        [](QBObjectBase* self) {
            Call(self, "instance_deactivate_object", {Num(kOther)});
            Call(self, "layer_depth", {Text("Back"), Num(150)});
            Call(self, "layer_set_visible", {Text("Back"), Num(0)});
            LocalValue back = Call(self, "layer_background_get_id", {Text("Back")});
            Call(self, "layer_background_blend", {back, Num(0x0000FF)});
            EXPECT_EQ(CallReal(self, "layer_background_get_blend", {back}), 0x0000FF);
            Call(self, "view_set_xport", {Num(0), Num(33)});
            Call(self, "camera_set_view_pos", {Call(self, "view_get_camera", {Num(0)}), Num(40), Num(50)});
            Call(self, "game_save", {Text("s3.dat")});
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(CallReal(self, "instance_exists", {Num(kOther)}), 0);
            Call(self, "instance_activate_object", {Num(kOther)});
            Call(self, "layer_depth", {Text("Back"), Num(100)});
            Call(self, "layer_set_visible", {Text("Back"), Num(1)});
            LocalValue back = Call(self, "layer_background_get_id", {Text("Back")});
            Call(self, "layer_background_blend", {back, Num(0xFFFFFF)});
            Call(self, "view_set_xport", {Num(0), Num(0)});
            Call(self, "camera_set_view_pos", {Call(self, "view_get_camera", {Num(0)}), Num(0), Num(0)});
            Call(self, "game_load", {Text("s3.dat")});
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(CallReal(self, "instance_exists", {Num(kOther)}), 0);
            EXPECT_EQ(CallReal(self, "layer_get_depth", {Text("Back")}), 150);
            EXPECT_EQ(CallReal(self, "layer_get_visible", {Text("Back")}), 0);
            LocalValue back = Call(self, "layer_background_get_id", {Text("Back")});
            EXPECT_EQ(CallReal(self, "layer_background_get_blend", {back}), 0x0000FF);
            EXPECT_EQ(CallReal(self, "view_get_xport", {Num(0)}), 33);
            EXPECT_EQ(CallReal(self, "camera_get_view_x", {Call(self, "view_get_camera", {Num(0)})}), 40);
            Call(self, "instance_activate_object", {Num(kOther)});
        },
        [](QBObjectBase* self) { EXPECT_EQ(CallReal(self, "instance_exists", {Num(kOther)}), 1); },
    });
}
}  // namespace

namespace {

TEST_F(GameStateTest, ARoomChangePendingAtTheSaveFollowsTheLoadInTheSameTick) {
    Play({
        [](QBObjectBase* self) {
            SetGameVar("score", 5);
            Call(self, "room_goto", {Num(kRoomC)});
            Call(self, "game_save", {Text("s4.dat")});
        },
        [](QBObjectBase* self) {
            ASSERT_EQ(Room_CurrentIndex(), kRoomC);
            SetGameVar("score", 6);
            Call(self, "game_load", {Text("s4.dat")});
        },
        // The load's tick ran no Step: it went from room A, as loaded, to the saved room C.
        [](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 5);
            EXPECT_EQ(Room_CurrentIndex(), kRoomC);
            EXPECT_EQ(Room_PendingChange(), -1);
        },
    });
    EXPECT_EQ(GameMessages(), (std::vector<std::string>{"Save game", "Room switch from rmA to rmC", "Load game",
                                                        "Room switch from rmA to rmC"}));
}

TEST_F(GameStateTest, OneLoadPerStepAndMissingSourcesOnlyWarn) {
    Play({
        [this](QBObjectBase* self) {
            SetGameVar("score", 5);
            Call(self, "game_save", {Text("s5.dat")});
            SetGameVar("score", 6);
            const int buffer = Buffer_Create(64, eBuffer_Grow, 1);
            Call(self, "game_load", {Text("s5.dat")});
            capture.Clear();
            EXPECT_FALSE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get()));
            Call(self, "buffer_delete", {Num(buffer)});
            EXPECT_EQ(capture.Text(), "WARNING: Load game being ignored due to load game already queued\n");
        },
        [this](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 5);  // the file, queued first, was loaded
            SetGameVar("score", 7);
            capture.Clear();
            EXPECT_FALSE(RValue_ToBool(Call(self, "game_load_buffer", {Num(99)}).get()));
            Call(self, "game_load", {Text("missing.dat")});
            EXPECT_EQ(capture.Text(), "WARNING: No buffer available for 99\nWARNING: Game load failed, " +
                                          SavePath("missing.dat").string() + " not found\n");
        },
        [](QBObjectBase* self) { EXPECT_EQ(GetBuiltin(self, "score"), 7); },
    });
}

TEST_F(GameStateTest, ABufferRoundTripKeepsTheBufferAndBringsBackVirtualKeys) {
    // The runner has no buffer_create yet: the test makes the buffer game code would.
    static int buffer = -1;
    static double key = -1;
    Play({
        [](QBObjectBase* self) {
            buffer = Buffer_Create(16, eBuffer_Grow, 1);
            key = CallReal(self, "virtual_key_add", {Num(0), Num(0), Num(10), Num(10), Num('A')});
            SetGameVar("score", 42);
            EXPECT_TRUE(RValue_ToBool(Call(self, "game_save_buffer", {Num(buffer)}).get()));
            EXPECT_GT(Buffer_Lookup(buffer)->m_Position, 16);
            Call(self, "virtual_key_delete", {Num(key)});
            SetGameVar("score", 1);
            EXPECT_TRUE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get()));
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 42);
            EXPECT_NE(Buffer_Lookup(buffer), nullptr);
            ASSERT_NE(IO_VirtualKeys(), nullptr);
            EXPECT_TRUE(IO_VirtualKeys()[int(key) - 1].flags & kVirtualKeyInUse);
            SetGameVar("score", 2);
            EXPECT_TRUE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get()));  // still there
        },
        [](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 42);
            Call(self, "buffer_delete", {Num(buffer)});
        },
    });
}

// A file that is not a save changes nothing; one cut short in its rooms block keeps the sections
// before it (the run state) and leaves the rooms as they were; the game plays on.
TEST_F(GameStateTest, DamagedSavesStopAtTheFirstBadSection) {
    Play({
        [](QBObjectBase* self) {
            SetGameVar("score", 5);
            Call(self, "game_save", {Text("whole.dat")});  // makes the save folder the files below go to
            std::ofstream(SavePath("bad.dat"), std::ios::binary) << std::string("\x53\x03\0\0", 4) << std::string(64, '\0');
            // The virtual-key block (marker, count, 128 keys) ends the file: cut into the rooms before it.
            const std::string bytes = [] {
                std::ifstream in(SavePath("whole.dat"), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }();
            const size_t keys = 8 + 128 * 44;
            ASSERT_GT(bytes.size(), keys + 20);
            std::ofstream(SavePath("cut.dat"), std::ios::binary) << bytes.substr(0, bytes.size() - keys - 20);
            // The run-state block ends inside its first caption: none of it is applied.
            std::ofstream(SavePath("short.dat"), std::ios::binary) << bytes.substr(0, 34);
            SetGameVar("score", 6);
            Call(self, "game_load", {Text("bad.dat")});
        },
        [this](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 6);
            EXPECT_TRUE(capture.Contains("WARNING: Game load failed, the data is not a saved game\n"));
            capture.Clear();
            Call(self, "game_load", {Text("short.dat")});
        },
        [this](QBObjectBase* self) {
            EXPECT_EQ(GetBuiltin(self, "score"), 6);
            EXPECT_TRUE(capture.Contains("WARNING: Game load failed, the data is not a saved game\n"));
            SetGameVar("score", 9);
            SetVar(Thing(), "x", 77);
            Call(self, "instance_destroy", {Num(kOther)});
            Call(self, "game_load", {Text("cut.dat")});
        },
        [this](QBObjectBase* self) {
            EXPECT_TRUE(capture.Contains("the rooms of this save could not be read"));
            EXPECT_EQ(GetBuiltin(self, "score"), 5);
            EXPECT_EQ(Room_CurrentIndex(), kRoomA);
            ASSERT_NE(Thing(), nullptr);
            EXPECT_EQ(Thing()->x, 77);
            EXPECT_EQ(Thing(kOther), nullptr);
        },
        [](QBObjectBase*) {},
    });
}

// A save cut short loads no further than its last whole section: the game keeps its room and its
// instances, and every step after such a load runs. The cuts step back from the virtual-key block
// (marker, count, 128 keys) through the rooms block into the cameras.
TEST_F(GameStateTest, ASaveCutShortLeavesARunningRoom) {
    static std::string whole;
    static size_t cuts = 0;
    static int buffer = -1;
    const auto queueNextCut = [](QBObjectBase* self) {
        if (buffer >= 0) Call(self, "buffer_delete", {Num(buffer)});
        const size_t size = whole.size() - (8 + 128 * 44) - 37 * ++cuts;
        void* bytes = VH_ALLOC(size);
        std::memcpy(bytes, whole.data(), size);
        buffer = Buffer_CreateFromData(bytes, int(size), true, eBuffer_Grow, 1);
        EXPECT_TRUE(RValue_ToBool(Call(self, "game_load_buffer", {Num(buffer)}).get())) << size;
    };
    std::vector<Step> script = {[&](QBObjectBase* self) {
        whole.clear(), cuts = 0, buffer = -1;
        SetVar(Thing(), "x", 33);
        const int saved = Buffer_Create(1024, eBuffer_Grow, 1);
        Call(self, "game_save_buffer", {Num(saved)});
        const IBuffer* b = Buffer_Lookup(saved);
        whole.assign(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_Position));
        Call(self, "buffer_delete", {Num(saved)});
        queueNextCut(self);
    }};
    for (int n = 0; n < 40; ++n)
        script.push_back([&](QBObjectBase* self) {
            EXPECT_EQ(Room_CurrentIndex(), kRoomA) << cuts;
            ASSERT_NE(Thing(), nullptr) << cuts;
            EXPECT_EQ(Thing()->x, 33) << cuts;
            EXPECT_EQ(CallReal(self, "instance_number", {Num(1)}), 2) << cuts;
            queueNextCut(self);
        });
    Play(std::move(script));
    EXPECT_TRUE(capture.Contains("the rooms of this save could not be read"));
    EXPECT_TRUE(capture.Contains("Camera save: the section ends early"));
}

TEST_F(GameStateTest, ALoadQueuedAtTheGameEndIsNotTheNextGames) {
    Play({[](QBObjectBase* self) {
        SetVar(Thing(), "x", 55);
        Call(self, "game_save", {Text("s6.dat")});
        Call(self, "game_load", {Text("s6.dat")});
        Call(self, "game_end", {Num(0)});
    }});
    g_step = 0;
    capture.Clear();
    Play({[](QBObjectBase*) { EXPECT_EQ(Thing()->x, 10); }});
    EXPECT_FALSE(capture.Contains("Game load")) << capture.Text();
}

// The physics world cannot be saved: the save raises its error in the calling event (caught there,
// as game code's try does) and writes nothing.
TEST_F(GameStateTest, ASaveInARoomWithPhysicsRaisesTheError) {
    Play({
        [](QBObjectBase* self) { Call(self, "room_goto", {Num(kRoomPhysics)}); },
        [](QBObjectBase* self) {
            std::string raised;
            try {
                Call(self, "game_save", {Text("physics.dat")});
            } catch (const QBVHLException& e) {
                raised = Exception_UncaughtValueText(&e.Value());
            }
            EXPECT_NE(raised.find("ERROR: game_save unavailable for rooms using physics"), std::string::npos) << raised;
            EXPECT_FALSE(fs::exists(SavePath("physics.dat")));
        },
    });
}

}  // namespace
}  // namespace VH_UNITY_ID
