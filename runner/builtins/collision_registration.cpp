// The collision family's rows of the "Game.." category.
#include "runner/builtins/collision_builtins.h"
#include "runner/builtins/named_rows.h"

namespace {
// Links the name a script uses to its handler. The handlers share one signature, so a row that
// pairs a name with the wrong function still compiles; check both columns when adding one, above
// all between a query and its _list form, which read different arguments. The table is constexpr,
// so it is ready before any start-up code asks for a name.
constexpr NamedHandler kRows[] = {
    {"collision_point", F_CollisionPoint},
    {"collision_point_list", F_CollisionPointList},
    {"collision_rectangle", F_CollisionRectangle},
    {"collision_rectangle_list", F_CollisionRectangleList},
    {"collision_circle", F_CollisionCircle},
    {"collision_circle_list", F_CollisionCircleList},
    {"collision_ellipse", F_CollisionEllipse},
    {"collision_ellipse_list", F_CollisionEllipseList},
    {"collision_line", F_CollisionLine},
    {"collision_line_list", F_CollisionLineList},
    {"instance_place", F_InstancePlace},
    {"instance_place_list", F_InstancePlaceList},
    {"instance_position", F_InstancePosition},
    {"instance_position_list", F_InstancePositionList},
    {"place_meeting", F_PlaceMeeting},
    {"place_free", F_PlaceFree},
    {"place_empty", F_PlaceEmpty},
    {"place_snapped", F_PlaceSnapped},
    {"position_meeting", F_PositionMeeting},
    {"position_empty", F_PositionEmpty},
    {"position_change", F_PositionChange},
    {"position_destroy", F_PositionDestroy},
    {"distance_to_object", F_DistanceToObject},
    {"distance_to_point", F_DistanceToPoint},
    {"point_in_rectangle", F_PointInRectangle},
    {"point_in_circle", F_PointInCircle},
    {"point_in_triangle", F_PointInTriangle},
    {"rectangle_in_rectangle", F_RectangleInRectangle},
    {"rectangle_in_circle", F_RectangleInCircle},
    {"rectangle_in_triangle", F_RectangleInTriangle},
};
}  // namespace

// The array goes in whole and has no end marker, so its length comes from its type and a new row
// needs no count changed here.
BuiltinHandler CollisionFunctions_Handler(const char* name) { return NamedHandler_Find(kRows, name); }
