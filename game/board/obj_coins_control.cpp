// obj_coins_control: one payment. It waits where its payer put it until one of its user events runs:
// 0 a customer's order (with a shake sound and steering by counter place), 1 the thief's loot
// (pieces given), 2 the beggar's coins. The amount is split into gold, bronze and silver pieces, every
// piece is thrown at once as a flying coin, and the controller is gone.
#include <algorithm>
#include <cmath>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/board/coin_pieces.h"
#include "runner/core/instance.h"

namespace {
int32_t v_coins = -1, v_to = -1, v_golds = -1, v_bronzes = -1, v_silvers = -1, v_x = -1, v_y = -1,
        v_sprite_index = -1, v_direction = -1, v_speed = -1, v_hspeed = -1, v_vspeed = -1, v_vspd_start = -1,
        v_hspd_minus = -1, v_its_time = -1, v_dele = -1, v_vol1 = -1, v_up_thief = -1, v_up_wasa3 = -1,
        v_up_cola = -1;
const VhlVariableLink kVariables[] = {
    {"coins", &v_coins},         {"to", &v_to},
    {"golds", &v_golds},         {"bronzes", &v_bronzes},
    {"silvers", &v_silvers},     {"x", &v_x},
    {"y", &v_y},                 {"sprite_index", &v_sprite_index},
    {"direction", &v_direction}, {"speed", &v_speed},
    {"hspeed", &v_hspeed},       {"vspeed", &v_vspeed},
    {"vspd_start", &v_vspd_start}, {"hspd_minus", &v_hspd_minus},
    {"its_time", &v_its_time},   {"dele", &v_dele},
    {"vol1", &v_vol1},           {"up_thief", &v_up_thief},
    {"up_wasa3", &v_up_wasa3},   {"up_cola", &v_up_cola}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;

// A run splits and throws at most this many.
constexpr int kMost = 999;

// How the coins of each user event leave the payer: the offsets of their creation point, their depth,
// the point they are thrown away from, their speed, and (user events 1 and 2) the steering factor
// towards x 410.
struct Launch {
    double dxLow, dxHigh, dyLow, dyHigh, depth, alarm0, awayDx, awayDy, speedLow, speedHigh, steerLow, steerHigh,
        itsTime;
    bool customer;  // user event 0: vertical change by choice, held horizontal speed, place steering
};
constexpr Launch kLaunch[3] = {
    {-30, 30, -40, 30, 100, -1, 0, 200, 12, 16, 0, 0, 10, true},
    {-45, 35, -45, 30, 201, 7, 180, 240, 10, 15, 0.012, 0.02, -60, false},
    {-45, 35, -45, 30, 201, 7, 180, 240, 10, 15, 0.009, 0.015, -60, false},
};

// Steering of a customer's coins by counter place: the first row matching the expansion level, the
// place and whether a cola machine is owned. `flipAbove` negates hspeed above it (NaN: never), then
// `minus` is taken off, then (x - ref) / div when div is not 0.
struct Steer {
    double wasa3, to;
    int cola;  // 1 owned, 0 not
    double itsTime, flipAbove, minus, ref, div;
};
constexpr double kNever = NAN;
constexpr Steer kSteer[] = {
    {0, 3, 1, 0, 0, 3, 0, 0},           {1, 3, 1, -5, 1, 1, 0, 0},        {1, 4, 1, -20, 0, 6, 0, 0},
    {1, 4, 0, -15, 0, 2.5, 0, 0},       {2, 3, 1, -10, kNever, 0, 954, 80}, {2, 4, 1, -25, 0, 2, 1186, 50},
    {2, 4, 0, -10, kNever, 0.4, 1186, 30}, {2, 5, 1, -40, 0, 5.5, 1418, 50}, {2, 5, 0, -35, 0, 2.5, 1418, 60},
};

void SteerByPlace(QBObjectBase* coin, double to) {
    if (game::Eq(to, 1)) Set(coin, v_hspeed, R(coin, v_hspeed) + 1);
    const double wasa3 = game::GReal(v_up_wasa3);
    const int cola = game::Gt(game::GReal(v_up_cola), -1) ? 1 : 0;
    for (const Steer& s : kSteer) {
        if (!game::Eq(wasa3, s.wasa3) || !game::Eq(to, s.to) || cola != s.cola) continue;
        Set(coin, v_its_time, s.itsTime);
        double h = R(coin, v_hspeed);
        if (!std::isnan(s.flipAbove) && game::Gt(h, s.flipAbove)) h = -h;
        h -= s.minus;
        if (s.div != 0) h -= (R(coin, v_x) - s.ref) / s.div;
        Set(coin, v_hspeed, h);
        return;
    }
}

double Pieces(QBObjectBase* self) { return R(self, v_golds) + R(self, v_bronzes) + R(self, v_silvers); }

double Worth(QBObjectBase* self) {
    return 10 * R(self, v_golds) + 5 * R(self, v_bronzes) + R(self, v_silvers);
}

// Tens first (a gold, or two bronzes a third of the time), then at most one five (a bronze, or five
// silvers a third of the time), then ones; what 999 passes leave stays in `coins`.
void Split(QBObjectBase* self, QBObjectBase* other) {
    for (int32_t id : {v_golds, v_bronzes, v_silvers}) Set(self, id, 0);
    for (int pass = 0; pass < kMost; ++pass) {
        if (game::Ge(R(self, v_coins), 10)) {
            Set(self, v_coins, R(self, v_coins) - 10);
            if (game::Eq(game::CallReal(b_choose, self, other, {0, 1, 2}), 0)) Set(self, v_bronzes, R(self, v_bronzes) + 2);
            else Set(self, v_golds, R(self, v_golds) + 1);
        }
        if (game::Ge(R(self, v_coins), 5) && game::Lt(R(self, v_coins), 10)) {
            Set(self, v_coins, R(self, v_coins) - 5);
            if (game::Eq(game::CallReal(b_choose, self, other, {0, 1, 2}), 0)) Set(self, v_silvers, R(self, v_silvers) + 5);
            else Set(self, v_bronzes, R(self, v_bronzes) + 1);
        }
        if (game::Gt(R(self, v_coins), 0) && game::Lt(R(self, v_coins), 5)) {
            Set(self, v_coins, R(self, v_coins) - 1);
            Set(self, v_silvers, R(self, v_silvers) + 1);
        }
        if (game::Le(R(self, v_coins), 0)) break;
    }
}

// One coin of the payment: its piece taken from the controller's counts, gold first.
void Throw(QBObjectBase*& self, QBObjectBase*& other, const Launch& l) {
    const double cx = R(self, v_x), cy = R(self, v_y);
    const double x = cx + game::CallReal(b_irandom_range, self, other, {l.dxLow, l.dxHigh});
    const double y = cy + game::CallReal(b_irandom_range, self, other, {l.dyLow, l.dyHigh});
    LocalValue id = game::Call(b_instance_create_depth, self, other, {x, y, l.depth, asset::obj_coin_fly});
    const double to = R(self, v_to);
    QBObjectBase* const control = self;
    game::With(self, other, RValue_ToReal(id.get()), [&](QBObjectBase* coin) {
        if (game::Gt(R(control, v_golds), 0)) {
            Set(control, v_golds, R(control, v_golds) - 1);
            Set(coin, v_sprite_index, asset::spr_coin_gold);
        }
        if (game::Eq(R(coin, v_sprite_index), asset::spr_coin_silver) && game::Gt(R(control, v_bronzes), 0)) {
            Set(control, v_bronzes, R(control, v_bronzes) - 1);
            Set(coin, v_sprite_index, asset::spr_coin_bronze);
        }
        if (game::Eq(R(coin, v_sprite_index), asset::spr_coin_silver)) Set(control, v_silvers, R(control, v_silvers) - 1);
        if (l.alarm0 > 0) game::SetAlarm(coin, 0, l.alarm0);
        Set(coin, v_to, to);
        const double bx = R(coin, v_x), by = R(coin, v_y);
        Set(coin, v_direction, game::CallReal(b_point_direction, coin, control, {cx + l.awayDx, cy + l.awayDy, bx, by}));
        Set(coin, v_speed, game::CallReal(b_random_range, coin, control, {l.speedLow, l.speedHigh}));
        if (l.customer) {
            const double more = game::CallReal(b_random_range, coin, control, {0, 6});
            Set(coin, v_vspeed, R(coin, v_vspeed) + game::CallReal(b_choose, coin, control, {0, more}));
            Set(coin, v_hspeed, std::clamp(R(coin, v_hspeed) * 2, -4.0, 4.0));
        } else {
            Set(coin, v_vspeed, R(coin, v_vspeed) - game::CallReal(b_random_range, coin, control, {3, 8}));
            const double f = game::CallReal(b_random_range, coin, control, {l.steerLow, l.steerHigh});
            Set(coin, v_hspeed, R(coin, v_hspeed) - (bx - 410) * f);
        }
        Set(coin, v_vspd_start, R(coin, v_vspeed));
        Set(coin, v_hspd_minus, std::fabs(R(coin, v_hspeed)) / 70);
        Set(coin, v_its_time, l.itsTime);
        if (l.customer) SteerByPlace(coin, to);
    });
}

// At the top anti-thief level a hand gathers the coins: a new one unless one is at work.
void Hand(QBObjectBase*& self, QBObjectBase*& other) {
    if (!game::Eq(game::GReal(v_up_thief), 2)) return;
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_coins_hand})) {
        LocalValue first = game::Call(b_instance_find, self, other, {asset::obj_coins_hand, 0});
        bool leaving = false;
        game::With(self, other, RValue_ToReal(first.get()),
                   [&](QBObjectBase* hand) { leaving = game::Eq(R(hand, v_dele), 1); });
        if (!leaving) return;
    }
    game::Call(b_instance_create_depth, self, other, {415, 480, -3, asset::obj_coins_hand});
}

