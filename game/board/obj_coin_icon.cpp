// obj_coin_icon: the day's coin counter, the balance plus the day's takings on a plate that widens with
// the digits. Each arriving coin recounts and pops it; between pops its coin flips slowly back and
// forth, and the dessert stock icon keeps its place left of the plate. The end of the day takes it
// over (draw_coins_timeout, x_timeout, y_timeout, spd_coin) and reads zbayen_today.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"
#include "game/day_clock_end_pause/coin_turn.h"
#include "game/day_clock_end_pause/number_plate.h"

namespace {
int32_t v_size = -1, v_font = -1, v_draw_coins_timeout = -1, v_zbayen_today = -1, v_x_timeout = -1, v_y_timeout = -1,
        v_spd_coin = -1, v_image_speed = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1, v_x = -1,
        v_y = -1, v_depth = -1, v_coins = -1, v_coins_today = -1, v_up_basbousa = -1, v_minutes = -1, v_seconds = -1;
const VhlVariableLink kVariables[] = {
    {"size", &v_size},           {"font", &v_font},           {"draw_coins_timeout", &v_draw_coins_timeout},
    {"zbayen_today", &v_zbayen_today}, {"x_timeout", &v_x_timeout}, {"y_timeout", &v_y_timeout},
    {"spd_coin", &v_spd_coin},   {"image_speed", &v_image_speed}, {"image_index", &v_image_index},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"x", &v_x},
    {"y", &v_y},                 {"depth", &v_depth},         {"coins", &v_coins},
    {"coins_today", &v_coins_today}, {"up_basbousa", &v_up_basbousa}, {"minutes", &v_minutes},
    {"seconds", &v_seconds}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
constexpr double kRest = 180, kAfterPop = 22, kPop = 1.4;

// The plate's offset and the digits' separation by the digits of the total; the font is the shared
// one of that separation.
void Layout(QBObjectBase* self, double total) {
    double size = -3, separation = -7;
    if (game::Le(total, 9)) size = 88, separation = -4;
    else if (game::Le(total, 99)) size = 60, separation = -4;
    else if (game::Le(total, 999)) size = 34, separation = -4;
    else if (game::Le(total, 9999)) size = 7, separation = -4;
    Set(self, v_size, size);
    Set(self, v_font, game::SpriteFont(self, asset::spr_coin_counter_digits, 43, false, separation));
}

bool Owned(int32_t level) { return game::Eq(game::GReal(level), 0); }

// The day's last five seconds plan no more flips.
bool LastSeconds(QBObjectBase*& self, QBObjectBase*& other) {
    bool last = false;
    game::With(self, other, asset::obj_oclock, [&](QBObjectBase* clock) {
        if (game::Le(R(clock, v_minutes), 0) && game::Le(R(clock, v_seconds), 5)) last = true;
    });
    return last;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coin_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Create_0");
    Set(self, v_image_speed, 0);
    game::SetAlarm(self, 0, kRest);
    for (int32_t id : {v_zbayen_today, v_draw_coins_timeout, v_x_timeout, v_y_timeout, v_spd_coin}) Set(self, id, 0);
    game::SetG(v_coins_today, 0);
    Layout(self, game::GReal(v_coins));
    if (Owned(v_up_basbousa))
        game::Call(b_instance_create_depth, self, other,
                   {R(self, v_x) - 224 + R(self, v_size), R(self, v_y), R(self, v_depth), asset::obj_basbousa_icon});
}

GAME_EVENT(vhl_Object_obj_coin_icon_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Alarm_0");
    CoinTurn_Start(self);
    if (Owned(v_up_basbousa))
        game::With(self, other, asset::obj_basbousa_icon, [&](QBObjectBase* icon) { game::SetAlarm(icon, 0, 4); });
}

GAME_EVENT(vhl_Object_obj_coin_icon_Other_7) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Other_7");
    if (!CoinTurn_End(self)) return;
    if (LastSeconds(self, other)) return;
    game::SetAlarm(self, 0, kRest);
}

GAME_EVENT(vhl_Object_obj_coin_icon_Step_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Step_0");
    (void)other;
    if (!game::Gt(R(self, v_image_xscale), 1)) return;
    Set(self, v_image_xscale, R(self, v_image_xscale) - 0.02);
    Set(self, v_image_yscale, R(self, v_image_yscale) - 0.02);
}

// Recount and pop: a stream of coins keeps the coin still, and it flips 22 steps after the last.
GAME_EVENT(vhl_Object_obj_coin_icon_Other_10) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Other_10");
    Set(self, v_image_xscale, kPop);
    Set(self, v_image_yscale, kPop);
    Set(self, v_image_speed, 0);
    Set(self, v_image_index, 0);
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_timeout})) {
        game::With(self, other, asset::obj_oclock, [&](QBObjectBase* clock) {
            if (!(game::Le(R(clock, v_minutes), 0) && game::Le(R(clock, v_seconds), 5)))
                game::SetAlarm(other, 0, kAfterPop);
        });
    }
    double total = game::GReal(v_coins) + game::GReal(v_coins_today);
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_timeout_prize})) total = game::GReal(v_coins);
    Layout(self, total);
    if (Owned(v_up_basbousa)) {
        const double x = R(self, v_x) - 224 + R(self, v_size);
        game::With(self, other, asset::obj_basbousa_icon, [&](QBObjectBase* icon) { Set(icon, v_x, x); });
    }
}

GAME_EVENT(vhl_Object_obj_coin_icon_Draw_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Draw_0");
    const double total = game::Eq(R(self, v_draw_coins_timeout), 0) ? game::GReal(v_coins) + game::GReal(v_coins_today)
                                                                    : game::GReal(v_coins);
    const double x = R(self, v_x), y = R(self, v_y), size = R(self, v_size);
    // The plate widens with the pop and still ends at x; the number moves with it, unscaled.
    const double e = game::Eq(R(self, v_image_xscale), 1) ? 0 : R(self, v_image_xscale) - 1;
    const double left = x - 164 + size - 60 * e;
    game::Call(b_draw_sprite_part, self, other, {asset::spr_coin_counter_plate, 0, 0, 0, 164 - size + 60 * e, 58, left, y - 25});
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    Plate_DrawNumber(self, left, *game::Num(total).get());
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coin_icon_Create_0), VHL_FN(vhl_Object_obj_coin_icon_Alarm_0),
                                  VHL_FN(vhl_Object_obj_coin_icon_Other_7),  VHL_FN(vhl_Object_obj_coin_icon_Step_0),
                                  VHL_FN(vhl_Object_obj_coin_icon_Other_10), VHL_FN(vhl_Object_obj_coin_icon_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
