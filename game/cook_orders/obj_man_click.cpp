// obj_man_click: the hit area over the worker. A press brings his left arm out (he turns to the
// station and speaks), folds or unfolds its signs, sends it back or calls it out again, or takes it
// away while it still stands at its start; during the welcome it only answers with a sound.
#include "game/base/builtins.h"
#include "game/cook_orders/cook_figure.h"
#include "game/customers/cook_scripts.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/instance.h"

namespace {
// Each of these is a variable id, not a value. They start at -1, and the table below ties each
// name to its slot, so a new variable needs both a slot and a row.
int32_t v_image_xscale = -1, v_image_yscale = -1, v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_mode = -1,
        v_xx = -1, v_yy = -1, v_visible = -1, v_up_man = -1, v_vol1 = -1, v_hide = -1;
const VhlVariableLink kVariables[] = {
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"x", &v_x}, {"y", &v_y},
    {"xstart", &v_xstart}, {"ystart", &v_ystart}, {"mode", &v_mode}, {"xx", &v_xx}, {"yy", &v_yy},
    {"visible", &v_visible}, {"up_man", &v_up_man}, {"vol1", &v_vol1}, {"hide", &v_hide}};
using namespace game::builtins;
game::Builtin& b_device_pressed = b_device_mouse_check_button_pressed;

// Controls over the worker that keep a press for themselves: the arm's signs stand over his chest.
constexpr int32_t kOverlapping[] = {asset::obj_knife_click, asset::obj_debs_click, asset::obj_kavrerma,
                                    asset::obj_signs_click};

// The device's position is read afresh on each call. The target may be one instance's id or an
// object index, and both are passed as a plain number.
bool Meets(QBObjectBase* self, QBObjectBase* other, int device, double target) {
    return game::CallBool(b_position_meeting, self, other,
                          {game::CallReal(b_device_mouse_x, self, other, {device}),
                           game::CallReal(b_device_mouse_y, self, other, {device}), target});
}

// The arm's swing sound: the other one silenced, this one at full gain from `offset` seconds.
void ArmSound(QBObjectBase* self, QBObjectBase* other, double sound, double offset) {
    // Both sounds are stopped, the one about to play included, so quick presses restart the swing
    // and never layer it.
    game::Call(b_audio_stop_sound, self, other, {asset::snd_arm_out});
    game::Call(b_audio_stop_sound, self, other, {asset::snd_arm_back});
    game::Call(b_audio_sound_gain, self, other, {sound, 1, 0});
    // The gain played is half of global vol1, and a pitch between 0.9 and 1.1 keeps repeated
    // swings from sounding identical.
    game::Call(b_audio_play_sound, self, other,
               {sound, 1, false, game::GReal(v_vol1) * 0.5, offset,
                game::CallReal(b_random_range, self, other, {0.9, 1.1})});
}

// A reversal catches the arm in mid-swing, so the sound skips its first 0.24 to 0.46 seconds;
// BringOut passes 0 to play it whole.
double ReverseOffset(QBObjectBase* self, QBObjectBase* other) {
    return game::CallReal(b_random_range, self, other, {0.24, 0.46});
}

void BringOut(QBObjectBase*& self, QBObjectBase*& other) {
    game::Run(vhl_Script_scr_stop_eat_speak, self, other);
    ArmSound(self, other, asset::snd_arm_out, 0);
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        game::Call(b_event_user, head, other, {1});
        game::Run(vhl_Script_scr_man_speak, head, other);
    });
    game::Call(b_instance_create_depth, self, other, {-45, 452, -20, asset::obj_arm_left});
    // The shift is counted from xstart and not from x, so bringing the arm out again leaves the
    // area at the same place and does not push it another 30 to the left.
    game::With(self, other, asset::obj_man_click,
               [&](QBObjectBase* area) { vhl::SetReal(area, v_x, game::Real(area, v_xstart) - 30); });
}

