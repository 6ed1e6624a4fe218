// collision_point, collision_rectangle, collision_circle, collision_ellipse, collision_line and
// their _list forms.
#include "runner/builtins/collision_builtins.h"
#include "runner/builtins/collision_builtins_shared.h"
#include "runner/builtins/collision_place.h"
#include "runner/builtins/tilemap_collision.h"
#include "runner/core/instance.h"
#include "runner/shell/shape_queries.h"

namespace {
// Reads the query flags that follow the shape: obj, prec, notme.
ShapeQuery Flags(QBObjectBase* self, const RValue* args, int argc, int objArg) {
    // The flags sit right behind the target, so objArg fixes all three positions: for
    // collision_point it is 2, which makes prec argument 3 and notme argument 4. The target and
    // list are left for For to fill in.
    ShapeQuery q;
    q.self = self;
    q.precise = Arg_GetBool(args, argc, objArg + 1);
    // Dropped when the caller is not an instance, since there is then no instance to leave out.
    q.notme = Arg_GetBool(args, argc, objArg + 2) && Collision_SelfInstance(self);
    return q;
}

// Works on a copy, so one const shape can be run over several targets, each query getting its own
// target and list.
ShapeQuery For(ShapeQuery q, int32_t target, std::vector<CInstance*>* list) {
    q.target = target;
    q.list = list;
    return q;
}

// The collision space handed to the rectangle and line commands; 0 when the caller is not an
// instance.
int CallerSpace(QBObjectBase* self) {
    CInstance* i = Collision_SelfInstance(self);
    return i ? Instance_GetCollisionSpace(i) : 0;
}

// The tilemap test takes no precision flag here, so q.precise affects instances only, unlike in
// the other shapes.
struct Point {
    ShapeQuery q;
    float x, y;
    CInstance* Instances(int32_t target, std::vector<CInstance*>* list) const {
        return Command_CollisionPoint(For(q, target, list), x, y);
    }
    bool Tilemap(int32_t id) const { return Tilemap_PointPlace(id, x, y); }
};

struct Rectangle {
    ShapeQuery q;
    float x1, y1, x2, y2;
    // Read once when the shape is built, so all targets of a call are tested in the same space.
    // Only the instance command receives it.
    int space;
    CInstance* Instances(int32_t target, std::vector<CInstance*>* list) const {
        return Command_CollisionRectangle(For(q, target, list), x1, y1, x2, y2, space);
    }
    bool Tilemap(int32_t id) const { return Tilemap_CollisionRect(id, x1, y1, x2, y2, q.precise); }
};

// Held as the two corners of the bounding box, which is also what Command_CollisionCircle takes,
// so circles and ellipses share this type.
struct Ellipse {
    ShapeQuery q;
    float x1, y1, x2, y2;
    CInstance* Instances(int32_t target, std::vector<CInstance*>* list) const {
        return Command_CollisionCircle(For(q, target, list), x1, y1, x2, y2);
    }
    bool Tilemap(int32_t id) const { return Tilemap_CollisionEllipse(id, x1, y1, x2, y2, q.precise); }
};

// The coordinates are the two ends of the line, kept in the order the script gave them.
struct Line {
    ShapeQuery q;
    float x1, y1, x2, y2;
    int space;
    CInstance* Instances(int32_t target, std::vector<CInstance*>* list) const {
        return Command_CollisionLine(For(q, target, list), x1, y1, x2, y2, space);
    }
    bool Tilemap(int32_t id) const { return Tilemap_CollisionLine(id, x1, y1, x2, y2, q.precise); }
};

// Joins string literals at compile time, so name must be a literal and not a variable. The %d
// stays in the text for the type word that CollisionTarget_Resolve supplies.
#define HANDLE_ERROR(name) name " being called with handle that isn't a tilemap, instance or object %d\n"


// Two shape values come first, so the target is argument 2.
Point ReadPoint(QBObjectBase* self, const RValue* args, int argc) {
    return {Flags(self, args, argc, 2), Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1)};
}
// Four coordinates put the target at 4, prec at 5 and notme at 6. The corners are passed on as
// given, without being sorted.
Rectangle ReadRectangle(QBObjectBase* self, const RValue* args, int argc) {
    return {Flags(self, args, argc, 4), Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1),
            Arg_GetFloat(args, argc, 2), Arg_GetFloat(args, argc, 3), CallerSpace(self)};
}
// collision_circle's circle is the ellipse of its box.
Ellipse ReadCircle(QBObjectBase* self, const RValue* args, int argc) {
    // Centre (100, 50) with radius 20 becomes the box from (80, 30) to (120, 70).
    const float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1), r = Arg_GetFloat(args, argc, 2);
    // The target is argument 3 here, not 4 as for an ellipse, because a circle takes only three
    // shape values.
    return {Flags(self, args, argc, 3), x - r, y - r, x + r, y + r};
}
Ellipse ReadEllipse(QBObjectBase* self, const RValue* args, int argc) {
    return {Flags(self, args, argc, 4), Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1),
            Arg_GetFloat(args, argc, 2), Arg_GetFloat(args, argc, 3)};
}
// Has the same argument layout as ReadRectangle, including the caller's space.
Line ReadLine(QBObjectBase* self, const RValue* args, int argc) {
    return {Flags(self, args, argc, 4), Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1),
            Arg_GetFloat(args, argc, 2), Arg_GetFloat(args, argc, 3), CallerSpace(self)};
}
}  // namespace

