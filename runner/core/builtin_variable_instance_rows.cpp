// The per-instance rows, in registration order (the order gives the ids). Rows whose state lives
// in the instance record come from instance_variable_rows; those of subsystems not built yet
// (physics, event data, sequences, frame timing) are registered pending.
#include <cstring>

#include "runner/core/async/async_load.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/instance_variable_rows.h"
#include "runner/core/ref_types.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/object.h"

namespace {
// self may be null or an object that is no instance, such as a struct; the getters below rely on
// this test before they ask InstanceWorld about it.
bool IsInstance(QBObjectBase* self) { return self && self->kind == OBJECT_KIND_INSTANCE; }

// Without an instance no flag is set, so the flag getters below need no test of their own.
uint32_t FlagsOf(QBObjectBase* self) { return IsInstance(self) ? InstanceWorld_Get().Flags(self) : 0; }

bool GetId(QBObjectBase* self, int32_t, RValue* out) {
    // Without an instance this is the plain number -1, whereas GetObjectIndex still answers with
    // an object reference, holding index -1.
    if (!IsInstance(self)) return BuiltinVar_OutNumber(out, -1);
    return BuiltinVar_OutRef(out, kRefTypeInstance, InstanceWorld_Get().Id(self));
}
bool GetObjectIndex(QBObjectBase* self, int32_t, RValue* out) {
    int32_t index = IsInstance(self) ? InstanceWorld_Get().ObjectIndex(self) : -1;
    return BuiltinVar_OutRef(out, kRefTypeObject, index);
}
bool GetInCollisionTree(QBObjectBase* self, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, FlagsOf(self) & INSTANCE_FLAG_IN_TREE); }
bool GetManaged(QBObjectBase* self, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, FlagsOf(self) & INSTANCE_FLAG_MANAGED); }
bool GetInSequence(QBObjectBase* self, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, FlagsOf(self) & INSTANCE_FLAG_IN_SEQUENCE); }
// Belongs to the loader and not to an instance, so self is ignored.
bool GetAsyncLoad(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, AsyncLoad_GetMapId()); }
bool GetWebGLEnabled(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, 1); }

// Each name gets its instance row when one exists, else a pending row.
void Rows(const char* const* names, int count, bool writable) {
    // The writable argument matters only for pending rows. A row that InstanceVariableRow_Find
    // knows brings its own getter and setter, so listing such a name under RowsRO does not make it
    // read-only; its setter decides. Pending or not, each name takes exactly one place in the
    // order.
    for (int i = 0; i < count; ++i) {
        if (const InstanceVariableRow* row = InstanceVariableRow_Find(names[i]))
            BuiltinVar_Register(names[i], row->getter, row->setter);
        else
            BuiltinVar_RegisterPending(names[i], writable);
    }
}
// N is deduced from the braced list, so the count always matches the names given.
template <int N>
void RowsRW(const char* const (&names)[N]) { Rows(names, N, true); }
template <int N>
void RowsRO(const char* const (&names)[N]) { Rows(names, N, false); }
}  // namespace

// The calls are split wherever the writability changes or a getter from this file comes in
// between. "managed", for example, has to stand between "visible" and "persistent". Merging the
// lists by kind, or adding a name in the middle, would shift the id of every row after that point.
void BuiltinVar_RegisterInstanceVars() {
    RowsRW({"x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
               "friction", "gravity", "gravity_direction"});
    // This row and the two after it have getters here and no setter.
    BuiltinVar_Register("in_collision_tree", GetInCollisionTree, nullptr);
    BuiltinVar_Register("object_index", GetObjectIndex, nullptr);
    BuiltinVar_Register("id", GetId, nullptr);
    RowsRW({"alarm", "solid", "visible"});
    BuiltinVar_Register("managed", GetManaged, nullptr);
    RowsRW({"persistent", "depth"});
    RowsRO({"bbox_left", "bbox_right", "bbox_top", "bbox_bottom"});
    RowsRW({"sprite_index", "image_index", "image_single"});
    RowsRO({"image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset"});
    RowsRW({"image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend", "image_speed", "mask_index"});
    RowsRO({"path_index"});
    RowsRW({"path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation", "path_endaction",
               "timeline_index", "timeline_position", "timeline_speed", "timeline_running", "timeline_loop"});
    // Registered directly, since its value comes from the asynchronous loader and would not be
    // looked up among the instance rows.
    BuiltinVar_Register("async_load", GetAsyncLoad, nullptr);
    RowsRO({"event_data"});
    RowsRW({"phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
               "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
               "phy_bullet", "phy_fixed_rotation", "phy_active"});
    RowsRO({"phy_mass", "phy_inertia", "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic", "phy_kinematic",
               "phy_sleeping", "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points",
               "phy_collision_x", "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y"});
    RowsRO({"display_aa", "delta_time"});
    // Has to stay between "delta_time" and "layer", although its getter is a constant 1 that needs
    // no instance.
    BuiltinVar_Register("webgl_enabled", GetWebGLEnabled, nullptr);
    RowsRW({"layer"});
    // Reads a flag of the instance record, unlike its neighbours, which go through the lookup in
    // Rows.
    BuiltinVar_Register("in_sequence", GetInSequence, nullptr);
    RowsRO({"sequence_instance"});
    RowsRW({"drawn_by_sequence"});
}