// The press on the arm that is out; false ends the event.
bool Steer(QBObjectBase*& self, QBObjectBase*& other) {
    // Carries the verdict out of the lambda. It stays true unless a branch below clears it.
    bool go_on = true;
    game::With(self, other, asset::obj_arm_left, [&](QBObjectBase* arm) {
        // Tested before the mode, so an arm standing at its start is removed whatever its mode is.
        if (game::Eq(game::Real(arm, v_x), game::Real(arm, v_xstart)) &&
            game::Eq(game::Real(arm, v_y), game::Real(arm, v_ystart))) {
            // Still at its start: taken away at once.
            cook::SetMood(0);
            // Mood 0 runs no program, so the head's alarm 11 is set to draw the next mood in 120
            // to 300 steps.
            cook::SetAlarmOf(arm, other, asset::obj_man_head, 11,
                             game::CallReal(b_irandom_range, arm, other, {120, 300}));
            // The same pose as when the arm is sent back; calling it out again uses 102 and -25
            // instead.
            cook::Pose(90, 0.4, 0, 0.83);
            cook::SetOf(asset::obj_arm_right, v_hide, 2);
            game::Call(b_instance_destroy, arm, other, {asset::obj_arm_box});
            game::Call(b_instance_destroy, arm, other);
            return go_on = false;
        }
        const double mode = game::Real(arm, v_mode);
        // Modes 1 and 2 are the two states with the signs showing. A press only swaps them, and
        // the arm itself stays where it is.
        if (game::Eq(mode, 1) || game::Eq(mode, 2)) {
            vhl::SetReal(arm, v_mode, game::Eq(mode, 1) ? 2 : 1);
            return go_on = false;
        }
        if (game::Eq(mode, 0)) {
            ArmSound(arm, other, asset::snd_arm_back, ReverseOffset(arm, other));
            cook::Pose(90, 0.4, 0, 0.83);
            // Mode -1 marks the way back, which lets the next press turn the arm round before it
            // reaches its start.
            vhl::SetReal(arm, v_mode, -1);
            game::Call(b_move_towards_point, arm, other,
                       {game::Real(arm, v_xstart), game::Real(arm, v_ystart), 8});
            cook::SetOf(asset::obj_arm_box, v_mode, -1);
            return go_on = false;
        }
        // The only handled mode that leaves go_on true, so the remaining devices are still polled
        // in this step.
        if (game::Eq(mode, -1)) {
            ArmSound(arm, other, asset::snd_arm_out, ReverseOffset(arm, other));
            game::With(self, other, asset::obj_man_head,
                       [&](QBObjectBase* head) { game::Run(vhl_Script_scr_man_speak, head, other); });
            cook::Pose(102, 0.4, -25, 0.83);
            vhl::SetReal(arm, v_mode, 0);
            // Heads for xx, yy, the arm's outer position, at the same speed of 8 as the way back.
            game::Call(b_move_towards_point, arm, other, {game::Real(arm, v_xx), game::Real(arm, v_yy), 8});
            cook::SetOf(asset::obj_arm_box, v_mode, 1);
        }
        return true;
    });
    return go_on;
}

// One device's press; false ends the event.
bool Press(QBObjectBase*& self, QBObjectBase*& other, int device) {
    // True here means "not for us": no press, or one outside the area, passes the turn to the next
    // device.
    if (!game::CallBool(b_device_pressed, self, other, {device, 1})) return true;
    // The instance's own id is the target, so the test covers this very area and not whichever
    // obj_man_click is found.
    if (!Meets(self, other, device, double(static_cast<CInstance*>(self)->id))) return true;
    LocalValue shown = game::ObjRead(asset::obj_pause, v_visible);
    // While obj_pause is hidden the worker does not react, and the other devices are skipped as
    // well.
    if (!RValue_ToBool(shown.get())) return false;
    for (int32_t control : kOverlapping)
        if (Meets(self, other, device, control)) return false;
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_welcome})) {
        game::Call(b_audio_play_sound, self, other, {asset::snd_full_signal, 1, false, game::GReal(v_vol1)});
        game::Run(vhl_Script_scr_vibrate, self, other);
        return false;
    }
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_arm_left})) {
        BringOut(self, other);
        return true;
    }
    // While global up_man is 1, an arm already out ignores the press. Bringing out a new arm is
    // decided above and does not depend on it.
    if (game::Eq(game::GReal(v_up_man), 1)) return false;
    game::Run(vhl_Script_scr_stop_eat_speak, self, other);
    // Alarm 1 of the head picks a gaze; set to 1, it makes him look somewhere new almost at once.
    cook::SetAlarmOf(self, other, asset::obj_man_head, 1, 1);
    return Steer(self, other);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_man_click_Create_0) {
    VHL_TRACE("vhl_Object_obj_man_click_Create_0");
    (void)other;
    // The scales stretch the mask that position_meeting tests, so they set how much of the worker
    // can be pressed.
    vhl::SetReal(self, v_image_xscale, 13);
    vhl::SetReal(self, v_image_yscale, 28);
}

GAME_EVENT(vhl_Object_obj_man_click_Step_1) {
    VHL_TRACE("vhl_Object_obj_man_click_Step_1");
    // Polls three touches, 0 to 2, in order. The first one that Press settles with false keeps the
    // later ones from acting in this step.
    for (int device = 0; device < 3; ++device)
        if (!Press(self, other, device)) return;
}

namespace {
// An event handler added to this file needs a row here as well.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_man_click_Create_0), VHL_FN(vhl_Object_obj_man_click_Step_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
