// physics_raycast: the bodies of the targets' instances along a segment, as an array of hit structs
// (the nearest only, or every hit in the order found).
#include <cfloat>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/struct_builder.h"
#include "runner/core/struct_members.h"
#include "runner/physics/physics_check.h"
#include "runner/physics/physics_joint_builtins.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"
#include "runner/shell/instance_iterator.h"

namespace {
// Casts a segment given in room units against the bodies of the target instances and collects the
// hits as structs in the result array. The built-in reads its arguments, scales the end points to
// metres and walks the targets in list order. The body cast reduces one body to its nearest
// fixture hit, so an instance yields at most one hit per visit. In all-hits mode a hit is appended
// as soon as it is found; otherwise the nearest is kept and appended after the loops. With no hit
// the result is left untouched.
struct Hit {
    double fraction;   // 0 at the ray's start .. 1 at its end
    b2Vec2 normal;     // the surface normal at the hit
    int32_t instance;  // the instance the fixture belongs to
};

void Append(RValue* result, const Hit& h, double x1, double y1, double x2, double y2) {
    LocalValue element;
    {
        StructBuilder m(Struct_NewInto(element.get()));
        m.Real("normalX", h.normal.x);
        m.Real("normalY", h.normal.y);
        // Worked out from the caller's room coordinates, so no scale has to be undone: x1 = 100,
        // x2 = 300 and fraction 0.25 give 150.
        m.Real("hitpointX", (x2 - x1) * h.fraction + x1);
        m.Real("hitpointY", (y2 - y1) * h.fraction + y1);
        m.Real("fraction", h.fraction);
        m.Int("instance", h.instance);
    }
    // A result that is not an array yet counts as empty, so the first hit goes to index 0 and
    // later ones to the end.
    const int32_t at = result->kind == KIND_ARRAY && result->arr ? result->arr->length : 0;
    RValue_SetArrayElement(result, element.get(), nullptr, at);
}
}  // namespace

// The body's nearest fixture hit along p1..p2 (metres) within maxFraction; false for none.
bool CPhysicsObject::RayCast(b2Vec2 p1, b2Vec2 p2, float maxFraction, float* fraction, b2Vec2* normal) const {
    b2RayCastInput in;
    in.p1 = p1;
    in.p2 = p2;
    in.maxFraction = maxFraction;
    bool hit = false;
    // A chain shape has one child per edge, so every child of every fixture is cast. The out
    // parameters are written only on a hit; callers must test the return value first.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2RayCastOutput out;
            // After a hit at 0.6, a child at 0.8 no longer counts, while one at 0.3 replaces it.
            if (!f->RayCast(&out, in, child)) continue;
            hit = true;
            // Later children only count when nearer: the ray is cut at this hit.
            in.maxFraction = out.fraction;
            *fraction = out.fraction;
            *normal = out.normal;
        }
    return hit;
}

namespace physics_joints {

BUILTIN_HANDLER(Raycast) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) return Error_RaiseText("physics_raycast() The current room does not have a physics world representation");
    if (argc < 5) return Error_RaiseText("physics_raycast() :: must have at least 5 parameters");
    const double x1 = Arg_GetReal(args, argc, 0), y1 = Arg_GetReal(args, argc, 1);
    const double x2 = Arg_GetReal(args, argc, 2), y2 = Arg_GetReal(args, argc, 3);
    const bool allHits = argc >= 6 && args[5].kind != KIND_UNDEFINED && Arg_GetBool(args, argc, 5);
    // Left out or undefined, the limit is 1, the whole segment.
    const float maxFraction = argc == 7 && args[6].kind != KIND_UNDEFINED ? Arg_GetFloat(args, argc, 6) : 1.0f;
    const float s = world->scale;
    const b2Vec2 p1(float(x1) * s, float(y1) * s), p2(float(x2) * s, float(y2) * s);
    // Tested after the conversion to float, where a large but finite double can become infinite.
    if (!Physics_Finite(p1) || !Physics_Finite(p2) || !Physics_Finite(maxFraction)) return;
    if (b2DistanceSquared(p1, p2) <= 0) return;  // the library asserts a segment of some length

    std::vector<int32_t> targets;
    if (args[4].kind == KIND_ARRAY && args[4].arr) {
        const RValueArray* list = args[4].arr;
        // Targets are not made unique: an instance reached through two entries is cast twice, and
        // listed twice in all-hits mode.
        for (int32_t i = 0; i < list->length; ++i) targets.push_back(Arg_GetInt32(list->elements, list->length, i));
    } else {
        targets.push_back(Arg_GetInt32(args, argc, 4));
    }
    double best = DBL_MAX;
    Hit nearest{};
    bool any = false;
    for (int32_t target : targets) {
        CInstanceIterator it;
        it.Init(target, self, other, false);
        for (QBObjectBase* o; (o = it.Get()); it.Next()) {
            if (o->kind != OBJECT_KIND_INSTANCE) break;
            CInstance* i = Instance_From(o);
            constexpr uint32_t kGone = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED;
            if ((i->instanceFlags & kGone) == kGone) break;
            if (!i->physicsObject) continue;
            float fraction = 0;
            b2Vec2 normal;
            // best stays at DBL_MAX in all-hits mode, so this comparison filters only the nearest
            // search. On equal fractions the instance found first stays.
            if (!i->physicsObject->RayCast(p1, p2, maxFraction, &fraction, &normal) || fraction >= best) continue;
            const Hit h{fraction, normal, i->id};
            if (allHits) {
                Append(result, h, x1, y1, x2, y2);
            } else {
                best = fraction;
                nearest = h;
                any = true;
            }
        }
    }
    if (any) Append(result, nearest, x1, y1, x2, y2);
}

}  // namespace physics_joints
