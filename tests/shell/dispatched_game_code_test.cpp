// Hand-written game code run the way the game runs it: placed instances, their events dispatched by
// the update, variables reached through the runtime's variable access.
#include <gtest/gtest.h>

#include "runner/core/gc_globals.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/script.h"
#include "runner/core/vhl.h"
#include "runner/shell/main_loop.h"
#include "tests/core/error_test_util.h"
#include "tests/shell/room_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
constexpr int32_t kHolderId = 100001;
constexpr int32_t kReaderId = 100002;

int32_t v_list = -1;
int32_t v_seen = -1;
int32_t v_hp = -1;
const VhlVariableLink kVariables[] = {{"list", &v_list}, {"seen", &v_seen}, {"hp", &v_hp}};

LocalValue Number(double d) {
    LocalValue v;
    RValue_AssignReal(v.get(), d);
    return v;
}

// obj_holder Create: list = [1, 2, 3];
void vhl_Object_obj_holder_Create_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    VHL_TRACE("vhl_Object_obj_holder_Create_0");
    LocalValue list;
    for (int i = 0; i < 3; ++i) vhl::SetIndex(list, i, *Number(i + 1));
    vhl::Set(self, v_list, *list);
}

// obj_reader Step: var local = obj_holder.list; local[0] = 9; seen = local[0];
void vhl_Object_obj_reader_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    VHL_TRACE("vhl_Object_obj_reader_Step_0");
    LocalValue local = vhl::Read(Instance_FindById(kHolderId), v_list);
    vhl::SetIndex(local, 0, *Number(9));
    vhl::Set(self, v_seen, *vhl::Index(local, 0));
}

// obj_holder Step: list[1] = 5; (its own array: written in place)
void vhl_Object_obj_holder_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    VHL_TRACE("vhl_Object_obj_holder_Step_0");
    vhl::SetIndex(self, v_list, 1, *Number(5));
}

// obj_enemy User Event 0: nothing (it only nests a dispatch inside the Step event).
void vhl_Object_obj_enemy_Other_10(QBObjectBase*, QBObjectBase*, CCode*, RValue*) {
    VHL_TRACE("vhl_Object_obj_enemy_Other_10");
}

// obj_enemy Step: event_user(0); hp = list[5];  (the list has three elements)
void vhl_Object_obj_enemy_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    VHL_TRACE("vhl_Object_obj_enemy_Step_0");
    VHL_LINE(3);
    PerformEvent(Instance_From(self), Instance_From(self), 7, 10);
    VHL_LINE(4);
    vhl::Set(self, v_hp, *vhl::ReadIndex(self, v_list, 5));
}

class DispatchedGameCode : public roomgame::RunningGame {
protected:
    // Appends a row to the compiled-function table, as start-up does; its index is the code index.
    static int32_t Fn(const VhlFunction& row) { return CompiledFunctions_Add(row.name, row.function); }
    // An object with events {type, number, compiled function index}.
    static ObjectRecord Obj(const char* name, std::vector<ObjectEventRecord> events) {
        ObjectRecord r;
        r.name = name;
        r.events = std::move(events);
        return r;
    }
};

TEST_F(DispatchedGameCode, AnotherInstancesArrayIsCopiedBeforeALocalCopyIsWritten) {
    roomgame::Game g;
    Vhl_RegisterVariables(kVariables);
    g.objects = {Obj("obj_holder", {{0, 0, Fn(VHL_FN(vhl_Object_obj_holder_Create_0))},
                                    {3, 0, Fn(VHL_FN(vhl_Object_obj_holder_Step_0))}}),
                 Obj("obj_reader", {{3, 0, Fn(VHL_FN(vhl_Object_obj_reader_Step_0))}})};
    g.LoadObjects();
    g.AddRoom("rm_kitchen", {g.Placed(0, kHolderId), g.Placed(1, kReaderId)});
    Run_StartGame();
    CInstance* holder = Instance_FindById(kHolderId);
    CInstance* reader = Instance_FindById(kReaderId);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(reader, nullptr);
    const RValueArray* before = vhl::Get(holder, v_list)->arr;

    Run_Update();
    EXPECT_EQ(vhl::Real(reader, v_seen), 9) << "the reader's copy took the write";
    EXPECT_EQ(vhl::ReadIndex(holder, v_list, 0)->real, 1) << "the holder's array is not the reader's to write";
    EXPECT_EQ(vhl::ReadIndex(holder, v_list, 1)->real, 5) << "the holder writes its own array";
    EXPECT_EQ(vhl::Get(holder, v_list)->arr, before) << "in place";
    EXPECT_EQ(Core_State().arrays.owner, 0u) << "the owner token is put back after every frame";
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    Run_EndGame();
}

TEST_F(DispatchedGameCode, AnErrorInADispatchedStepEventNamesTheEventObjectAndCode) {
    roomgame::Game g;
    Vhl_RegisterVariables(kVariables);
    g.objects = {Obj("obj_holder", {{0, 0, Fn(VHL_FN(vhl_Object_obj_holder_Create_0))}}),
                 Obj("obj_enemy", {{3, 0, Fn(VHL_FN(vhl_Object_obj_enemy_Step_0))},
                                   {7, 10, Fn(VHL_FN(vhl_Object_obj_enemy_Other_10))}})};
    g.objects[1]->parentIndex = 0;  // inherits the Create event that makes the list
    g.LoadObjects();
    g.AddRoom("rm_kitchen", {g.Placed(1, 100005)});
    Run_StartGame();
    ASSERT_FALSE(Core_State().errors.occurred) << Error_LastText();

    Run_Update();
    const std::string id = std::to_string(v_list);
    EXPECT_EQ(LastError(), "ERROR in action number 1\nof  Step Event0 for object obj_enemy:\n"
                           "Variable Index [5] out of range [3] - 1." + id + "(" + id + ",5)\n"
                           "at vhl_Object_obj_enemy_Step_0\n");
    EXPECT_EQ(errtest::g_dialogs.size(), 1u);

    // Outside the event the report names no event or code again.
    EXPECT_STREQ(ErrorContext_Event().eventName, "");
    EXPECT_STREQ(ErrorContext_Event().objectName, "");
    ErrorCodeUnit unit;
    EXPECT_FALSE(ErrorContext_CodeUnit(&unit));
    Run_EndGame();
}
}  // namespace
}  // namespace VH_UNITY_ID
