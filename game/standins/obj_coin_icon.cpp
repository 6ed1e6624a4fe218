// Stand-in obj_coin_icon (until the between-days issues): the coin counter's fields the end of the
// day sets and reads, its coin turning over on alarm 0, and the dessert stock icon it places beside
// itself when the dessert is bought. It counts and draws no number.
#include "game/day_clock_end_pause/coin_turn.h"

namespace {
int32_t v_draw_coins_timeout = -1, v_x_timeout = -1, v_y_timeout = -1, v_spd_coin = -1, v_zbayen_today = -1;
int32_t v_image_speed = -1, v_size = -1, v_up_basbousa = -1, v_coins = -1, v_x = -1, v_y = -1, v_depth = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed},
                                      {"size", &v_size},
                                      {"up_basbousa", &v_up_basbousa},
                                      {"coins", &v_coins},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"depth", &v_depth},
                                      {"draw_coins_timeout", &v_draw_coins_timeout},
                                      {"x_timeout", &v_x_timeout},
                                      {"y_timeout", &v_y_timeout},
                                      {"spd_coin", &v_spd_coin},
                                      {"zbayen_today", &v_zbayen_today}};
game::Builtin b_instance_create_depth{"instance_create_depth"};
const VhlVariableLink kBuiltins[] = {b_instance_create_depth.link()};

// The plate's offset by the digits of the shown total: the dessert icon stands 60 px left of it.
double PlateSize(double total) {
    if (game::Le(total, 9)) return 88;
    if (game::Le(total, 99)) return 60;
    if (game::Le(total, 999)) return 34;
    if (game::Le(total, 9999)) return 7;
    return -3;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coin_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Create_0");
    for (int32_t id : {v_draw_coins_timeout, v_x_timeout, v_y_timeout, v_spd_coin, v_zbayen_today})
        vhl::SetReal(self, id, 0);
    vhl::SetReal(self, v_image_speed, 0);  // the coin rests on frame 0 until alarm 0 turns it
    vhl::SetReal(self, v_size, PlateSize(game::GReal(v_coins)));
    if (game::Eq(game::GReal(v_up_basbousa), 0))
        game::Call(b_instance_create_depth, self, other,
                   {game::Real(self, v_x) - 224 + game::Real(self, v_size), game::Real(self, v_y),
                    game::Real(self, v_depth), asset::obj_basbousa_icon});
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
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
