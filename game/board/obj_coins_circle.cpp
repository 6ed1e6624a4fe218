// obj_coins_circle: the pulsing circle that gathers landed coins. A circle of the bar follows its
// finger inside the counter area and, once the finger lifts, takes nothing more and shrinks away; a
// circle of the hand is carried by the hand, which also ends it.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"
#include "runner/core/instance.h"

namespace {
int32_t v_mo_i = -1, v_scale = -1, v_grow = -1, v_dele = -1, v_x2 = -1, v_x = -1, v_y = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_sprite_index = -1, v_mode = -1, v_bounce = -1, v_up_thief = -1, v_up_cola = -1;
const VhlVariableLink kVariables[] = {{"mo_i", &v_mo_i},       {"scale", &v_scale},
                                      {"grow", &v_grow},       {"dele", &v_dele},
                                      {"x2", &v_x2},           {"x", &v_x},
                                      {"y", &v_y},             {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}, {"sprite_index", &v_sprite_index},
                                      {"mode", &v_mode},       {"bounce", &v_bounce},
                                      {"up_thief", &v_up_thief}, {"up_cola", &v_up_cola}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

using game::self_values::R;
using game::self_values::Set;

// The counter area where coins land.
constexpr double kLeft = 420, kTop = 406, kBottom = 546, kWhite = 16777215;

bool OfTheBar() { return game::Lt(game::GReal(v_up_thief), 2); }

double Held(double p, double low, double high) {
    if (game::Gt(p, low) && game::Lt(p, high)) return p;
    return game::Le(p, low) ? low : high;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coins_circle_Create_0) {
    VHL_TRACE("vhl_Object_obj_coins_circle_Create_0");
    (void)other;
    Set(self, v_scale, 0.27);
    Set(self, v_image_xscale, 0.55);
    Set(self, v_image_yscale, 0.7);
    Set(self, v_grow, 0.03);
    Set(self, v_dele, 0);
    Set(self, v_x2, game::Eq(game::GReal(v_up_cola), -1) ? 1310 : 1120);
}

// The finger lifts: the circle stops gathering (no mask) and starts to go.
GAME_EVENT(vhl_Object_obj_coins_circle_Step_1) {
    VHL_TRACE("vhl_Object_obj_coins_circle_Step_1");
    if (!OfTheBar() || game::Eq(R(self, v_mo_i), -1)) return;
    if (!game::CallBool(b_released, self, other, {game::Value(self, v_mo_i), 1})) return;
    Set(self, v_mo_i, -1);
    Set(self, v_image_xscale, 0);
    Set(self, v_image_yscale, 0);
    Set(self, v_dele, 1);
}

GAME_EVENT(vhl_Object_obj_coins_circle_Step_0) {
    VHL_TRACE("vhl_Object_obj_coins_circle_Step_0");
    if (game::Eq(R(self, v_dele), 1)) {
        if (game::Gt(R(self, v_scale), 0)) Set(self, v_scale, R(self, v_scale) - 0.05);
        else if (OfTheBar()) game::Call(b_instance_destroy, self, other);
        return;
    }
    if (OfTheBar()) {
        const LocalValue device = game::Value(self, v_mo_i);
        Set(self, v_x, Held(game::CallReal(b_mouse_x, self, other, {device}), kLeft, R(self, v_x2)));
        Set(self, v_y, Held(game::CallReal(b_mouse_y, self, other, {device}), kTop, kBottom));
    }
    // Pulse between 0.27 and 0.72, 15 steps each way.
    const double grow = R(self, v_grow);
    Set(self, v_scale, R(self, v_scale) + grow);
    const double next = R(self, v_scale) + grow;
    if (game::Ge(next, 0.75) || game::Le(next, 0.25)) Set(self, v_grow, game::Eq(grow, 0.03) ? -0.03 : -grow);
}

// Only a coin that has landed and is not on its way yet.
GAME_EVENT(vhl_Object_obj_coins_circle_Collision_obj_coin_fly) {
    VHL_TRACE("vhl_Object_obj_coins_circle_Collision_obj_coin_fly");
    game::With(self, other, static_cast<CInstance*>(other)->id, [&](QBObjectBase* coin) {
        if (game::Lt(R(coin, v_mode), 3) && game::Le(R(coin, v_bounce), 0.3))
            game::Call(b_event_user, coin, other, {0});
    });
}

// The drawn size pulses; the gathering area (the mask's scale) does not.
GAME_EVENT(vhl_Object_obj_coins_circle_Draw_0) {
    VHL_TRACE("vhl_Object_obj_coins_circle_Draw_0");
    const double scale = R(self, v_scale);
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_sprite_index), 0, R(self, v_x), R(self, v_y), scale, scale, 0, kWhite, 0.6});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_coins_circle_Create_0), VHL_FN(vhl_Object_obj_coins_circle_Step_1),
    VHL_FN(vhl_Object_obj_coins_circle_Step_0), VHL_FN(vhl_Object_obj_coins_circle_Collision_obj_coin_fly),
    VHL_FN(vhl_Object_obj_coins_circle_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
