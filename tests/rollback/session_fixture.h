#pragma once
// Rollback play driven as a game drives it: a tool-written game whose events are compiled test
// functions calling the built-ins through the call gate, stepped by the runner's frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runner/builtins/game_builtins.h"
#include "runner/builtins/math_random.h"
#include "runner/builtins/math_registration.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/object_pool.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/rollback/input_state.h"
#include "runner/rollback/rollback_builtins.h"
#include "runner/rollback/rollback_records.h"
#include "runner/rollback/rollback_session.h"
#include "runner/rollback/rollback_step.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/main_loop.h"
#include "tests/layers/layer_builtins_fixture.h"
#include "tests/support/console_capture.h"
#include "runner/core/core_state.h"

namespace sessiontest {

using layertest::N;
using layertest::Undefined;

// obj_ctrl (0, unmanaged, placed in every room) drives the game; obj_player (1) and obj_ball (2)
// are managed. rm_game and rm_next have an "Instances" layer, rm_bare has none.
inline const char* kManifest = R"({"version": 17, "general": {"name": "rollback"},
  "objects": [{"name": "obj_ctrl"}, {"name": "obj_player", "managed": true}, {"name": "obj_ball", "managed": true}],
  "rooms": [
   {"name": "rm_game", "record_version": 2, "instances": [{"object": "obj_ctrl", "id": 100001}],
    "layers": [{"name": "Instances", "id": 3, "type": "instances", "depth": 100, "instances": [100001]}]},
   {"name": "rm_next", "record_version": 2, "instances": [{"object": "obj_ctrl", "id": 100002}],
    "layers": [{"name": "Instances", "id": 4, "type": "instances", "depth": 100, "instances": [100002]}]},
   {"name": "rm_bare", "record_version": 2, "instances": [{"object": "obj_ctrl", "id": 100003}],
    "layers": [{"name": "Stage", "id": 5, "type": "instances", "depth": 100, "instances": [100003]}]}]})";

constexpr int32_t kCtrl = 0, kPlayer = 1, kBall = 2;
// Create, Destroy, Step, Draw, Other 77 (start), Other 78 (rollback event).
const std::vector<std::pair<int, int>> kEvents = {{0, 0}, {1, 0}, {3, 0}, {8, 0}, {7, 77}, {7, 78}};

inline std::string Unit(const char* object, const char* event) { return std::string(object) + ":" + event; }
constexpr const char *kCreate = "0,0", *kDestroy = "1,0", *kStep = "3,0", *kDraw = "8,0", *kStart = "7,77",
                      *kEvent = "7,78";

struct Session : layertest::LayerBuiltins {
    void SetUp() override { StartIn(0); }
    void StartIn(int32_t room) {
        w.Load(kManifest);
        const char* names[] = {"obj_ctrl", "obj_player", "obj_ball"};
        for (int32_t k = 0; k < 3; ++k) {
            const CObject* o = Object_FindByIndex(k);
            w.AddObject(names[k], -1, kEvents);
            w.objects.back()->managed = o->flags & COBJECT_MANAGED;
        }
        w.LoadObjects();
        // As the runner's start does from the header: new ids come after the placed ones.
        Room_SetLastInstanceId(100100);
        w.Start(room);
        Error_SetVariableTablesExist(false);
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        GameFunctions_Init();
        MathFunctions_Init();
        Rollback_RegisterFunctions();
        if (BuiltinVar_FindByName("rollback_current_frame") < 0) Rollback_RegisterVariables();
        Rollback_Config() = RollbackConfig{};
        Rollback_StepState() = RollbackStepState{};
        Rollback_Input() = RollbackInputState{};
        MainLoopHooks& hooks = Run_Hooks();
        hooks.update = Run_Update;
        hooks.changeRoom = Run_ChangeRoom;
        hooks.processPendingInstances = Run_ProcessPendingInstances;
        hooks.removeDeadInstances = [] {
            if (CRoom* room = Room_Current()) room->RemoveDeadInstances();
        };
        // Drawing is the Draw events here: no pixels are checked.
        hooks.drawFrame = [] { PerformEventAll(8, 0); };
        Run_SetFrameLimiting(false);
    }
    void TearDown() override {
        ForgetGame();
        Run_ResetHooks();
        Run_SetFrameLimiting(true);
        layertest::LayerBuiltins::TearDown();
    }
    // Rollback state back to a fresh process's.
    static void ForgetGame() {
        Run_SetStepOverride(nullptr);
        Run_SetDeferManagedDestroy(false);
        Rollback_SetActive(false);
        g_RandomSeedReadOnly = false;
        Core_State().variables.managedLock = {};
        Rollback_SetEvent(0, nullptr);
        delete Rollback_Config().session;
        Rollback_Config() = RollbackConfig{};
        Rollback_StepState() = RollbackStepState{};
        Rollback_Input() = RollbackInputState{};
    }

