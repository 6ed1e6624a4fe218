// A small object and script written by hand the way the game's code is, linked by name and run
// through code units and script calls.
#include <gtest/gtest.h>

#include "runner/core/code.h"
#include "runner/core/gc_globals.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/script.h"
#include "runner/core/vhl.h"
#include "tests/core/error_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
// Runs one script and one Step event as plain native functions, the way the runtime would run a
// linked game. Registering the variables replaces the -1 in each slot with an id, so it has to
// come before any access through those slots. The functions are then found by name: the script
// goes into the script table and the event becomes a code unit. Executing the unit calls the
// script by name through that table, and the result lands in a global.
int32_t v_hp = -1;
int32_t v_healed = -1;
int32_t g_lineSeen = 0;

// function scr_heal(amount) { hp += amount; return hp; }
RValue* vhl_Script_scr_heal(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE("vhl_Script_scr_heal");
    VHL_LINE(2);
    // Copied out while the script is still running, because its trace entry is gone once it
    // returns.
    g_lineSeen = Core_State().exec.stackTrace->line;
    vhl::SetReal(self, v_hp, vhl::Real(self, v_hp) + vhl::ArgReal(argc, args, 0));
    RValue_Assign(result, vhl::Get(self, v_hp));
    return result;
}

// obj_patient Step: global.healed = scr_heal(5);
void vhl_Object_obj_patient_Step_0(QBObjectBase* self, QBObjectBase* other, CCode*, RValue*) {
    VHL_TRACE("vhl_Object_obj_patient_Step_0");
    LocalValue five;
    RValue_AssignReal(five.get(), 5);
    LocalValue healed;
    Script_CallById(Script_Find("scr_heal"), self, other, 1, healed.get(), five.get());
    vhl::Set(vhl::Global(), v_healed, *healed);
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_heal), VHL_FN(vhl_Object_obj_patient_Step_0)};
const VhlVariableLink kVariables[] = {{"hp", &v_hp}, {"healed", &v_healed}};

class HandWrittenGameCode : public errtest::ErrorState {
protected:
    void SetUp() override {
        ErrorState::SetUp();
        GC_InitGlobals();
        CompiledFunctions_Clear();
        Script_Init();
    }
    void TearDown() override {
        Code_FreeTable();
        Script_Free();
        CompiledFunctions_Clear();
        ErrorState::TearDown();
    }
};
}  // namespace

TEST_F(HandWrittenGameCode, StartUpLinksByNameAndTheEventCallsTheScript) {
    Vhl_RegisterFunctions(kFunctions);
    Vhl_RegisterVariables(kVariables);
    // A slot that was not linked would still hold -1 and fail here.
    ASSERT_GE(v_hp, 100000);
    ASSERT_GE(v_healed, 100000);
    EXPECT_NE(v_hp, v_healed);

    // What start-up does: scripts and events find their rows by name.
    Script_Add("vhl_Script_scr_heal", CompiledFunctions_Find("vhl_Script_scr_heal"));
    ASSERT_TRUE(Script_Prepare());
    CCode* step = Code_GetByIndex(Code_AddUnit(CompiledFunctions_Find("vhl_Object_obj_patient_Step_0"), 0));

    // With hp at 10, each Step adds 5: 15 after the first, 20 after the second, and the script's
    // return value carries the same 20 to the global.
    QBObjectBase* patient = ObjectPool_NewStruct();
    vhl::SetReal(patient, v_hp, 10);
    LocalValue result;
    Code_Execute(patient, patient, step, result.get());
    Code_Execute(patient, patient, step, result.get());
    EXPECT_EQ(vhl::Real(patient, v_hp), 20);
    EXPECT_EQ(vhl::Real(vhl::Global(), v_healed), 20);
    EXPECT_EQ(g_lineSeen, 2);
    EXPECT_EQ(Core_State().exec.stackTrace, nullptr);
}
}  // namespace VH_UNITY_ID