// Throws every piece (at most 999 coins; the worth of the rest, and of an amount the split could not
// finish, goes to the takings at once) and ends the controller. Nothing to pay throws nothing.
void Pay(QBObjectBase*& self, QBObjectBase*& other, int event) {
    const Launch& l = kLaunch[event];
    for (int n = 0; n < kMost && game::Gt(Pieces(self), 0); ++n) Throw(self, other, l);
    double rest = Worth(self);
    if (event != 1) rest += std::max(0.0, R(self, v_coins));
    coins::AddToTakings(self, other, rest);
    game::Call(b_instance_destroy, self, other);
}

// User events 0 and 2: an amount of coins; none (0 or less) is no payment at all.
void PayAmount(QBObjectBase*& self, QBObjectBase*& other, int event) {
    if (!game::Gt(R(self, v_coins), 0)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    if (event == 0)
        coins::PlayNumbered(self, "snd_coin_shake_", 6, 1, game::GReal(v_vol1), 0.95, 1.05);
    Hand(self, other);
    Split(self, other);
    Pay(self, other, event);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coins_control_Other_10) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_10");
    PayAmount(self, other, 0);
}

// The thief's loot: the pieces are given.
GAME_EVENT(vhl_Object_obj_coins_control_Other_11) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_11");
    Pay(self, other, 1);
}

GAME_EVENT(vhl_Object_obj_coins_control_Other_12) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_12");
    PayAmount(self, other, 2);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coins_control_Other_10),
                                  VHL_FN(vhl_Object_obj_coins_control_Other_11),
                                  VHL_FN(vhl_Object_obj_coins_control_Other_12)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
