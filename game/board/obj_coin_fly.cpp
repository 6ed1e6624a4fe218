// obj_coin_fly: one coin of a payment. Thrown by the payout, it falls onto its own line of the counter
// top, rebounds twice, slides and rests (rippling for attention on the first two days); gathered, it
// flies straight to the coin counter, adds its worth to the day's takings and pops the counter.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/board/coin_pieces.h"
#include "runner/core/instance.h"

namespace {
int32_t v_mode = -1, v_bounce = -1, v_ground = -1, v_xx = -1, v_yy = -1, v_its_time = -1, v_to = -1,
        v_hspd_minus = -1, v_vspd_start = -1, v_sprite_index = -1, v_hspeed = -1, v_vspeed = -1, v_speed = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_image_speed = -1, v_image_index = -1, v_image_angle = -1,
        v_depth = -1, v_x = -1, v_y = -1, v_vol1 = -1, v_up_cola = -1, v_day = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode},       {"bounce", &v_bounce},           {"ground", &v_ground},
    {"xx", &v_xx},           {"yy", &v_yy},                   {"its_time", &v_its_time},
    {"to", &v_to},           {"hspd_minus", &v_hspd_minus},   {"vspd_start", &v_vspd_start},
    {"sprite_index", &v_sprite_index}, {"hspeed", &v_hspeed}, {"vspeed", &v_vspeed},
    {"speed", &v_speed},     {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_angle", &v_image_angle},
    {"depth", &v_depth},     {"x", &v_x},                     {"y", &v_y},
    {"vol1", &v_vol1},       {"up_cola", &v_up_cola},         {"day", &v_day}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
bool Mode(QBObjectBase* self, double m) { return game::Eq(R(self, v_mode), m); }

constexpr double kLeftWall = 426, kRestCola = 1120, kRestNoCola = 1312;

bool Cola() { return game::Gt(game::GReal(v_up_cola), -1); }

// The speed left after slowing by `by`; nothing once what is left is no more than one further slowing.
double Slowed(double h, double by) {
    if (!game::Eq(h, 0)) {
        if (game::Gt(h, 0)) {
            h -= by;
            if (game::Le(h - by, 0)) h = 0;
        }
        if (game::Lt(h, 0)) {
            h += by;
            if (game::Ge(h + by, 0)) h = 0;
        }
    }
    return h;
}

// The left wall reflects without loss.
void LeftWall(QBObjectBase* self) {
    if (!game::Le(R(self, v_x) + R(self, v_hspeed), kLeftWall)) return;
    Set(self, v_x, kLeftWall);
    Set(self, v_hspeed, -R(self, v_hspeed));
}

void Hint(QBObjectBase*& self, QBObjectBase*& other) {
    game::Call(b_instance_create_depth, self, other, {R(self, v_x), R(self, v_y), -21, asset::obj_hint_novibrate});
}

// Coins of one place that overlap after their first moments push apart, 1 pixel a step.
void Separate(QBObjectBase*& self, QBObjectBase*& other) {
    const double x = R(self, v_x), y = R(self, v_y);
    if (!game::Gt(R(self, v_its_time), 25) || !game::CallBool(b_place_meeting, self, other, {x, y, asset::obj_coin_fly}))
        return;
    LocalValue near = game::Call(b_instance_place, self, other, {x, y, asset::obj_coin_fly});
    double nearX = 0;
    bool same = false;
    const double to = R(self, v_to);
    game::With(self, other, RValue_ToReal(near.get()), [&](QBObjectBase* coin) {
        same = game::Eq(R(coin, v_to), to);
        nearX = R(coin, v_x);
    });
    if (!same || !game::Gt(R(self, v_bounce), 0)) return;
    double push = 0;
    if (game::Lt(x, nearX)) {
        push = -1;
        if (game::Gt(R(self, v_hspeed), 0)) Set(self, v_hspeed, R(self, v_hspeed) * -0.25);
    }
    if (game::Gt(x, nearX)) {
        push = 1;
        if (game::Lt(R(self, v_hspeed), 0)) Set(self, v_hspeed, R(self, v_hspeed) * -0.25);
    }
    Set(self, v_x, x + push);
}

void Flight(QBObjectBase*& self, QBObjectBase*& other) {
    Set(self, v_its_time, R(self, v_its_time) + 1);
    if (game::Gt(R(self, v_image_speed), 0.4)) Set(self, v_image_speed, R(self, v_image_speed) - 0.02);
    Set(self, v_vspeed, R(self, v_vspeed) + 0.7);
    Set(self, v_hspeed, Slowed(R(self, v_hspeed), R(self, v_hspd_minus)));
    Separate(self, other);
    LeftWall(self);
    const double vspeed = R(self, v_vspeed), ground = R(self, v_ground);
    if (!game::Gt(R(self, v_y) + vspeed, ground)) return;
    // Each landing is heard, louder the faster the coin fell.
    coins::PlayNumbered(self, "snd_coin_bounce_", 14, 0, game::GReal(v_vol1) * vspeed / 18, 0.95, 1.2);
    Set(self, v_y, ground);
    const double bounce = R(self, v_bounce);
    if (game::Gt(bounce, 0)) {
        Set(self, v_vspeed, R(self, v_vspd_start) * bounce);
        Set(self, v_bounce, bounce - 0.3);
        return;
    }
    Set(self, v_mode, 1);
    Set(self, v_vspeed, 0);
    Set(self, v_image_speed, 0);
    Set(self, v_image_index, 0);
}

void Slide(QBObjectBase*& self, QBObjectBase*& other) {
    LeftWall(self);
    Set(self, v_hspeed, Slowed(R(self, v_hspeed), 0.25));
    // Beyond its limit the coin creeps back, sliding or not.
    const double limit = Cola() ? kRestCola : kRestNoCola;
    if (game::Gt(R(self, v_x), limit)) Set(self, v_x, R(self, v_x) - 1);
    if (!game::Eq(R(self, v_hspeed), 0) || game::Gt(R(self, v_x), limit)) return;
    Set(self, v_mode, 2);
    if (game::Lt(game::GReal(v_day), 3)) {
        Hint(self, other);
        game::SetAlarm(self, 1, 60);
    }
}

void ToCounter(QBObjectBase*& self, QBObjectBase*& other) {
    if (game::Lt(R(self, v_image_xscale), 1.15)) {
        Set(self, v_image_xscale, R(self, v_image_xscale) + 0.01);
        Set(self, v_image_yscale, R(self, v_image_xscale));
    }
    Set(self, v_speed, R(self, v_speed) + 0.4);
    const double distance =
        game::CallReal(b_point_distance, self, other, {R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)});
    if (!game::Lt(distance, R(self, v_speed))) return;
    coins::AddToTakings(self, other, coins::ValueOf(R(self, v_sprite_index)));
    game::Call(b_instance_destroy, self, other);
    coins::PlayNumbered(self, "snd_coin_add_", 10, 0, game::GReal(v_vol1) * 0.9, 1, 1.2);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coin_fly_Create_0) {
    VHL_TRACE("vhl_Object_obj_coin_fly_Create_0");
    Set(self, v_image_xscale, 0.7);
    Set(self, v_image_yscale, 0.7);
    Set(self, v_image_speed, 1.3);
    Set(self, v_bounce, 0.6);
    Set(self, v_mode, 0);
    // Without a counter the coin's end point is its own place; gathered, it counts at once.
    double xx = R(self, v_x), yy = R(self, v_y);
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_coin_icon})) {
        xx = game::ObjReal(asset::obj_coin_icon, v_x);
        yy = game::ObjReal(asset::obj_coin_icon, v_y);
    }
    Set(self, v_xx, xx);
    Set(self, v_yy, yy);
    Set(self, v_ground, game::CallReal(b_irandom_range, self, other, {464, 488}));
}

