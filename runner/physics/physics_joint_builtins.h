#pragma once
// The joint and ray-cast built-ins, registered with the other "Physics.." rows.
#include "runner/core/builtin_table.h"

namespace physics_joints {
BUILTIN_HANDLER(DistanceCreate);
BUILTIN_HANDLER(RopeCreate);
BUILTIN_HANDLER(RevoluteCreate);
BUILTIN_HANDLER(PrismaticCreate);
BUILTIN_HANDLER(PulleyCreate);
BUILTIN_HANDLER(WheelCreate);
BUILTIN_HANDLER(GearCreate);
BUILTIN_HANDLER(WeldCreate);
BUILTIN_HANDLER(FrictionCreate);
BUILTIN_HANDLER(EnableMotor);
BUILTIN_HANDLER(GetValue);
BUILTIN_HANDLER(SetValue);
BUILTIN_HANDLER(Delete);
BUILTIN_HANDLER(Raycast);
}  // namespace physics_joints
