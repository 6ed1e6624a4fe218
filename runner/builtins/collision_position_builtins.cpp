// instance_position, instance_position_list, position_meeting, position_empty, position_change and
// position_destroy.
#include "runner/builtins/collision_builtins.h"
#include "runner/builtins/collision_builtins_shared.h"
#include "runner/builtins/tilemap_collision.h"
#include "runner/core/instance.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/shape_queries.h"

namespace {
// An instance whose shape holds the point (precise), in the caller's collision space.
struct Position {
    QBObjectBase* self;
    float x, y;
    CInstance* Instances(int32_t target, std::vector<CInstance*>* list) const {
        // The collision space is looked up from the caller on each target; 0 is used when the
        // caller is not an instance.
        CInstance* caller = Collision_SelfInstance(self);
        ShapeQuery q;
        q.self = self;
        q.target = target;
        q.list = list;
        return Command_InstancePosition(q, x, y, caller ? Instance_GetCollisionSpace(caller) : 0);
    }
    // Takes only the point: the caller's collision space plays no part in the tilemap test.
    bool Tilemap(int32_t id) const { return Tilemap_PointPlace(id, x, y); }
};

// position_meeting's test: -1 and -2 are the caller's and other's ids, the point test is precise
// and includes the caller.
struct Meeting {
    QBObjectBase* self;
    // Kept only so that target -2 can be turned into an id.
    QBObjectBase* other;
    float x, y;
    CInstance* Instances(int32_t target, std::vector<CInstance*>* list) const {
        // Done per target, after resolution, so a -1 or -2 inside an array is replaced too,
        // whereas place_meeting rewrites only a plain number argument. If no instance is found the
        // number goes on unchanged.
        if (target == -1 || target == -2) {
            if (CInstance* who = Instance_From(target == -1 ? self : other)) target = who->id;
        }
        ShapeQuery q;
        q.self = self;
        q.target = target;
        // Set here for every call, because position_meeting has no precision argument.
        q.precise = true;
        q.list = list;
        return Command_CollisionPoint(q, x, y);
    }
    bool Tilemap(int32_t id) const { return Tilemap_PointPlace(id, x, y); }
};
}  // namespace

COLLISION_HANDLER(F_InstancePosition) {
    // Written before the query, as in F_InstancePlace, so the result already holds a value when
    // the test starts.
    RValue_AssignReal(result, -4);
    const Position s{self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1)};
    Collision_ReturnFirst(result, Collision_Arg(args, argc, 2),
                          "instance_position being called with handle that isn't a tilemap, instance or object %d\n", s);
}

COLLISION_HANDLER(F_InstancePositionList) {
    // The point serves twice: as the place the shape tests and, through s.x and s.y below, as the
    // point for ordering the hits.
    const Position s{self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1)};
    Collision_ReturnList(result, args, argc, 3, 4, Collision_Arg(args, argc, 2),
                         "instance_position_list being called with handle that isn't a tilemap, instance or object %d\n",
                         s.x, s.y, s);
}

COLLISION_HANDLER(F_PositionMeeting) {
    const Meeting s{self, other, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1)};
    // Collision_First needs somewhere to put the reference, but only its return value is used
    // here, so the starting value does not matter.
    int64_t ref = 0;
    const bool hit = Collision_First(
        CollisionTarget_Resolve(Collision_Arg(args, argc, 2),
                                "position_meeting being called with handle that isn't a tilemap, instance or object %d\n"),
        s, &ref);
    RValue_AssignReal(result, hit ? 1 : 0);
}

COLLISION_HANDLER(F_PositionEmpty) {
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    CInstance* caller = Collision_SelfInstance(self);
    // The command's answer is turned round: a meeting gives 0 and none gives 1. The test runs in
    // the caller's collision space, or in 0 for a caller that is not an instance.
    RValue_AssignReal(result, Command_PositionMeeting(x, y, caller ? Instance_GetCollisionSpace(caller) : 0, -3) ? 0 : 1);
}

COLLISION_HANDLER(F_PositionChange) {
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    // Arguments 2 and 3 are read as an int32 and a bool. The result is left as it came in, as it
    // is in F_PositionDestroy.
    Command_PositionChange(x, y, Arg_GetInt32(args, argc, 2), Arg_GetBool(args, argc, 3));
}

COLLISION_HANDLER(F_PositionDestroy) {
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    // Only the point is passed on, so neither the caller nor its collision space has a say in what
    // is destroyed.
    Command_PositionDestroy(x, y);
}
