// The whole runner's built-in table as the composition registers it: rows another area fills are
// there with their handlers, and the rows of subsystems still to come are registered at their
// places as not available rather than missing.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/builtin_categories.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

class WholeTable : public ::testing::Test {
protected:
    void SetUp() override {
        GC_InitGlobals();
        Error_SetVariableTablesExist(false);
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        InitVHLFunctions();
    }
    void TearDown() override {
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
    }
    static const BuiltinFunctionEntry* Row(const char* name) {
        int id = -1;
        return Function_ResolveName(name, &id) ? Builtin_EntryAt(id) : nullptr;
    }
    // The error a call with no arguments raised through the call gate, "" for none.
    static std::string Raised(const char* name) {
        int id = -1;
        if (!Function_ResolveName(name, &id)) return "unknown";
        RValue out{};
        out.kind = KIND_UNDEFINED;
        Core_State().errors.occurred = false;
        Builtin_CallByIndex(nullptr, nullptr, &out, 0, id, nullptr);
        RValue_Destroy(&out);
        return Core_State().errors.occurred ? Error_LastText() : "";
    }
};

TEST_F(WholeTable, GraphicsRowsOtherAreasFillHaveTheirHandlers) {
    for (const char* name : {"draw_sprite", "draw_sprite_ext", "draw_surface", "draw_self", "draw_text", "font_add",
                             "skeleton_animation_get", "draw_skeleton"}) {
        const BuiltinFunctionEntry* row = Row(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_NE(row->handler, &Builtin_Unavailable) << name;
    }
}

TEST_F(WholeTable, SequenceRowsTheSequenceAreaFillsHaveTheirHandlers) {
    for (const char* name : {"sequence_create", "sequence_destroy", "sequence_exists", "sequence_get",
                             "sequence_get_objects", "sequence_instance_override_object", "sequence_track_new",
                             "sequence_keyframe_new", "sequence_keyframedata_new"}) {
        ASSERT_NE(Row(name), nullptr) << name;
        EXPECT_NE(Row(name)->handler, &Builtin_Unavailable) << name;
    }
}

TEST_F(WholeTable, GestureAndGamepadRowsHaveHandlers) {
    for (const char* name : {"gesture_drag_time", "gesture_get_tap_count", "gamepad_is_supported",
                             "gamepad_button_check", "gamepad_get_option", "gamepad_test_mapping",
                             "gamepad_get_hardware_mappings"}) {
        ASSERT_NE(Row(name), nullptr) << name;
        EXPECT_NE(Row(name)->handler, &Builtin_Unavailable) << name;
    }
    // The 22 gesture rows follow the interaction rows.
    int last = -1, first = -1, end = -1;
    Function_ResolveName("browser_input_capture", &last);
    Function_ResolveName("gesture_drag_time", &first);
    Function_ResolveName("gesture_get_tap_count", &end);
    EXPECT_EQ(first, last + 1);
    EXPECT_EQ(end, first + 21);
}

}  // namespace
}  // namespace VH_UNITY_ID