GAME_EVENT(vhl_Object_obj_coin_fly_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_coin_fly_Alarm_0");
    (void)other;
    Set(self, v_depth, 100);
}

// The resting coin's ripple: every 60-90 steps on day 1, 90-120 on day 2.
GAME_EVENT(vhl_Object_obj_coin_fly_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_coin_fly_Alarm_1");
    if (!Mode(self, 2)) return;
    Hint(self, other);
    double next = game::CallReal(b_irandom_range, self, other, {60, 90});
    if (game::Eq(game::GReal(v_day), 2)) next += 30;
    game::SetAlarm(self, 1, next);
}

// Each block tests the mode afresh: a coin that lands and lies still slides in the same step.
GAME_EVENT(vhl_Object_obj_coin_fly_Step_0) {
    VHL_TRACE("vhl_Object_obj_coin_fly_Step_0");
    if (Mode(self, 2)) return;
    if (Mode(self, 0)) Flight(self, other);
    if (Mode(self, 1)) Slide(self, other);
    if (Mode(self, 3)) ToCounter(self, other);
}

// Gathered: in front of the lying coins, straight to the counter, speeding up as it goes.
GAME_EVENT(vhl_Object_obj_coin_fly_Other_10) {
    VHL_TRACE("vhl_Object_obj_coin_fly_Other_10");
    coins::PlayNumbered(self, "snd_coin_collect_", 8, 0,
                        game::GReal(v_vol1) * game::CallReal(b_random_range, self, other, {0.65, 0.8}), 1, 1.2);
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_coin_icon})) {
        coins::AddToTakings(self, other, coins::ValueOf(R(self, v_sprite_index)));
        game::Call(b_instance_destroy, self, other);
        return;
    }
    Set(self, v_depth, -20);
    game::Call(b_move_towards_point, self, other, {R(self, v_xx), R(self, v_yy), 0.2});
    Set(self, v_mode, 3);
    Set(self, v_image_xscale, 0.7);
    Set(self, v_image_yscale, 0.7);
    Set(self, v_image_angle, 270);
    Set(self, v_image_speed, 0.8);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coin_fly_Create_0), VHL_FN(vhl_Object_obj_coin_fly_Alarm_0),
                                  VHL_FN(vhl_Object_obj_coin_fly_Alarm_1),  VHL_FN(vhl_Object_obj_coin_fly_Step_0),
                                  VHL_FN(vhl_Object_obj_coin_fly_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