COLLISION_HANDLER(F_CollisionPoint) {
    // Written ahead of the query, the same value that F_InstancePlace leaves on a miss.
    RValue_AssignReal(result, -4);
    Collision_ReturnFirst(result, Collision_Arg(args, argc, 2), HANDLE_ERROR("collision_point"), ReadPoint(self, args, argc));
}
COLLISION_HANDLER(F_CollisionPointList) {
    const Point s = ReadPoint(self, args, argc);
    // Arguments 5 and 6 are the two that follow x, y, obj, prec and notme; a shape with more
    // values moves them up, to 7 and 8 for a rectangle. The point itself is the centre for
    // ordering.
    Collision_ReturnList(result, args, argc, 5, 6, Collision_Arg(args, argc, 2), HANDLE_ERROR("collision_point_list"),
                         s.x, s.y, s);
}
COLLISION_HANDLER(F_CollisionRectangle) {
    RValue_AssignReal(result, -4);
    Collision_ReturnFirst(result, Collision_Arg(args, argc, 4), HANDLE_ERROR("collision_rectangle"),
                          ReadRectangle(self, args, argc));
}
COLLISION_HANDLER(F_CollisionRectangleList) {
    const Rectangle s = ReadRectangle(self, args, argc);
    // Ordering is measured from the middle of the rectangle: corners (10, 20) and (30, 60) give
    // (20, 40).
    Collision_ReturnList(result, args, argc, 7, 8, Collision_Arg(args, argc, 4), HANDLE_ERROR("collision_rectangle_list"),
                         (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, s);
}
COLLISION_HANDLER(F_CollisionCircle) {
    RValue_AssignReal(result, -4);
    // The circle and ellipse forms use the place family's shared text, so their message does not
    // name the built-in.
    Collision_ReturnFirst(result, Collision_Arg(args, argc, 3), kCollisionTestHandleError, ReadCircle(self, args, argc));
}
COLLISION_HANDLER(F_CollisionCircleList) {
    const Ellipse s = ReadCircle(self, args, argc);
    // The shape holds only the box, so the centre for ordering is read from the arguments again.
    Collision_ReturnList(result, args, argc, 6, 7, Collision_Arg(args, argc, 3), kCollisionTestHandleError, Arg_GetFloat(args, argc, 0),
                         Arg_GetFloat(args, argc, 1), s);
}
COLLISION_HANDLER(F_CollisionEllipse) {
    RValue_AssignReal(result, -4);
    Collision_ReturnFirst(result, Collision_Arg(args, argc, 4), kCollisionTestHandleError, ReadEllipse(self, args, argc));
}
COLLISION_HANDLER(F_CollisionEllipseList) {
    const Ellipse s = ReadEllipse(self, args, argc);
    // The middle of the box is the centre of the ellipse.
    Collision_ReturnList(result, args, argc, 7, 8, Collision_Arg(args, argc, 4), kCollisionTestHandleError, (s.x1 + s.x2) / 2,
                         (s.y1 + s.y2) / 2, s);
}
COLLISION_HANDLER(F_CollisionLine) {
    RValue_AssignReal(result, -4);
    Collision_ReturnFirst(result, Collision_Arg(args, argc, 4), HANDLE_ERROR("collision_line"), ReadLine(self, args, argc));
}
COLLISION_HANDLER(F_CollisionLineList) {
    const Line s = ReadLine(self, args, argc);
    // Ordering is measured from the line's first end and not its middle, so swapping the ends can
    // change the order of the hits.
    Collision_ReturnList(result, args, argc, 7, 8, Collision_Arg(args, argc, 4), HANDLE_ERROR("collision_line_list"), s.x1,
                         s.y1, s);
}
