// The per-instance rows, in registration order (the order gives the ids). Rows whose state lives
// in the instance record, sprites, paths, physics or layers are registered pending until that
// work lands; the rows here read what the instance world already answers.
#include <cstring>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/neighbours/instance_world.h"
#include "runner/core/object.h"

namespace {
bool IsInstance(QBObjectBase* self) { return self && self->kind == OBJECT_KIND_INSTANCE; }

uint32_t FlagsOf(QBObjectBase* self) { return IsInstance(self) ? InstanceWorld_Get().Flags(self) : 0; }

bool GetId(QBObjectBase* self, int32_t, RValue* out) {
    if (!IsInstance(self)) return BuiltinVar_OutNumber(out, -1);
    return BuiltinVar_OutRef(out, REF_TYPE_INSTANCE, InstanceWorld_Get().Id(self));
}
bool GetObjectIndex(QBObjectBase* self, int32_t, RValue* out) {
    int32_t index = IsInstance(self) ? InstanceWorld_Get().ObjectIndex(self) : -1;
    return BuiltinVar_OutRef(out, REF_TYPE_OBJECT, index);
}
bool GetInCollisionTree(QBObjectBase* self, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, FlagsOf(self) & INSTANCE_FLAG_IN_TREE); }
bool GetManaged(QBObjectBase* self, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, FlagsOf(self) & INSTANCE_FLAG_MANAGED); }
bool GetInSequence(QBObjectBase* self, int32_t, RValue* out) { return BuiltinVar_OutFlag(out, FlagsOf(self) & INSTANCE_FLAG_IN_SEQUENCE); }
bool GetWebGLEnabled(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, 1); }

void Pending(const char* const* names, int count, bool writable) {
    for (int i = 0; i < count; ++i) BuiltinVar_RegisterPending(names[i], writable);
}
template <int N>
void PendingRW(const char* const (&names)[N]) { Pending(names, N, true); }
template <int N>
void PendingRO(const char* const (&names)[N]) { Pending(names, N, false); }
}  // namespace

void BuiltinVar_RegisterInstanceVars() {
    PendingRW({"x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
               "friction", "gravity", "gravity_direction"});
    BuiltinVar_Register("in_collision_tree", GetInCollisionTree, nullptr);
    BuiltinVar_Register("object_index", GetObjectIndex, nullptr);
    BuiltinVar_Register("id", GetId, nullptr);
    PendingRW({"alarm", "solid", "visible"});
    BuiltinVar_Register("managed", GetManaged, nullptr);
    PendingRW({"persistent", "depth"});
    PendingRO({"bbox_left", "bbox_right", "bbox_top", "bbox_bottom"});
    PendingRW({"sprite_index", "image_index", "image_single"});
    PendingRO({"image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset"});
    PendingRW({"image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend", "image_speed", "mask_index"});
    PendingRO({"path_index"});
    PendingRW({"path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation", "path_endaction",
               "timeline_index", "timeline_position", "timeline_speed", "timeline_running", "timeline_loop"});
    PendingRO({"async_load", "event_data"});
    PendingRW({"phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
               "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
               "phy_bullet", "phy_fixed_rotation", "phy_active"});
    PendingRO({"phy_mass", "phy_inertia", "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic", "phy_kinematic",
               "phy_sleeping", "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points",
               "phy_collision_x", "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y"});
    PendingRO({"display_aa", "delta_time"});
    BuiltinVar_Register("webgl_enabled", GetWebGLEnabled, nullptr);
    PendingRW({"layer"});
    BuiltinVar_Register("in_sequence", GetInSequence, nullptr);
    PendingRO({"sequence_instance"});
    PendingRW({"drawn_by_sequence"});
}
