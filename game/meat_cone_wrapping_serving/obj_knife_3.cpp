// obj_knife_3: the automatic knife of the top knife level. It turns its blade down, pushes its arm
// out and sweeps the blade up and down over the cone, which cuts a slice at each touch; sent home on
// a full box, it drops to rest, pulls its arm in and turns the blade back. The meat box restarts it.
// The spit draws it.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/meat_cone_wrapping_serving/cone.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_mode = -1, v_knife_x = -1, v_spd = -1, v_cutting = -1, v_going = -1, v_knife_side = -1, v_knife_ok = -1,
        v_played_snd_off = -1, v_y = -1, v_ystart = -1, v_image_angle = -1, v_image_index = -1, v_image_speed = -1,
        v_up_knife = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode},         {"knife_x", &v_knife_x},     {"spd", &v_spd},
    {"cutting", &v_cutting},   {"going", &v_going},         {"knife_side", &v_knife_side},
    {"knife_ok", &v_knife_ok}, {"played_snd_off", &v_played_snd_off}, {"y", &v_y},
    {"ystart", &v_ystart},     {"image_angle", &v_image_angle}, {"image_index", &v_image_index},
    {"image_speed", &v_image_speed}, {"up_knife", &v_up_knife}};
using namespace game::builtins;

constexpr double kArmOut = 85, kArmIn = 35, kTop = 228, kBottom = 475, kDown = -90;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Is;

// Blade down, then the arm out; once both are there the sweep begins and the cone takes the knife.
void TurnIntoPlace(QBObjectBase* self) {
    if (game::Gt(R(self, v_image_angle), kDown))
        Set(self, v_image_angle, game::Le(R(self, v_image_angle) - 3, kDown) ? kDown : R(self, v_image_angle) - 3);
    if (Is(self, v_image_angle, kDown) && game::Lt(R(self, v_knife_x), kArmOut))
        Set(self, v_knife_x, game::Ge(R(self, v_knife_x) + 4, kArmOut) ? kArmOut : R(self, v_knife_x) + 4);
    if (Is(self, v_image_angle, kDown) && Is(self, v_knife_x, kArmOut)) {
        Set(self, v_image_speed, 0.4);
        Set(self, v_mode, 2);
        Set(self, v_going, 1);
        Set(self, v_knife_side, -1);
        Cone_TakeKnife(self);
    }
}

// The blade runs between the two heights and the arm between in and out; a mark of 2 or -2 makes a
// turn take effect from the next step, so a turn never moves twice in one step.
void Sweep(QBObjectBase* self) {
    const double spd = R(self, v_spd);
    if (Is(self, v_going, 1)) {
        Set(self, v_y, R(self, v_y) - spd);
        if (game::Lt(R(self, v_y), kTop)) Set(self, v_going, 2);
    }
    if (Is(self, v_going, -1)) {
        Set(self, v_y, R(self, v_y) + spd);
        if (game::Gt(R(self, v_y), kBottom)) Set(self, v_going, -2);
    }
    if (Is(self, v_going, 2)) Set(self, v_going, -1);
    if (Is(self, v_going, -2)) Set(self, v_going, 1);
    if (Is(self, v_knife_side, 1)) {
        Set(self, v_knife_x, R(self, v_knife_x) + 8);
        if (game::Ge(R(self, v_knife_x), kArmOut)) Set(self, v_knife_side, 2);
    }
    if (Is(self, v_knife_side, -1)) {
        Set(self, v_knife_x, R(self, v_knife_x) - 8);
        if (game::Le(R(self, v_knife_x), kArmIn)) Set(self, v_knife_side, -2);
    }
    if (Is(self, v_knife_side, 2)) Set(self, v_knife_side, -1);
    if (Is(self, v_knife_side, -2)) Set(self, v_knife_side, 1);
}

// Home: the blade down to rest while the arm goes fully out, then the arm in, the stop sound once,
// and the blade turned back.
void GoHome(QBObjectBase* self, QBObjectBase* other) {
    const double ystart = R(self, v_ystart);
    Set(self, v_y, game::Ge(R(self, v_y) + 2, ystart) ? ystart : R(self, v_y) + 2);
    if (Is(self, v_knife_ok, 0)) {
        if (game::Ge(R(self, v_knife_x) + 3, kArmOut)) {
            Set(self, v_knife_x, kArmOut);
            Set(self, v_knife_ok, 1);
        } else {
            Set(self, v_knife_x, R(self, v_knife_x) + 3);
        }
        return;
    }
    if (!Is(self, v_knife_ok, 1) || !Is(self, v_y, ystart)) return;
    if (game::Gt(R(self, v_knife_x), 0)) {
        Set(self, v_knife_x, game::Le(R(self, v_knife_x) - 2, 0) ? 0 : R(self, v_knife_x) - 2);
        return;
    }
    if (!Is(self, v_knife_x, 0)) return;
    if (Is(self, v_played_snd_off, 0)) {
        Set(self, v_played_snd_off, 1);
        game::Call(b_audio_sound_gain, self, other, {asset::snd_autoknife_run, 0, 250});
        Station_PlaySound(self, asset::snd_autoknife_stop, 0.75, 1);
    }
    if (game::Lt(R(self, v_image_angle), 0)) {
        Set(self, v_image_angle, R(self, v_image_angle) + 2);
    } else if (Is(self, v_image_angle, 0)) {
        Set(self, v_mode, 0);
        Set(self, v_image_index, 0);
        Set(self, v_image_speed, 0);
    }
}
}  // namespace

GAME_EVENT(vhl_Object_obj_knife_3_Create_0) {
    VHL_TRACE("vhl_Object_obj_knife_3_Create_0");
    if (game::Lt(game::GReal(v_up_knife), 2)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    Set(self, v_image_speed, 0);
    Set(self, v_mode, 0);
    Set(self, v_knife_x, 0);
    game::SetAlarm(self, 0, 30);
    Set(self, v_spd, 2.8);
    Set(self, v_cutting, 0);
}

GAME_EVENT(vhl_Object_obj_knife_3_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_knife_3_Alarm_0");
    (void)other;
    Set(self, v_mode, 1);
    Set(self, v_image_index, 1);
    Set(self, v_image_speed, 0.15);
    Set(self, v_played_snd_off, 0);
    Station_PlaySound(self, asset::snd_autoknife_start, 0.75, 1);
}

GAME_EVENT(vhl_Object_obj_knife_3_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_knife_3_Alarm_1");
    (void)other;
    Set(self, v_cutting, 0);
}

GAME_EVENT(vhl_Object_obj_knife_3_Step_0) {
    VHL_TRACE("vhl_Object_obj_knife_3_Step_0");
    if (Is(self, v_mode, 1)) TurnIntoPlace(self);
    if (Is(self, v_mode, 2)) Sweep(self);
    if (Is(self, v_mode, 3)) GoHome(self, other);
}

// The spit draws the knife.
GAME_EVENT(vhl_Object_obj_knife_3_Draw_0) {
    VHL_TRACE("vhl_Object_obj_knife_3_Draw_0");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_knife_3_Create_0), VHL_FN(vhl_Object_obj_knife_3_Alarm_0),
                                  VHL_FN(vhl_Object_obj_knife_3_Alarm_1), VHL_FN(vhl_Object_obj_knife_3_Step_0),
                                  VHL_FN(vhl_Object_obj_knife_3_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
