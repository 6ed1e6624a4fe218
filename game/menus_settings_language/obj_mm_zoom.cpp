// obj_mm_zoom: the exit zoom of the menu. From its 6th step camera 0's view loses 0.5 % of its size
// a step, its centre held across and sinking slowly towards the bottom-anchored art, while the
// cursor fades; the 40th zoom step asks for the fade to the board (unless a fade is already on).
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/menus_scripts.h"

namespace {
// width and height are read as globals, and the three image variables belong to the cursor; the
// rest are this object's own.
int32_t v_w = -1, v_h = -1, v_w_take = -1, v_h_take = -1, v_xx = -1, v_yy = -1, v_xx_add = -1, v_yy_add = -1;
int32_t v_count = -1, v_width = -1, v_height = -1, v_image_alpha = -1, v_image_xscale = -1;
int32_t v_image_yscale = -1;
const VhlVariableLink kVariables[] = {
    {"w", &v_w},           {"h", &v_h},           {"w_take", &v_w_take},         {"h_take", &v_h_take},
    {"xx", &v_xx},         {"yy", &v_yy},         {"xx_add", &v_xx_add},         {"yy_add", &v_yy_add},
    {"count", &v_count},   {"width", &v_width},   {"height", &v_height},
    {"image_alpha", &v_image_alpha}, {"image_xscale", &v_image_xscale},    {"image_yscale", &v_image_yscale}};
using namespace game::builtins;

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }
// view_camera[0]
LocalValue Camera0(QBObjectBase* self, QBObjectBase* other) { return game::Call(b_view_get_camera, self, other, {0}); }
}  // namespace

GAME_EVENT(vhl_Object_obj_mm_zoom_Create_0) {
    VHL_TRACE("vhl_Object_obj_mm_zoom_Create_0");
    // The zoom starts from the global size, not the camera's, so the view should be at full size
    // when this object is made or the first step will jump.
    const double w = game::GReal(v_width), h = game::GReal(v_height);
    vhl::SetReal(self, v_w, w);
    vhl::SetReal(self, v_h, h);
    // A fixed share of the starting size, so the shrinking is linear: a width of 1600 loses 8 a
    // step and stands at 1280 after 40 steps.
    vhl::SetReal(self, v_w_take, w * 0.005);
    vhl::SetReal(self, v_h_take, h * 0.005);
    vhl::SetReal(self, v_xx, game::CallReal(b_camera_get_view_x, self, other, {Camera0(self, other)}));
    vhl::SetReal(self, v_yy, game::CallReal(b_camera_get_view_y, self, other, {Camera0(self, other)}));
    // Half of the width taken, which holds the centre across. The height moves by 0.0036 instead
    // of 0.0025, so the centre sinks by 0.0011 of the height a step, about 1 pixel at 900.
    vhl::SetReal(self, v_xx_add, w * 0.0025);
    vhl::SetReal(self, v_yy_add, h * 0.0036);
    vhl::SetReal(self, v_count, 0);
    game::SetAlarm(self, 0, 6);
}

GAME_EVENT(vhl_Object_obj_mm_zoom_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_mm_zoom_Alarm_0");
    // Armed again on each run, so after the 6-step delay the zoom goes on every step for as long
    // as the object exists, also past the 40th.
    game::SetAlarm(self, 0, 1);
    Add(self, v_count, 1);
    // Equality makes this a single request; the count does not come back to 40.
    if (game::Eq(R(self, v_count), 40) && !game::CallBool(b_instance_exists, self, other, {asset::obj_fade_in}))
        game::Run(vhl_Script_scr_fade_in, self, other, {3});
    Add(self, v_w, -R(self, v_w_take));
    Add(self, v_h, -R(self, v_h_take));
    Add(self, v_xx, R(self, v_xx_add));
    Add(self, v_yy, R(self, v_yy_add));
    // Size and position change in the same step, as either one alone would shift the picture
    // sideways.
    game::Call(b_camera_set_view_size, self, other, {Camera0(self, other), R(self, v_w), R(self, v_h)});
    game::Call(b_camera_set_view_pos, self, other, {Camera0(self, other), R(self, v_xx), R(self, v_yy)});
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_cursor})) return;
    game::With(self, other, asset::obj_cursor, [&](QBObjectBase* c) {
        // A cursor at alpha 1 is gone after 34 steps, before the fade is asked for at the 40th.
        Add(c, v_image_alpha, -0.03);
        Add(c, v_image_xscale, -0.005);
        Add(c, v_image_yscale, -0.005);
    });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_mm_zoom_Create_0), VHL_FN(vhl_Object_obj_mm_zoom_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
