// obj_knife_hits: the mark of one stroke at the potato cutter. It asks for a short vibration, sounds
// higher the faster it moves, fades in while it drifts off, and fades out after its time or fast once
// the cutter is no longer held.
#include "game/base/builtins.h"
#include "game/fries_station/fries.h"

namespace {
// Moves a mark through the values of `mode`: Create sets 1, Step then raises the opacity until it
// is full, sets 0 and starts alarm 0, and that alarm sets -1 for the slow fade. Step looks at the
// cutter before it reads the mode, so letting go forces -2, the quick fade, from any stage. Fade
// does the dimming for -1 and -2 and destroys the mark at the end.
int32_t v_mode = -1, v_image_alpha = -1, v_image_speed = -1, v_image_index = -1, v_image_angle = -1, v_x = -1,
        v_y = -1, v_speed = -1, v_pressed = -1, v_rjaj = -1, v_up_patata = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode},       {"image_alpha", &v_image_alpha}, {"image_speed", &v_image_speed},
    {"image_index", &v_image_index}, {"image_angle", &v_image_angle}, {"x", &v_x},
    {"y", &v_y},             {"speed", &v_speed},             {"pressed", &v_pressed},
    {"rjaj", &v_rjaj},       {"up_patata", &v_up_patata},     {"vol1", &v_vol1}};
using namespace game::builtins;

// Subtracts first and tests afterwards, so the mark goes in the same step that its opacity reaches
// 0. From full opacity, 0.15 a step leaves 0.1 after six calls and ends on the seventh.
void Fade(QBObjectBase* self, QBObjectBase* other, double by) {
    vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) - by);
    if (game::Le(game::Real(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_knife_hits_Create_0) {
    VHL_TRACE("vhl_Object_obj_knife_hits_Create_0");
    const double level = game::GReal(v_up_patata);
    if (game::Eq(game::GReal(v_rjaj), 1) && !game::Eq(level, 2)) {
        if (game::Eq(level, 0)) game::Run(vhl_Script_scr_vibrate_custom, self, other, {60, 80});
        else if (game::Eq(level, 1)) game::Run(vhl_Script_scr_vibrate_custom, self, other, {50, 60});
    }
    vhl::SetReal(self, v_image_alpha, 0);
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_image_index, game::CallReal(b_irandom, self, other, {1}));
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_image_angle, game::CallReal(b_irandom, self, other, {360}));
    // A mark outside the cutting board heading away from it turns back towards it.
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), a = game::Real(self, v_image_angle);
    // Angles run anticlockwise with 90 pointing up the screen, so at (1400, 400) a drawn 135, up
    // and left, becomes 315, down and right.
    if (x < 1510 && y < 460 && a > 90 && a < 180) vhl::SetReal(self, v_image_angle, a + 180);
    else if (x < 1510 && y > 480 && a > 180 && a < 270) vhl::SetReal(self, v_image_angle, a - 180);
    else if (x > 1540 && y < 460 && a < 90) vhl::SetReal(self, v_image_angle, a + 180);
    else if (x > 1540 && y > 480 && a > 270) vhl::SetReal(self, v_image_angle, a - 180);
    // Must come before the sound, whose pitch reads the speed set here: 2.5 gives 0.9 and 4.5
    // gives 1.3.
    game::Call(b_motion_set, self, other, {game::Real(self, v_image_angle), Station_Random(self, 2.5, 4.5)});
    // Gain before pitch: the draws keep this order.
    const double gain = game::GReal(v_vol1) * Station_Random(self, 0.5, 0.75);
    game::Call(b_audio_play_sound, self, other,
               {asset::snd_potato_hit, 1, false, gain, 0, 0.4 + game::Real(self, v_speed) / 5});
}

GAME_EVENT(vhl_Object_obj_knife_hits_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_knife_hits_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_mode, -1);
}

GAME_EVENT(vhl_Object_obj_knife_hits_Step_0) {
    VHL_TRACE("vhl_Object_obj_knife_hits_Step_0");
    if (!game::Eq(game::ObjReal(asset::obj_patata_click, v_pressed), 1)) {
        vhl::SetReal(self, v_mode, -2);
        // Stops a hold still counting down, which would otherwise put mode back to -1.
        game::SetAlarm(self, 0, -1);
    }
    const double mode = game::Real(self, v_mode);
    if (game::Eq(mode, 1)) {
        vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) + 0.2);
        // An equality test, so the increment has to land on 1, as 0.2 does on the fifth step from
        // 0.
        if (game::Eq(game::Real(self, v_image_alpha), 1)) {
            vhl::SetReal(self, v_mode, 0);
            game::SetAlarm(self, 0, 6);
        }
    } else if (game::Eq(mode, -1)) {
        Fade(self, other, 0.15);
    } else if (game::Eq(mode, -2)) {
        Fade(self, other, 0.2);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_knife_hits_Create_0), VHL_FN(vhl_Object_obj_knife_hits_Alarm_0),
                                  VHL_FN(vhl_Object_obj_knife_hits_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
