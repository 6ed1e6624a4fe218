// obj_basbousa_give: a dessert flying from below the screen to an upset customer. It slows and shrinks
// on the way, lands exactly on its point, pops while it spins, calms the bar and the customer of its
// own place, then shrinks and fades away.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"

namespace {
// Each id starts at -1 and is passed by address to the registrar through kVariables, so a variable
// used in this code needs both an id here and a row there.
int32_t v_to = -1, v_xx = -1, v_yy = -1, v_spd = -1, v_mode = -1, v_x = -1, v_y = -1, v_speed = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_image_angle = -1, v_image_alpha = -1, v_mood = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {{"to", &v_to},         {"xx", &v_xx},
                                      {"yy", &v_yy},         {"spd", &v_spd},
                                      {"mode", &v_mode},     {"x", &v_x},
                                      {"y", &v_y},           {"speed", &v_speed},
                                      {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
                                      {"image_angle", &v_image_angle},   {"image_alpha", &v_image_alpha},
                                      {"mood", &v_mood},     {"vol1", &v_vol1}};
using namespace game::builtins;
// Screen y grows downward, so the dessert rises from larger y values towards 400 and begins to
// shrink once it is above 790.
constexpr double kLandY = 400, kShrinkBelowY = 790, kSmallest = 0.4, kPopped = 0.6;

using game::self_values::R;
using game::self_values::Add;
// The y scale is copied from the x scale, not stepped by itself, so the two can't drift apart.
void Grow(QBObjectBase* self, double by) {
    Add(self, v_image_xscale, by);
    vhl::SetReal(self, v_image_yscale, R(self, v_image_xscale));
}
// Reads xx and yy, so both must be set before the first call; Create fills yy just before it asks
// for the distance.
double Remaining(QBObjectBase* self) {
    return game::CallReal(b_point_distance, self, self, {R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)});
}
void Sound(QBObjectBase* self, double sound, double gain, double low, double high) {
    const double pitch = game::CallReal(b_random_range, self, self, {low, high});
    game::Call(b_audio_play_sound, self, self, {sound, 1, false, gain, 0, pitch});
}

// The bar and the customer of this dessert's place calm down.
void Calm(QBObjectBase*& self, QBObjectBase*& other) {
    // Read up front, because inside the callbacks the instance at hand is a bar or a customer,
    // each with a `to` of its own.
    const double to = R(self, v_to);
    game::With(self, other, asset::obj_anger, [&](QBObjectBase* bar) {
        if (game::Eq(R(bar, v_to), to)) game::SetAlarm(bar, 2, 1);
    });
    game::With(self, other, asset::obj_zbon, [&](QBObjectBase* customer) {
        if (game::Eq(R(customer, v_to), to)) vhl::SetReal(customer, v_mood, 0);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_basbousa_give_Create_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_give_Create_0");
    (void)other;
    Sound(self, asset::snd_dessert_launch, game::GReal(v_vol1), 1, 1.3);
    vhl::SetReal(self, v_yy, kLandY);
    // The speed would cover the way in 40 steps, but Step takes 0.1 off each time. From 800 away
    // it starts at 20, has gone 718 after 40 steps and lands on step 46. The stopping distance is
    // about d * d / 320, so a start nearer than about 320 would run out of speed before arriving.
    vhl::SetReal(self, v_spd, Remaining(self) / 40);
    game::Call(b_move_towards_point, self, self, {R(self, v_xx), R(self, v_yy), R(self, v_spd)});
    vhl::SetReal(self, v_mode, 0);
}

GAME_EVENT(vhl_Object_obj_basbousa_give_Step_0) {
    VHL_TRACE("vhl_Object_obj_basbousa_give_Step_0");
    // Read once, so a mode set further down takes effect on the next step. 0 is the flight, 1 the
    // pop, 2 the fade.
    const double mode = R(self, v_mode);
    if (game::Eq(mode, 0)) {
        Add(self, v_speed, -0.1);
        if (game::Lt(R(self, v_y), kShrinkBelowY) && game::Gt(R(self, v_image_xscale), kSmallest)) Grow(self, -0.025);
        // When less is left than the coming move would cover, he is put on the point by hand;
        // otherwise he would fly past it and the distance would grow again.
        if (game::Lt(Remaining(self), R(self, v_speed))) {
            game::Run(vhl_Script_scr_vibrate, self, other);
            Sound(self, asset::snd_dessert_land, game::GReal(v_vol1) * 0.8, 0.95, 1.1);
            vhl::SetReal(self, v_x, R(self, v_xx));
            vhl::SetReal(self, v_y, R(self, v_yy));
            vhl::SetReal(self, v_speed, 0);
            vhl::SetReal(self, v_mode, 1);
        }
        return;
    }
    if (game::Gt(mode, 0)) Add(self, v_image_angle, 15);
    if (game::Eq(mode, 1)) {
        Grow(self, 0.05);
        // From 0.4 this takes about four steps. Moving to mode 2 at once makes Calm run a single
        // time.
        if (game::Ge(R(self, v_image_xscale), kPopped)) {
            Calm(self, other);
            vhl::SetReal(self, v_mode, 2);
        }
    } else if (game::Eq(mode, 2)) {
        Grow(self, -0.05);
        Add(self, v_image_alpha, -0.1);
        // An alpha of 1 lasts about ten steps, in which the scale loses 0.5, so from 0.6 it is
        // still above zero at the end.
        if (game::Le(R(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_basbousa_give_Create_0),
                                  VHL_FN(vhl_Object_obj_basbousa_give_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
