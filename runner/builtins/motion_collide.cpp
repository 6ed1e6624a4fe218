// move_and_collide: steps towards (dx, dy) in num_iterations parts, sliding past what blocks a step,
// and lists what it met. 32-bit float arithmetic throughout.
#include <cmath>
#include <cstdint>
#include <vector>

#include "runner/builtins/array_storage.h"
#include "runner/builtins/collision_place.h"
#include "runner/builtins/motion_internal.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"

namespace {

// An explicit undefined counts as not given, so a script can skip one optional argument and still
// pass a later one.
bool Given(int argc, const RValue* args, int i) { return i < argc && RValue_Kind(&args[i]) != KIND_UNDEFINED; }

// Arrays and references answer false, which keeps them out of the special-number handling in
// F_MoveAndCollide.
bool IsNumber(const RValue* v) {
    const uint32_t k = RValue_Kind(v);
    return k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64;
}

// Limits around the start; a negative maximum move leaves the axis free.
struct Clamp {
    // With x0 = 100 and maxX = 8, X keeps values within 92 to 108. A maximum of 0 pins the axis to
    // its start.
    float x0, y0, maxX, maxY;
    float X(float x) const { return maxX >= 0 ? Limit(x, x0 - maxX, x0 + maxX) : x; }
    float Y(float y) const { return maxY >= 0 ? Limit(y, y0 - maxY, y0 + maxY) : y; }
    static float Limit(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
};

// The references met, each once, in the order first met.
class MetList {
public:
    explicit MetList(RValueArray* array) : m_array(array) {}
    void Add(int64_t ref) {
        for (int64_t r : m_refs)
            if (r == ref) return;
        m_refs.push_back(ref);
        RValue v{};
        v.i64 = ref;
        v.kind = KIND_REF;
        // The size after the push gives the slot, so the first reference lands in 0 and the array
        // has no gaps.
        Array_StoreCopy(m_array, &v, int32_t(m_refs.size()) - 1);
    }

private:
    RValueArray* m_array;
    std::vector<int64_t> m_refs;
};

class Mover {
public:
    // The targets and the met list are held by reference and must outlive the mover.
    Mover(CInstance* i, QBObjectBase* self, const std::vector<CollisionTarget>& targets, Clamp clamp, MetList& met)
        : m_i(i), m_self(self), m_targets(targets), m_clamp(clamp), m_met(met) {}

    // Moves to (x, y) clamped when nothing is met there; otherwise lists what was met.
    bool TryMove(float x, float y) {
        // Clamping comes before the test, so the position tested is exactly the one taken.
        x = m_clamp.X(x);
        y = m_clamp.Y(y);
        const int64_t hit = Instance_PlaceTarget(m_self, x, y, m_targets);
        if (hit == -1) {
            m_i->SetPosition(x, y);
            return true;
        }
        m_met.Add(hit);
        return false;
    }

private:
    CInstance* m_i;
    QBObjectBase* m_self;
    const std::vector<CollisionTarget>& m_targets;
    Clamp m_clamp;
    MetList& m_met;
};

}  // namespace

MOTION_HANDLER(F_MoveAndCollide) {
    CInstance* i = Instance_From(self);
    if (!i) {
        Error_RaiseText("Error:: move_and_collide::current self is not an instance");
        return;
    }
    // Made before the early returns below, so those leave an empty list as the result.
    MetList met(Array_NewResult(result));
    const float dx = Arg_GetFloat(args, argc, 0), dy = Arg_GetFloat(args, argc, 1);
    const int32_t iterations = argc >= 4 && Given(argc, args, 3) ? Arg_GetInt32(args, argc, 3) : 4;
    float xoff = 0, yoff = 0;
    if (argc >= 6) {
        if (Given(argc, args, 4)) xoff = Arg_GetFloat(args, argc, 4);
        if (Given(argc, args, 5)) yoff = Arg_GetFloat(args, argc, 5);
    }
    float maxX = -1, maxY = -1;
    if (argc >= 8) {
        if (Given(argc, args, 6)) maxX = Arg_GetFloat(args, argc, 6);
        if (Given(argc, args, 7)) maxY = Arg_GetFloat(args, argc, 7);
    }
    // Captured before any movement, so the limits apply to the whole call and not to each step.
    const Clamp clamp{i->x, i->y, maxX, maxY};

    // The target is args[2], so this must come before it is read.
    if (argc < 3) return;
    RValue* target = &args[2];
    if (IsNumber(target)) {
        const int32_t t = Arg_GetInt32(args, argc, 2);
        // -4 meets nothing and also moves nothing. -1 and -2 are replaced in the argument itself
        // by the id of self or other.
        if (t == -4) return;
        if (t == -1) RValue_AssignReal(target, i->id);
        CInstance* o = Instance_From(other);
        if (t == -2 && o) RValue_AssignReal(target, o->id);
    }
    const std::vector<CollisionTarget> targets = CollisionTarget_Resolve(target, kCollisionTestHandleError);
    // An instance that already overlaps a target stays put, and that overlap is not listed.
    if (Instance_PlaceTarget(self, i->x, i->y, targets) != -1) return;
    // Keeps the division by the distance below from running on a zero move.
    if (std::fabs(double(dx)) < 0.00001 && std::fabs(double(dy)) < 0.00001) return;

    const bool perpendicular = xoff == 0 && yoff == 0;
    float sx = 0, sy = 0;
    if (!perpendicular) {
        const float length = std::sqrt(xoff * xoff + yoff * yoff);
        sx = xoff / length;
        sy = yoff / length;
    }
    float remaining = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / remaining, uy = dy / remaining;
    if (iterations < 1) return;
    // For dx = 30 and dy = 40 the distance is 50, so 4 iterations give steps of 12.5.
    const float step = remaining / float(iterations);

    Mover mover(i, self, targets, clamp, met);
    for (int32_t k = 0; k < iterations; ++k) {
        float s = step;
        // Slides can use up more than one step, so the last step is cut to what is left, or the
        // loop ends.
        if (s > remaining) {
            if (remaining <= 0) return;
            s = remaining;
        }
        if (mover.TryMove(i->x + s * ux, i->y + s * uy)) {
            remaining -= s;
            continue;
        }
        // The factor is 1/sqrt(2), which gives the first diagonal the length s. Heading right with
        // s = 10, j = 1 tries (7.07, -7.07) and then (7.07, 7.07); j = 2 goes 14.14 sideways.
        const float h = 0.70710677f * s;
        bool moved = false;
        // Later steps get fewer tries: of 4 iterations, the first may reach j = 4 and the last
        // only j = 1.
        for (int32_t j = 1; j <= iterations - k && !moved; ++j) {
            const float fj = float(j);
            if (perpendicular)
                moved = mover.TryMove(i->x + h * (ux + fj * uy), i->y + h * (uy - fj * ux)) ||
                        mover.TryMove(i->x + h * (ux - fj * uy), i->y + h * (uy + fj * ux));
            else
                moved = mover.TryMove(i->x + h * (ux + fj * sx), i->y + h * (uy + fj * sy));
            // A wider slide costs more: j = 2 with s = 10 takes 20 off the remaining distance.
            if (moved) remaining -= fj * s;
        }
        if (!moved) return;
    }
}
