// instance_place, instance_place_list, place_meeting, place_free, place_empty and place_snapped.
#include <algorithm>
#include <cmath>

#include "runner/builtins/collision_builtins.h"
#include "runner/builtins/collision_builtins_shared.h"
#include "runner/builtins/collision_place.h"
#include "runner/core/instance.h"
#include "runner/shell/motion_commands.h"

namespace {
// Whether v lies within 0.001 of a multiple of snap (the nearest, ties to even); a snap of 0 or
// less is not tested.
bool Snapped(double v, double snap) {
    // Written as a negated comparison so that a NaN snap also counts as not tested.
    if (!(snap > 0)) return true;
    // The clamp keeps the quotient in int32 range before the cast. With v 47.9995 and snap 16 the
    // quotient rounds to 3 and the gap of 0.0005 passes; v 50 also rounds to 3, but its gap of 2
    // fails.
    const int32_t n = int32_t(std::clamp(std::nearbyint(v / snap), -2147483648.0, 2147483647.0));
    return std::fabs(v - double(n) * snap) < 0.001;
}
}  // namespace

COLLISION_HANDLER(F_InstancePlace) {
    // Stays as the result of a miss; Collision_SetRef replaces it when something is hit.
    RValue_AssignReal(result, -4);
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    const int64_t ref = Instance_PlaceTarget(self, x, y, Collision_Arg(args, argc, 2));
    if (ref != -1) Collision_SetRef(result, ref);
}

COLLISION_HANDLER(F_InstancePlaceList) {
    // The shape keeps the position as read, and the same x and y are handed on below as the point
    // for ordering.
    const PlaceShape s{self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1)};
    Collision_ReturnList(result, args, argc, 3, 4, Collision_Arg(args, argc, 2),
                         "instance_place_list being called with handle that isn't a tilemap, instance or object %d\n",
                         s.x, s.y, s);
}

COLLISION_HANDLER(F_PlaceMeeting) {
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    // -1 and -2 name the caller and other by id (written back into the argument).
    if (argc > 2 && RValue_Kind(&args[2]) == KIND_NUMBER && (args[2].real == -1 || args[2].real == -2)) {
        // Must run before Collision_Arg reads the argument, so that the target resolves to the
        // instance's id. When there is no such instance the argument keeps its -1 or -2.
        if (CInstance* who = Instance_From(args[2].real == -1 ? self : other)) args[2].real = who->id;
    }
    RValue_AssignReal(result, Instance_PlaceTarget(self, x, y, Collision_Arg(args, argc, 2)) != -1 ? 1 : 0);
}

COLLISION_HANDLER(F_PlaceFree) {
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    RValue_AssignReal(result, Command_PlaceFree(self, x, y) ? 1 : 0);
}

COLLISION_HANDLER(F_PlaceEmpty) {
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    // Only a call with exactly three arguments tests the given target; other counts go to the
    // runner's own command with -3.
    if (argc == 3) {
        RValue_AssignReal(result, Instance_PlaceTarget(self, x, y, &args[2]) == -1 ? 1 : 0);
        return;
    }
    RValue_AssignReal(result, Command_PlaceEmpty(self, x, y, -3) ? 1 : 0);
}

COLLISION_HANDLER(F_PlaceSnapped) {
    const double hsnap = Arg_GetReal(args, argc, 0), vsnap = Arg_GetReal(args, argc, 1);
    CInstance* i = Instance_From(self);
    // Both axes must pass, and a caller that is not an instance gives 0. With snaps of 0 and 16
    // only y is tested, since Snapped accepts a snap of 0.
    const bool snapped = i && Snapped(i->x, hsnap) && Snapped(i->y, vsnap);
    RValue_AssignReal(result, snapped ? 1 : 0);
}
