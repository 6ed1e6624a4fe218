/*
 * Defines one Builtin variable for each built-in the game calls, and a table of links that pairs
 * each name with the address of its id. The registrar at the end hands that table over during
 * static initialisation, so start-up can fill in the ids before game code runs. From then on the
 * variables are shared, changing state: game code passes them to Call, CallReal or CallBool, and
 * Call may write a new id into them.
 */
#include "game/base/builtins.h"

#include <iterator>

#include "game/base/code_registry.h"

namespace game::builtins {

// Only the name is given, so the id starts at -1, which Call treats as not yet resolved. These
// variables cannot be const, because both the link and Call write the id. The list is in
// alphabetical order, as is the link table below.
Builtin b_asset_get_index{"asset_get_index"};
Builtin b_audio_group_is_loaded{"audio_group_is_loaded"};
Builtin b_audio_group_load{"audio_group_load"};
Builtin b_audio_group_stop_all{"audio_group_stop_all"};
Builtin b_audio_group_unload{"audio_group_unload"};
// Asked through CallBool, a state query like this answers false when the built-in is missing, the
// same as a real "no".
Builtin b_audio_is_paused{"audio_is_paused"};
Builtin b_audio_is_playing{"audio_is_playing"};
Builtin b_audio_pause_all{"audio_pause_all"};
Builtin b_audio_pause_sound{"audio_pause_sound"};
Builtin b_audio_play_sound{"audio_play_sound"};
Builtin b_audio_resume_all{"audio_resume_all"};
Builtin b_audio_resume_sound{"audio_resume_sound"};
Builtin b_audio_sound_gain{"audio_sound_gain"};
Builtin b_audio_sound_get_track_position{"audio_sound_get_track_position"};
Builtin b_audio_sound_length{"audio_sound_length"};
Builtin b_audio_stop_all{"audio_stop_all"};
Builtin b_audio_stop_sound{"audio_stop_sound"};
// Read through CallReal, a missing query gives NaN, and NaN spreads: a position worked out from
// this view x is NaN as well, not merely off by the view's offset.
Builtin b_camera_get_view_x{"camera_get_view_x"};
Builtin b_camera_get_view_y{"camera_get_view_y"};
Builtin b_camera_set_view_pos{"camera_set_view_pos"};
Builtin b_camera_set_view_size{"camera_set_view_size"};
// Takes as many values as the caller lists. Call passes on the length of the list, so three values
// arrive as an argument count of 3.
Builtin b_choose{"choose"};
Builtin b_device_mouse_check_button{"device_mouse_check_button"};
Builtin b_device_mouse_check_button_pressed{"device_mouse_check_button_pressed"};
Builtin b_device_mouse_check_button_released{"device_mouse_check_button_released"};
Builtin b_device_mouse_x{"device_mouse_x"};
Builtin b_device_mouse_y{"device_mouse_y"};
Builtin b_distance_to_point{"distance_to_point"};
// The plain and the colour form are separate built-ins, each with its own name and id; one can be
// missing while the other runs.
Builtin b_draw_rectangle{"draw_rectangle"};
Builtin b_draw_rectangle_colour{"draw_rectangle_colour"};
// Has no arguments to say what to draw: it works on the self given to Call, so the caller must
// pass the drawing instance there.
Builtin b_draw_self{"draw_self"};
Builtin b_draw_set_alpha{"draw_set_alpha"};
Builtin b_draw_set_colour{"draw_set_colour"};
Builtin b_draw_set_font{"draw_set_font"};
Builtin b_draw_set_halign{"draw_set_halign"};
Builtin b_draw_set_valign{"draw_set_valign"};
Builtin b_draw_sprite{"draw_sprite"};
Builtin b_draw_sprite_ext{"draw_sprite_ext"};
Builtin b_draw_sprite_part{"draw_sprite_part"};
Builtin b_draw_sprite_part_ext{"draw_sprite_part_ext"};
Builtin b_draw_surface{"draw_surface"};
Builtin b_draw_text{"draw_text"};
// The text in quotes is what gets looked up, so its spelling has to match the runner's table
// exactly, "color" here and "colour" elsewhere.
Builtin b_draw_text_color{"draw_text_color"};
Builtin b_draw_text_ext_transformed_color{"draw_text_ext_transformed_color"};
Builtin b_draw_text_transformed{"draw_text_transformed"};
// Both spellings of this one are kept, as two variables with two ids. Each is resolved on its own,
// and a missing one is reported under its own spelling.
Builtin b_draw_text_transformed_color{"draw_text_transformed_color"};
Builtin b_draw_text_transformed_colour{"draw_text_transformed_colour"};
Builtin b_ds_map_find_value{"ds_map_find_value"};
Builtin b_event_user{"event_user"};
Builtin b_extension_stubfunc_string{"extension_stubfunc_string"};
// The b_ prefix keeps names such as floor, round and random apart from the C library functions of
// the same name.
Builtin b_floor{"floor"};
Builtin b_font_add_sprite{"font_add_sprite"};
Builtin b_font_enable_effects{"font_enable_effects"};
Builtin b_font_exists{"font_exists"};
Builtin b_font_get_info{"font_get_info"};
Builtin b_game_end{"game_end"};
Builtin b_game_get_speed{"game_get_speed"};
Builtin b_get_integer_async{"get_integer_async"};
Builtin b_instance_activate_all{"instance_activate_all"};
Builtin b_instance_activate_object{"instance_activate_object"};
Builtin b_instance_create_depth{"instance_create_depth"};
Builtin b_instance_deactivate_all{"instance_deactivate_all"};
Builtin b_instance_deactivate_object{"instance_deactivate_object"};
Builtin b_instance_destroy{"instance_destroy"};
// Through CallBool a missing built-in means "no such instance", so code guarded by this test is
// skipped.
Builtin b_instance_exists{"instance_exists"};
Builtin b_instance_find{"instance_find"};
Builtin b_instance_nearest{"instance_nearest"};
Builtin b_instance_number{"instance_number"};
Builtin b_instance_place{"instance_place"};
Builtin b_instance_position{"instance_position"};
Builtin b_irandom{"irandom"};
Builtin b_irandom_range{"irandom_range"};
Builtin b_layer_background_alpha{"layer_background_alpha"};
Builtin b_layer_background_destroy{"layer_background_destroy"};
Builtin b_layer_background_get_id{"layer_background_get_id"};
Builtin b_layer_background_visible{"layer_background_visible"};
Builtin b_layer_destroy{"layer_destroy"};
Builtin b_layer_get_id{"layer_get_id"};
Builtin b_layer_set_visible{"layer_set_visible"};
Builtin b_lengthdir_x{"lengthdir_x"};
Builtin b_lengthdir_y{"lengthdir_y"};
Builtin b_make_colour_rgb{"make_colour_rgb"};
Builtin b_merge_color{"merge_color"};
// Like choose, this takes a varying number of values, counted from the caller's list.
Builtin b_min{"min"};
Builtin b_motion_set{"motion_set"};
Builtin b_move_towards_point{"move_towards_point"};
Builtin b_os_is_network_connected{"os_is_network_connected"};
Builtin b_place_meeting{"place_meeting"};
Builtin b_point_direction{"point_direction"};
Builtin b_point_distance{"point_distance"};
Builtin b_position_meeting{"position_meeting"};
Builtin b_random{"random"};
Builtin b_random_range{"random_range"};
Builtin b_room_goto{"room_goto"};
Builtin b_room_restart{"room_restart"};
Builtin b_round{"round"};
Builtin b_sprite_create_from_surface{"sprite_create_from_surface"};
Builtin b_sprite_delete{"sprite_delete"};
Builtin b_sprite_exists{"sprite_exists"};
Builtin b_sprite_get_bbox_left{"sprite_get_bbox_left"};
Builtin b_sprite_get_height{"sprite_get_height"};
Builtin b_sprite_get_width{"sprite_get_width"};
Builtin b_sprite_get_xoffset{"sprite_get_xoffset"};
Builtin b_sprite_set_offset{"sprite_set_offset"};
// The result is text, so it has to be taken from Call as a value; CallReal would try to turn it
// into a number.
Builtin b_string{"string"};
Builtin b_string_height{"string_height"};
Builtin b_string_width{"string_width"};
Builtin b_surface_create{"surface_create"};
Builtin b_surface_depth_disable{"surface_depth_disable"};
// With this one missing, CallBool answers false each time, so a caller that creates a surface
// whenever none exists would do so at every check. The console still shows the missing name only
// once.
Builtin b_surface_exists{"surface_exists"};
Builtin b_surface_free{"surface_free"};
Builtin b_surface_get_height{"surface_get_height"};
Builtin b_surface_get_width{"surface_get_width"};
Builtin b_surface_reset_target{"surface_reset_target"};
Builtin b_surface_resize{"surface_resize"};
Builtin b_surface_set_target{"surface_set_target"};
Builtin b_texture_flush{"texture_flush"};
Builtin b_texture_is_ready{"texture_is_ready"};
Builtin b_texture_prefetch{"texture_prefetch"};
Builtin b_texturegroup_get_status{"texturegroup_get_status"};
Builtin b_texturegroup_load{"texturegroup_load"};
Builtin b_texturegroup_unload{"texturegroup_unload"};
Builtin b_view_get_camera{"view_get_camera"};
Builtin b_view_set_hport{"view_set_hport"};
Builtin b_view_set_wport{"view_set_wport"};
Builtin b_window_get_fullscreen{"window_get_fullscreen"};
Builtin b_window_get_height{"window_get_height"};
Builtin b_window_get_width{"window_get_width"};
Builtin b_window_set_fullscreen{"window_set_fullscreen"};

namespace {
// Each entry holds the address of a variable's id, so the table can be const while the ids behind
// it change. The variables have static storage, which keeps those addresses valid for the whole
// run. A new built-in needs a line here as well as its definition above; without one its id stays
// at -1 until the first Call looks it up by name.
const VhlVariableLink kLinks[] = {
    b_asset_get_index.link(),
    b_audio_group_is_loaded.link(),
    b_audio_group_load.link(),
    b_audio_group_stop_all.link(),
    b_audio_group_unload.link(),
    b_audio_is_paused.link(),
    b_audio_is_playing.link(),
    b_audio_pause_all.link(),
    b_audio_pause_sound.link(),
    b_audio_play_sound.link(),
    b_audio_resume_all.link(),
    b_audio_resume_sound.link(),
    b_audio_sound_gain.link(),
    b_audio_sound_get_track_position.link(),
    b_audio_sound_length.link(),
    b_audio_stop_all.link(),
    b_audio_stop_sound.link(),
    b_camera_get_view_x.link(),
    b_camera_get_view_y.link(),
    b_camera_set_view_pos.link(),
    b_camera_set_view_size.link(),
    b_choose.link(),
    b_device_mouse_check_button.link(),
    b_device_mouse_check_button_pressed.link(),
    b_device_mouse_check_button_released.link(),
    b_device_mouse_x.link(),
    b_device_mouse_y.link(),
    b_distance_to_point.link(),
    b_draw_rectangle.link(),
    b_draw_rectangle_colour.link(),
    b_draw_self.link(),
    b_draw_set_alpha.link(),
    b_draw_set_colour.link(),
    b_draw_set_font.link(),
    b_draw_set_halign.link(),
    b_draw_set_valign.link(),
    b_draw_sprite.link(),
    b_draw_sprite_ext.link(),
    b_draw_sprite_part.link(),
    b_draw_sprite_part_ext.link(),
    b_draw_surface.link(),
    b_draw_text.link(),
    b_draw_text_color.link(),
    b_draw_text_ext_transformed_color.link(),
    b_draw_text_transformed.link(),
    b_draw_text_transformed_color.link(),
    b_draw_text_transformed_colour.link(),
    b_ds_map_find_value.link(),
    b_event_user.link(),
    b_extension_stubfunc_string.link(),
    b_floor.link(),
    b_font_add_sprite.link(),
    b_font_enable_effects.link(),
    b_font_exists.link(),
    b_font_get_info.link(),
    b_game_end.link(),
    b_game_get_speed.link(),
    b_get_integer_async.link(),
    b_instance_activate_all.link(),
    b_instance_activate_object.link(),
    b_instance_create_depth.link(),
    b_instance_deactivate_all.link(),
    b_instance_deactivate_object.link(),
    b_instance_destroy.link(),
    b_instance_exists.link(),
    b_instance_find.link(),
    b_instance_nearest.link(),
    b_instance_number.link(),
    b_instance_place.link(),
    b_instance_position.link(),
    b_irandom.link(),
    b_irandom_range.link(),
    b_layer_background_alpha.link(),
    b_layer_background_destroy.link(),
    b_layer_background_get_id.link(),
    b_layer_background_visible.link(),
    b_layer_destroy.link(),
    b_layer_get_id.link(),
    b_layer_set_visible.link(),
    b_lengthdir_x.link(),
    b_lengthdir_y.link(),
    b_make_colour_rgb.link(),
    b_merge_color.link(),
    b_min.link(),
    b_motion_set.link(),
    b_move_towards_point.link(),
    b_os_is_network_connected.link(),
    b_place_meeting.link(),
    b_point_direction.link(),
    b_point_distance.link(),
    b_position_meeting.link(),
    b_random.link(),
    b_random_range.link(),
    b_room_goto.link(),
    b_room_restart.link(),
    b_round.link(),
    b_sprite_create_from_surface.link(),
    b_sprite_delete.link(),
    b_sprite_exists.link(),
    b_sprite_get_bbox_left.link(),
    b_sprite_get_height.link(),
    b_sprite_get_width.link(),
    b_sprite_get_xoffset.link(),
    b_sprite_set_offset.link(),
    b_string.link(),
    b_string_height.link(),
    b_string_width.link(),
    b_surface_create.link(),
    b_surface_depth_disable.link(),
    b_surface_exists.link(),
    b_surface_free.link(),
    b_surface_get_height.link(),
    b_surface_get_width.link(),
    b_surface_reset_target.link(),
    b_surface_resize.link(),
    b_surface_set_target.link(),
    b_texture_flush.link(),
    b_texture_is_ready.link(),
    b_texture_prefetch.link(),
    b_texturegroup_get_status.link(),
    b_texturegroup_load.link(),
    b_texturegroup_unload.link(),
    b_view_get_camera.link(),
    b_view_set_hport.link(),
    b_view_set_wport.link(),
    b_window_get_fullscreen.link(),
    b_window_get_height.link(),
    b_window_get_width.link(),
    b_window_set_fullscreen.link(),
};
// Must stay below kLinks: objects in one source file are initialised from top to bottom, and the
// constructor is given the table. The first two pointer and count pairs are empty, as only links
// are registered here. The count comes from the array itself, so adding a line to the table needs
// no change here.
const GameCodeRegistrar kRegistrar({nullptr, 0, nullptr, 0, kLinks, int(std::size(kLinks))});
}  // namespace

}  // namespace game::builtins
