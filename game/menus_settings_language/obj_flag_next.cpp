// obj_flag_next: the continue button of the language room. It hops in from the left over 12 steps
// (no press counts until then); a press makes the choice final (the flag buttons go), saves, and
// 30 steps later, having regrown and flown off, leaves for global.flags_after_goto.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/menus_scripts.h"

namespace {
// Each id starts at -1, and kVariables hands its address to the registrar along with the
// variable's name, so an event must not use an id before it has been filled in.
int32_t v_times = -1, v_clickable = -1, v_x = -1, v_y = -1, v_image_alpha = -1, v_image_angle = -1;
int32_t v_image_xscale = -1, v_image_yscale = -1, v_speed = -1, v_width = -1, v_height = -1;
int32_t v_flags_after_goto = -1;
// An id stands for a name, not an owner: width, height and flags_after_goto are read as globals,
// the rest on the instance.
const VhlVariableLink kVariables[] = {{"times", &v_times},
                                      {"clickable", &v_clickable},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"image_alpha", &v_image_alpha},
                                      {"image_angle", &v_image_angle},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"speed", &v_speed},
                                      {"width", &v_width},
                                      {"height", &v_height},
                                      {"flags_after_goto", &v_flags_after_goto}};
using namespace game::builtins;

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }
}  // namespace

GAME_EVENT(vhl_Object_obj_flag_next_Create_0) {
    VHL_TRACE("vhl_Object_obj_flag_next_Create_0");
    const double width = game::GReal(v_width), height = game::GReal(v_height);
    // Only the part of the view beyond 1600 x 780 moves the button: a width of 1800 shifts it
    // right by round(200 * 0.4) = 80, a height of 880 down by round(100 * 0.2) = 20.
    if (game::Gt(width, 1600)) Add(self, v_x, game::CallReal(b_round, self, other, {(width - 1600) * 0.4}));
    if (game::Gt(height, 780)) Add(self, v_y, game::CallReal(b_round, self, other, {(height - 780) * 0.2}));
    vhl::SetReal(self, v_image_alpha, 0);
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_times, 0);
    vhl::SetReal(self, v_clickable, 0);
}

// The entrance, a step at a time: right 10 a step, up and tilting and swelling for 6 steps, back
// for 6, fading in over 10.
GAME_EVENT(vhl_Object_obj_flag_next_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_flag_next_Alarm_0");
    (void)other;
    Add(self, v_x, 10);
    Add(self, v_times, 1);
    if (game::Lt(R(self, v_image_alpha), 1)) Add(self, v_image_alpha, 0.1);
    // times is already counted up here, so runs 1 to 6 go out and 7 to 12 come back. The button
    // peaks 42 higher, 24 degrees turned and 0.3 larger, then ends with all three as they began,
    // while x has gained 120.
    const double way = game::Lt(R(self, v_times), 7) ? 1 : -1;
    Add(self, v_y, -7 * way);
    Add(self, v_image_angle, 4 * way);
    Add(self, v_image_xscale, 0.05 * way);
    Add(self, v_image_yscale, 0.05 * way);
    // The alarm is not set again on run 12, so the entrance no longer touches the scale once a
    // press can set it.
    if (game::Lt(R(self, v_times), 12))
        game::SetAlarm(self, 0, 1);
    else
        vhl::SetReal(self, v_clickable, 1);
}

GAME_EVENT(vhl_Object_obj_flag_next_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_flag_next_Mouse_4");
    if (!game::Eq(R(self, v_clickable), 1)) return;
    // Cleared at once, so a second press can't start the exit alarms or the save again.
    vhl::SetReal(self, v_clickable, 0);
    game::Run(vhl_Script_c1, self, other);
    // Fires once, while Alarm 1 is still regrowing the button.
    game::SetAlarm(self, 4, 6);
    game::Call(b_instance_destroy, self, other, {asset::obj_flag_button});
    vhl::SetReal(self, v_image_xscale, 0.8);
    vhl::SetReal(self, v_image_yscale, 0.8);
    game::SetAlarm(self, 1, 1);
    game::Run(vhl_Script_scr_game_save, self, other);
}

GAME_EVENT(vhl_Object_obj_flag_next_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_flag_next_Alarm_1");
    (void)other;
    Add(self, v_image_xscale, 0.02);
    Add(self, v_image_yscale, 0.02);
    // From 0.8 at 0.02 a step this takes ten runs. Testing x alone is enough, as both scales start
    // equal and grow alike.
    if (game::Lt(R(self, v_image_xscale), 1)) {
        game::SetAlarm(self, 1, 1);
    } else {
        game::SetAlarm(self, 2, 1);
        // Alarm 2 speeds the button up during these 20 steps, before the fade is started.
        game::SetAlarm(self, 3, 20);
    }
}

GAME_EVENT(vhl_Object_obj_flag_next_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_flag_next_Alarm_2");
    (void)other;
    Add(self, v_speed, 2);
    // Sets itself again without a limit, so the speed climbs 2, 4, 6 and so on for as long as the
    // instance lives.
    game::SetAlarm(self, 2, 1);
}

GAME_EVENT(vhl_Object_obj_flag_next_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_flag_next_Alarm_3");
    // The target is read now, not at the press, so the global must still hold it when this alarm
    // fires.
    game::Run(vhl_Script_scr_fade_in, self, other, {game::G(v_flags_after_goto)});
}

GAME_EVENT(vhl_Object_obj_flag_next_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_flag_next_Alarm_4");
    game::Run(vhl_Script_c2, self, other);
}

namespace {
// A new event needs its row here, and a new variable its row in kVariables, to reach the
// registrar.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_flag_next_Create_0), VHL_FN(vhl_Object_obj_flag_next_Alarm_0),
                                  VHL_FN(vhl_Object_obj_flag_next_Mouse_4),  VHL_FN(vhl_Object_obj_flag_next_Alarm_1),
                                  VHL_FN(vhl_Object_obj_flag_next_Alarm_2),  VHL_FN(vhl_Object_obj_flag_next_Alarm_3),
                                  VHL_FN(vhl_Object_obj_flag_next_Alarm_4)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