    // A built-in called from game code (self: the controller unless given): its error is kept and
    // the game goes on (a delivered error would end it); a room change the code asked for stays.
    layertest::Called Game(const char* name, std::vector<RValue> args = {}, QBObjectBase* self = nullptr) {
        if (!self) self = Ctrl();
        const int32_t pending = Room_PendingChange();
        layertest::Called out;
        int id = -1;
        EXPECT_TRUE(Function_ResolveName(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        ForgetLastError();
        RValue result{};
        result.kind = KIND_UNDEFINED;
        Builtin_CallByIndex(self, self, &result, int(args.size()), id, pointers.data());
        out.value = result;
        RValue_Destroy(&result);
        out.error = LastError();
        ForgetLastError();
        Core_State().errors.ending = false;
        if (!out.error.empty()) {
            errors.push_back(out.error);
            Room_SetPendingChange(pending);
        }
        for (RValue& a : args) RValue_Destroy(&a);
        return out;
    }
    // Registers what an event's code does.
    void On(const char* object, const char* event, std::function<void(CInstance*)> action) {
        roomgame::Actions()[Unit(object, event)] = std::move(action);
    }
    // One frame of the loop; the trace and the console keep what it did.
    void Step() {
        roomgame::Trace().clear();
        ForgetLastError();
        Run_Tick();
        if (std::string e = LastError(); !e.empty()) errors.push_back(e);
        Core_State().errors.ending = false;
    }
    // Code that runs after an error clears the error flag: the recorded text tells instead.
    static void ForgetLastError() {
        RValue empty{};
        RValue_InitString(&empty, "");
        Error_SetLastError(&empty);
        RValue_Release(&empty);
    }
    static std::string LastError() {
        const RValue* last = Error_LastErrorValue();
        const bool raised = RValue_Kind(last) == KIND_STRING && RValueString_Text(last->str)[0] != 0;
        return raised ? Error_LastText() : "";
    }
    int Count(const std::string& unit) const {
        int n = 0;
        for (const std::string& t : roomgame::Trace()) n += t == unit;
        return n;
    }
    static CInstance* Ctrl() {
        for (CInstance* i : Room_Current()->active)
            if (i->objectIndex == kCtrl) return i;
        return nullptr;
    }
    static std::vector<CInstance*> Live(int32_t object) {
        std::vector<CInstance*> out;
        for (CInstance* i : Room_Current()->active)
            if (i->objectIndex == object && !(i->instanceFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED)))
                out.push_back(i);
        return out;
    }
    // A built-in variable as game code reads it.
    static LocalValue Var(const char* name) {
        RValue v{};
        v.kind = KIND_UNDEFINED;
        EXPECT_TRUE(BuiltinVar_Get(nullptr, BuiltinVar_FindByName(name), 0, &v)) << name;
        LocalValue out(v);
        RValue_Destroy(&v);
        return out;
    }
    static int64_t Frame() { return Var("rollback_current_frame").get()->i64; }
    static RValue Text(const char* text) { return layertest::LayerBuiltins::S(text); }
    static RValue Bool(bool on) {
        RValue v{};
        v.real = on;
        v.kind = KIND_BOOL;
        return v;
    }
    static RValue Struct(std::vector<std::pair<const char*, RValue>> members) {
        QBObjectBase* o = ObjectPool_NewStruct();
        for (auto& [name, value] : members) {
            o->SetMemberValue(name, &value, 0);
            RValue_Destroy(&value);
        }
        RValue v{};
        RValue_InitObject(&v, o);
        return v;
    }
    // A member of an object as text, number or kind, for comparing.
    static std::string Str(QBObjectBase* o, const char* name) {
        RValue* v = o ? o->FindMember(name) : nullptr;
        return v && RValue_Kind(v) == KIND_STRING ? RValueString_Text(v->str) : "<none>";
    }
    static double Num(QBObjectBase* o, const char* name) {
        RValue* v = o ? o->FindMember(name) : nullptr;
        return v ? RValue_ToReal(v) : -99;
    }
    static uint32_t Kind(QBObjectBase* o, const char* name) {
        RValue* v = o ? o->FindMember(name) : nullptr;
        return v ? RValue_Kind(v) : KIND_UNSET;
    }

    vhtest::ConsoleCapture console;
    std::vector<std::string> errors;
};

}  // namespace sessiontest
