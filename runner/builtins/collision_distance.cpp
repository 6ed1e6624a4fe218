// distance_to_object and distance_to_point: gaps between bounding boxes.
#include <cmath>

#include "runner/builtins/collision_builtins.h"
#include "runner/builtins/collision_builtins_shared.h"
#include "runner/core/instance.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/instance_iterator.h"

namespace {
// Both the answer when nothing is found and an upper limit, since only smaller distances replace
// it.
constexpr float kFar = 1000000;

// The gap between two ranges (0 when they overlap or touch).
float Gap(float aMin, float aMax, float bMin, float bMax) {
    // Ranges 0 to 10 and 15 to 20 give 5, in either argument order.
    if (bMin > aMax) return bMin - aMax;
    if (aMin > bMax) return aMin - bMax;
    return 0;
}
// The result is negative below the range; the caller squares it, so the sign does not matter.
double GapTo(double v, double lo, double hi) { return v < lo ? v - lo : v > hi ? v - hi : 0; }
}  // namespace

COLLISION_HANDLER(F_DistanceToObject) {
    const int32_t target = Arg_GetInt32(args, argc, 0);
    float best = kFar;
    CInstance* me = Instance_From(self);
    if (me) {
        // Boxes are brought up to date before their edges are read, here and for each candidate
        // below.
        me->UpdateBoundingBox(true);
        CInstanceIterator it;
        it.Init(target, self, other, false);
        for (QBObjectBase* o = it.Get(); o; it.Next(), o = it.Get()) {
            CInstance* i = Instance_From(o);
            // Skipping self matters when the target also matches the caller: its own box would
            // give distance 0.
            if (!i || i == me || !Instance_IsLive(i)) continue;
            i->UpdateBoundingBox(true);
            const float dx = Gap(me->bbox.left, me->bbox.right, i->bbox.left, i->bbox.right);
            const float dy = Gap(me->bbox.top, me->bbox.bottom, i->bbox.top, i->bbox.bottom);
            // Gaps of 3 and 4 give 5. If the boxes overlap on one axis, the distance is simply the
            // other gap.
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < best) best = d;
        }
    }
    RValue_AssignReal(result, best);
}

COLLISION_HANDLER(F_DistanceToPoint) {
    const double x = Arg_GetReal(args, argc, 0), y = Arg_GetReal(args, argc, 1);
    CInstance* me = Instance_From(self);
    if (!me) return RValue_AssignReal(result, 0);
    me->UpdateBoundingBox(true);
    // A point inside the box or on its edge gives 0 on both axes.
    const double dx = GapTo(x, me->bbox.left, me->bbox.right), dy = GapTo(y, me->bbox.top, me->bbox.bottom);
    RValue_AssignReal(result, std::sqrt(dx * dx + dy * dy));
}
