// point_in_rectangle, point_in_circle, point_in_triangle, rectangle_in_rectangle,
// rectangle_in_circle and rectangle_in_triangle.
#include "runner/builtins/collision_builtins.h"
#include "runner/builtins/collision_builtins_shared.h"
#include "runner/builtins/geometry_tests.h"

namespace {
// Connects the script functions to the geometry tests: each handler reads its arguments by
// position, passes them to one test and stores the answer as a real. The two readers fix the
// precision, with floats for the rectangle and circle tests and doubles for the triangle tests.
// The handlers keep no state and leave argument checking to the Arg_ getters.
float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
// Reading triangle arguments through F instead would round them first: 16777217 would arrive as
// 16777216.
double D(const RValue* args, int argc, int i) { return Arg_GetReal(args, argc, i); }
}  // namespace

COLLISION_HANDLER(F_PointInRectangle) {
    RValue_AssignReal(result, Point_InRectangle(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                                F(args, argc, 4), F(args, argc, 5)));
}
COLLISION_HANDLER(F_PointInCircle) {
    RValue_AssignReal(result, Point_InCircle(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                             F(args, argc, 4)));
}
COLLISION_HANDLER(F_PointInTriangle) {
    RValue_AssignReal(result, Point_InTriangle(D(args, argc, 0), D(args, argc, 1), D(args, argc, 2), D(args, argc, 3),
                                               D(args, argc, 4), D(args, argc, 5), D(args, argc, 6), D(args, argc, 7)));
}
// The answer is a code and not a yes or no, so a script that wants full containment has to compare
// it with 1.
COLLISION_HANDLER(F_RectangleInRectangle) {
    RValue_AssignReal(result, Rectangle_InRectangle(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                                    F(args, argc, 4), F(args, argc, 5), F(args, argc, 6), F(args, argc, 7)));
}
COLLISION_HANDLER(F_RectangleInCircle) {
    RValue_AssignReal(result, Rectangle_InCircle(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                                 F(args, argc, 4), F(args, argc, 5), F(args, argc, 6)));
}
// Arguments 0 to 3 are the rectangle's corners and 4 to 9 the three vertices, in the order the
// test takes them.
COLLISION_HANDLER(F_RectangleInTriangle) {
    RValue_AssignReal(result, Rectangle_InTriangle(D(args, argc, 0), D(args, argc, 1), D(args, argc, 2), D(args, argc, 3),
                                                   D(args, argc, 4), D(args, argc, 5), D(args, argc, 6), D(args, argc, 7),
                                                   D(args, argc, 8), D(args, argc, 9)));
}
