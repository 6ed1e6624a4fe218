// obj_shop_coin_icon: the shop's coin balance on a bar that ends under a turning coin. Every purchase
// attempt pulses it and re-measures the bar; it also owns the dessert counter's place, left of the bar
// by the balance's length, and squashes the dessert picture as the coin starts to turn.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"
#include "game/day_clock_end_pause/coin_turn.h"

namespace {
int32_t v_size = -1, v_font = -1, v_image_speed = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_x = -1, v_y = -1, v_depth = -1, g_coins = -1, g_up_basbousa = -1;
const VhlVariableLink kVariables[] = {
    {"size", &v_size},       {"font", &v_font}, {"image_speed", &v_image_speed}, {"image_index", &v_image_index},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"x", &v_x},
    {"y", &v_y},             {"depth", &v_depth}, {"coins", &g_coins}, {"up_basbousa", &g_up_basbousa}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
constexpr double kRest = 180, kAfterPulse = 22, kPulse = 1.4, kBar = 164;

// The bar's cut and the digits' separation by the balance's length; the font is the shared one of
// that separation.
void Measure(QBObjectBase* self) {
    const double coins = game::GReal(g_coins);
    double size = -3, separation = -7;
    if (game::Le(coins, 9)) size = 88, separation = -4;
    else if (game::Le(coins, 99)) size = 60, separation = -4;
    else if (game::Le(coins, 999)) size = 34, separation = -4;
    else if (game::Le(coins, 9999)) size = 7, separation = -4;
    Set(self, v_size, size);
    Set(self, v_font, game::SpriteFont(self, asset::spr_counter_digits, 43, false, separation));
}

bool DessertOwned() { return game::Eq(game::GReal(g_up_basbousa), 0); }
double DessertX(QBObjectBase* self) { return R(self, v_x) - 224 + R(self, v_size); }
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_coin_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_coin_icon_Create_0");
    Set(self, v_image_speed, 0);
    game::SetAlarm(self, 0, kRest);
    Measure(self);
    if (DessertOwned())
        game::Call(b_instance_create_depth, self, other,
                   {DessertX(self), R(self, v_y), R(self, v_depth), asset::obj_shop_basbousa_icon});
}

GAME_EVENT(vhl_Object_obj_shop_coin_icon_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_coin_icon_Alarm_0");
    CoinTurn_Start(self);
    if (DessertOwned())
        game::With(self, other, asset::obj_shop_basbousa_icon, [&](QBObjectBase* icon) { game::SetAlarm(icon, 0, 4); });
}

GAME_EVENT(vhl_Object_obj_shop_coin_icon_Other_7) {
    VHL_TRACE("vhl_Object_obj_shop_coin_icon_Other_7");
    (void)other;
    if (CoinTurn_End(self)) game::SetAlarm(self, 0, kRest);
}

GAME_EVENT(vhl_Object_obj_shop_coin_icon_Step_0) {
    VHL_TRACE("vhl_Object_obj_shop_coin_icon_Step_0");
    (void)other;
    if (!game::Gt(R(self, v_image_xscale), 1)) return;
    Set(self, v_image_xscale, R(self, v_image_xscale) - 0.02);
    Set(self, v_image_yscale, R(self, v_image_yscale) - 0.02);
}

// After a purchase attempt, bought or refused: pulse on face 0 and turn forward 22 steps later.
GAME_EVENT(vhl_Object_obj_shop_coin_icon_Other_10) {
    VHL_TRACE("vhl_Object_obj_shop_coin_icon_Other_10");
    Set(self, v_image_xscale, kPulse);
    Set(self, v_image_yscale, kPulse);
    Set(self, v_image_speed, 0);
    Set(self, v_image_index, 0);
    game::SetAlarm(self, 0, kAfterPulse);
    Measure(self);
    if (DessertOwned()) {
        const double x = DessertX(self);
        game::With(self, other, asset::obj_shop_basbousa_icon, [&](QBObjectBase* icon) { Set(icon, v_x, x); });
    }
}

// The bar lengthens with the pulse and still ends at x; the number moves left with it, unscaled.
GAME_EVENT(vhl_Object_obj_shop_coin_icon_Draw_0) {
    VHL_TRACE("vhl_Object_obj_shop_coin_icon_Draw_0");
    const double x = R(self, v_x), y = R(self, v_y);
    const double e = game::Eq(R(self, v_image_xscale), 1) ? 0 : R(self, v_image_xscale) - 1;
    const double w = kBar - R(self, v_size) + 60 * e;
    game::Call(b_draw_sprite_part, self, other, {asset::spr_counter_bar, 0, 0, 0, w, 58, x - w, y - 25});
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_set_halign, self, other, {2});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    game::Call(b_draw_text, self, other, {x - 21 - 30 * e, y + 17, game::G(g_coins)});
    game::Call(b_draw_set_halign, self, other, {1});
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_shop_coin_icon_Create_0), VHL_FN(vhl_Object_obj_shop_coin_icon_Alarm_0),
    VHL_FN(vhl_Object_obj_shop_coin_icon_Other_7),  VHL_FN(vhl_Object_obj_shop_coin_icon_Step_0),
    VHL_FN(vhl_Object_obj_shop_coin_icon_Other_10), VHL_FN(vhl_Object_obj_shop_coin_icon_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
