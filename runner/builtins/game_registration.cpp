// The "Game.." category: motion, collision, instance, room and game built-ins in their fixed
// order. Rows whose built-ins are not in this runner yet keep their name and id and fail when called.
#include <iterator>

#include "runner/builtins/collision_builtins.h"
#include "runner/builtins/game_builtins.h"
#include "runner/builtins/instance_builtins.h"
#include "runner/builtins/motion_builtins.h"
#include "runner/core/builtin_table.h"

namespace {
// Builds the category's built-in table by joining a fixed list of names and argument counts with
// handlers found by name. For each row the handler families are asked in turn, and the first
// non-null answer is used. The finished rows are then registered in one call, in list order. Names
// are the only link between this list and the families, so a spelling that differs on either side
// leaves the row without a handler.
struct GameRow {
    const char* name;
    int argCount;
};
// A row without a handler must still hold its place, since removing it would move every later row
// up by one. The count is -1 for game_end and instance_destroy, which accept a varying number of
// arguments.
constexpr GameRow kGameRows[] = {
    {"move_random", 2}, {"place_free", 2}, {"place_empty", 2}, {"place_meeting", 3}, {"place_snapped", 2},
    {"move_snap", 2}, {"move_towards_point", 3}, {"move_contact_solid", 2}, {"move_contact_all", 2},
    {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_and_collide", 5}, {"move_bounce_solid", 1},
    {"move_bounce_all", 1}, {"move_wrap", 3}, {"motion_set", 2}, {"motion_add", 2}, {"distance_to_point", 2},
    {"distance_to_object", 1}, {"path_start", 4}, {"path_end", 0}, {"mp_linear_step", 4}, {"mp_linear_path", 5},
    {"mp_linear_step_object", 4}, {"mp_linear_path_object", 5}, {"mp_potential_settings", 4},
    {"mp_potential_step", 4}, {"mp_potential_path", 6}, {"mp_potential_step_object", 4},
    {"mp_potential_path_object", 6}, {"mp_grid_create", 6}, {"mp_grid_destroy", 1}, {"mp_grid_clear_all", 1},
    {"mp_grid_clear_cell", 3}, {"mp_grid_clear_rectangle", 5}, {"mp_grid_add_cell", 3}, {"mp_grid_get_cell", 3},
    {"mp_grid_add_rectangle", 5}, {"mp_grid_add_instances", 3}, {"mp_grid_path", 7}, {"mp_grid_draw", 1},
    {"mp_grid_to_ds_grid", 1}, {"collision_point", 5}, {"collision_point_list", 7}, {"collision_rectangle", 7},
    {"collision_rectangle_list", 9}, {"collision_circle", 6}, {"collision_circle_list", 8},
    {"collision_ellipse", 7}, {"collision_ellipse_list", 9}, {"collision_line", 7}, {"collision_line_list", 9},
    {"instance_find", 2}, {"instance_exists", 1}, {"instance_number", 1}, {"instance_position", 3},
    {"instance_position_list", 4}, {"instance_nearest", 3}, {"instance_furthest", 3}, {"instance_place", 3},
    {"instance_place_list", 5}, {"instance_create_depth", 4}, {"instance_create_layer", 4}, {"instance_copy", 1},
    {"instance_change", 2}, {"instance_destroy", -1}, {"position_empty", 2}, {"position_meeting", 3},
    {"position_destroy", 2}, {"position_change", 4}, {"instance_id_get", 1}, {"instance_deactivate_all", 1},
    {"instance_deactivate_object", 1}, {"instance_deactivate_region", 6}, {"instance_activate_all", 0},
    {"instance_activate_object", 1}, {"instance_activate_region", 5}, {"room_goto", 1}, {"room_goto_previous", 0},
    {"room_goto_next", 0}, {"room_previous", 1}, {"room_next", 1}, {"room_restart", 0}, {"game_end", -1},
    {"game_restart", 0}, {"game_load", 1}, {"game_save", 1}, {"game_save_buffer", 1}, {"game_load_buffer", 1},
    {"game_change", 2}, {"sleep", 1}, {"scheduler_resolution_set", 1}, {"scheduler_resolution_get", 0},
    {"point_in_rectangle", 6}, {"point_in_triangle", 8}, {"point_in_circle", 5}, {"rectangle_in_rectangle", 8},
    {"rectangle_in_triangle", 10}, {"rectangle_in_circle", 7},
};
// Adding or dropping a row stops the build until this number is changed too. It does not notice
// two swapped rows or a misspelled name.
static_assert(sizeof(kGameRows) / sizeof(kGameRows[0]) == 99);
}  // namespace

namespace {
// The families in the order they are asked for a name.
using HandlerLookup = BuiltinHandler (*)(const char* name);
// The order matters only for a name that more than one family knows: the earlier family wins.
constexpr HandlerLookup kFamilies[] = {InstanceFunctions_Handler, GameControlFunctions_Handler,
                                       CollisionFunctions_Handler, MotionFunctions_Handler};

// The first family's handler; null leaves the row not available.
BuiltinHandler HandlerOf(const char* name) {
    // For room_goto the instance family is asked first; once the game control family returns its
    // handler, the collision and motion families are not asked.
    for (HandlerLookup family : kFamilies)
        if (BuiltinHandler handler = family(name)) return handler;
    return nullptr;
}
}  // namespace

// Each family's lookup can run without earlier set-up by this function, as it is called directly
// through the constant table above.
void GameFunctions_Init() {
    BuiltinFunctionEntry rows[std::size(kGameRows)];
    // Both arrays share one index, which carries the list order over unchanged. A null handler is
    // stored like any other, so the row count stays at 99 however many families answer.
    for (size_t i = 0; i < std::size(kGameRows); ++i)
        rows[i] = {kGameRows[i].name, HandlerOf(kGameRows[i].name), kGameRows[i].argCount};
    // The array is local to this call, but the names in it point to string literals, which live as
    // long as the program.
    Builtin_RegisterRows(rows);
}
