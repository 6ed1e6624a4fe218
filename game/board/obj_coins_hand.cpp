// obj_coins_hand: at the top anti-thief level the payout brings this hand instead of the bar. It pops
// up, carries a gathering circle right and left across the counter until every coin is on its way,
// then fades out with its circle.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"
#include "runner/core/instance.h"

namespace {
int32_t v_grow = -1, v_go = -1, v_breaks = -1, v_dele = -1, v_hspeed = -1, v_x = -1, v_y = -1, v_depth = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_image_alpha = -1, v_visible = -1, v_mode = -1, v_vol1 = -1,
        v_up_cola = -1;
const VhlVariableLink kVariables[] = {{"grow", &v_grow},       {"go", &v_go},
                                      {"breaks", &v_breaks},   {"dele", &v_dele},
                                      {"hspeed", &v_hspeed},   {"x", &v_x},
                                      {"y", &v_y},             {"depth", &v_depth},
                                      {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
                                      {"image_alpha", &v_image_alpha}, {"visible", &v_visible},
                                      {"mode", &v_mode},       {"vol1", &v_vol1},
                                      {"up_cola", &v_up_cola}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Is;

constexpr double kCruise = 14, kRightTurn = 1000, kRightTurnNoCola = 1192, kLeftTurn = 535;

// The hand and its circle change speed together, so the circle stays under it.
void Speed(QBObjectBase*& self, QBObjectBase*& other, double by) {
    Set(self, v_hspeed, R(self, v_hspeed) + by);
    game::With(self, other, asset::obj_coins_circle,
               [&](QBObjectBase* circle) { Set(circle, v_hspeed, R(circle, v_hspeed) + by); });
}

bool CoinsLeft(QBObjectBase*& self, QBObjectBase*& other) {
    bool left = false;
    game::With(self, other, asset::obj_coin_fly, [&](QBObjectBase* coin) { left = left || !Is(coin, v_mode, 3); });
    return left;
}

// Grows (or shrinks) both scales by `by`.
void AddScale(QBObjectBase* self, double by) {
    Set(self, v_image_xscale, R(self, v_image_xscale) + by);
    Set(self, v_image_yscale, R(self, v_image_yscale) + by);
}

// Braking; false when the hand is not braking.
bool Brake(QBObjectBase*& self, QBObjectBase*& other) {
    if (!Is(self, v_breaks, 1)) return false;
    const double h = R(self, v_hspeed);
    if (game::Gt(h, 0)) {
        Speed(self, other, -1);
        if (Is(self, v_hspeed, 0)) {
            Set(self, v_breaks, 0);
            Set(self, v_go, -1);
        }
    } else if (game::Lt(h, 0)) {
        Speed(self, other, 1);
        if (Is(self, v_hspeed, 0)) {
            Set(self, v_breaks, 0);
            // Stopped on the left: again while a coin is not on its way, else the hand goes.
            if (CoinsLeft(self, other)) {
                Set(self, v_go, 1);
            } else {
                Set(self, v_dele, 1);
                game::With(self, other, asset::obj_coins_circle, [&](QBObjectBase* circle) { Set(circle, v_dele, 1); });
            }
        }
    }
    return true;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coins_hand_Create_0) {
    VHL_TRACE("vhl_Object_obj_coins_hand_Create_0");
    (void)other;
    game::SetAlarm(self, 0, 1);
    game::SetAlarm(self, 2, 11);
    for (int32_t id : {v_image_xscale, v_image_yscale, v_grow, v_breaks, v_go, v_dele}) Set(self, id, 0);
}

GAME_EVENT(vhl_Object_obj_coins_hand_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_coins_hand_Alarm_0");
    (void)other;
    Set(self, v_visible, 1);
    Set(self, v_grow, 1);
}

// The first sweep, with the circle just behind the hand.
GAME_EVENT(vhl_Object_obj_coins_hand_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_coins_hand_Alarm_1");
    Set(self, v_go, 1);
    game::Call(b_instance_create_depth, self, other,
               {R(self, v_x), R(self, v_y), R(self, v_depth) + 1, asset::obj_coins_circle});
}

GAME_EVENT(vhl_Object_obj_coins_hand_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_coins_hand_Alarm_2");
    game::Call(b_audio_play_sound, self, other, {asset::snd_portion_add, 1, false, game::GReal(v_vol1) * 0.6, 0, 0.6});
}

GAME_EVENT(vhl_Object_obj_coins_hand_Step_0) {
    VHL_TRACE("vhl_Object_obj_coins_hand_Step_0");
    if (Is(self, v_dele, 1)) {
        Set(self, v_image_alpha, R(self, v_image_alpha) - 0.05);
        AddScale(self, -0.05);
        if (game::Le(R(self, v_image_alpha), 0)) {
            game::With(self, other, asset::obj_coins_circle,
                       [&](QBObjectBase* circle) { game::Call(b_instance_destroy, circle, other); });
            game::Call(b_instance_destroy, self, other);
        }
    }
    const double go = R(self, v_go);
    if (game::Eq(go, 1) && game::Lt(R(self, v_hspeed), kCruise)) {
        Speed(self, other, 1);
        if (Is(self, v_hspeed, kCruise)) Set(self, v_go, 0);
    } else if (game::Eq(go, -1) && game::Gt(R(self, v_hspeed), -kCruise)) {
        Speed(self, other, -1);
        if (Is(self, v_hspeed, -kCruise)) Set(self, v_go, 0);
    }
    if (Brake(self, other)) return;
    if (Is(self, v_grow, 3)) {
        const double h = R(self, v_hspeed), x = R(self, v_x);
        if (game::Gt(h, 0) && game::Gt(x, kRightTurn)) {
            if (game::Gt(game::GReal(v_up_cola), -1) || game::Gt(x, kRightTurnNoCola)) Set(self, v_breaks, 1);
        } else if (game::Lt(h, 0) && game::Lt(x, kLeftTurn)) {
            Set(self, v_breaks, 1);
        }
        return;
    }
    // Pops up to 1.5 of its size, then settles at its own size and starts work 10 steps later.
    if (Is(self, v_grow, 1)) {
        AddScale(self, 0.06);
        if (game::Ge(R(self, v_image_xscale), 1.5)) Set(self, v_grow, 2);
        return;
    }
    if (Is(self, v_grow, 2)) {
        AddScale(self, -0.05);
        if (game::Le(R(self, v_image_xscale), 1)) {
            Set(self, v_image_xscale, 1);
            Set(self, v_image_yscale, 1);
            Set(self, v_grow, 3);
            game::SetAlarm(self, 1, 10);
        }
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coins_hand_Create_0), VHL_FN(vhl_Object_obj_coins_hand_Alarm_0),
                                  VHL_FN(vhl_Object_obj_coins_hand_Alarm_1), VHL_FN(vhl_Object_obj_coins_hand_Alarm_2),
                                  VHL_FN(vhl_Object_obj_coins_hand_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
