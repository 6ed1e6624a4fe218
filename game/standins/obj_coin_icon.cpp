// Stand-in obj_coin_icon (until the between-days issues): the coin counter's fields the end of the
// day sets and reads, and its coin turning over on alarm 0. It counts and draws no number.
#include "game/day_clock_end_pause/coin_turn.h"

namespace {
int32_t v_draw_coins_timeout = -1, v_x_timeout = -1, v_y_timeout = -1, v_spd_coin = -1, v_zbayen_today = -1;
int32_t v_image_speed = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed},
                                      {"draw_coins_timeout", &v_draw_coins_timeout},
                                      {"x_timeout", &v_x_timeout},
                                      {"y_timeout", &v_y_timeout},
                                      {"spd_coin", &v_spd_coin},
                                      {"zbayen_today", &v_zbayen_today}};
}  // namespace

GAME_EVENT(vhl_Object_obj_coin_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Create_0");
    (void)other;
    for (int32_t id : {v_draw_coins_timeout, v_x_timeout, v_y_timeout, v_spd_coin, v_zbayen_today})
        vhl::SetReal(self, id, 0);
    vhl::SetReal(self, v_image_speed, 0);  // the coin rests on frame 0 until alarm 0 turns it
}

GAME_EVENT(vhl_Object_obj_coin_icon_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Alarm_0");
    (void)other;
    CoinTurn_Start(self);
}

GAME_EVENT(vhl_Object_obj_coin_icon_Other_7) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Other_7");
    (void)other;
    CoinTurn_End(self);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coin_icon_Create_0), VHL_FN(vhl_Object_obj_coin_icon_Alarm_0),
                                  VHL_FN(vhl_Object_obj_coin_icon_Other_7)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
