// obj_timeout_prize: the bag's prize flying to the end-of-day coin. On arrival it adds the prize to
// the day's and the total coins once, saves, and makes the coin and the counter refresh and pulse.
// The bag hands it `prize` and `font` before its Create.
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/prize_label.h"
#include "game/shell/shell_scripts.h"

namespace {
// coins_today and coins are globals. The image and size_add slots are mostly written on the
// end-of-day coin, which Arrive makes pulse.
int32_t v_mode = -1, v_xx = -1, v_yy = -1, v_prize = -1, v_font = -1, v_x = -1, v_y = -1, v_speed = -1;
int32_t v_image_alpha = -1, v_vol1 = -1, v_coins_today = -1, v_coins = -1, v_image_xscale = -1;
int32_t v_image_yscale = -1, v_image_index = -1, v_image_speed = -1, v_size_add = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode},           {"xx", &v_xx},                   {"yy", &v_yy},
    {"prize", &v_prize},         {"font", &v_font},               {"x", &v_x},
    {"y", &v_y},                 {"speed", &v_speed},             {"image_alpha", &v_image_alpha},
    {"vol1", &v_vol1},           {"coins_today", &v_coins_today}, {"coins", &v_coins},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_index", &v_image_index},
    {"image_speed", &v_image_speed},   {"size_add", &v_size_add}};
using namespace game::builtins;

// Runs once per prize: Step calls it only in mode 0, and it sets mode 1 itself.
void Arrive(QBObjectBase*& self, QBObjectBase*& other) {
    game::Call(b_audio_play_sound, self, other, {asset::snd_prize_arrive, 0, false, game::GReal(v_vol1)});
    // Mode 1 ends both Step and Draw, and it also lets obj_timeout_leave go, which refuses while
    // this mode is 0.
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_image_alpha, 0);
    vhl::SetReal(self, v_speed, 0);
    game::Run(vhl_Script_scr_vibrate_custom, self, other, {60, 250});
    // The instance is parked at 0,0 and not destroyed, since the bag's Draw checks that it exists
    // to keep its own label hidden.
    vhl::SetReal(self, v_x, 0);
    vhl::SetReal(self, v_y, 0);
    const double prize = game::Real(self, v_prize);
    // Both globals are raised before the save, so the saved game holds the prize. Takings of 40
    // with a prize of 20 become 60, and the total grows by the same 20.
    game::SetG(v_coins_today, game::GReal(v_coins_today) + prize);
    game::SetG(v_coins, game::GReal(v_coins) + prize);
    game::Run(vhl_Script_scr_game_save, self, other);
    // User event 0 measures the plate again, which works only because coins_today has already been
    // raised.
    game::With(self, other, asset::obj_timeout_coin, [&](QBObjectBase* coin) {
        game::Call(b_event_user, coin, self, {0});
        vhl::SetReal(coin, v_image_xscale, 1.4);
        vhl::SetReal(coin, v_image_yscale, 1.4);
        // Frame 0 and speed 0 break off a turn in progress. The new alarm replaces any rest still
        // running, and 22 steps are just enough for the 1.4 pulse to shrink back before the coin
        // turns again.
        vhl::SetReal(coin, v_image_index, 0);
        vhl::SetReal(coin, v_image_speed, 0);
        game::SetAlarm(coin, 0, 22);
        vhl::SetReal(coin, v_size_add, -18);
    });
    // The counter gets the same 22 steps, so the two coins turn together again.
    game::With(self, other, asset::obj_coin_icon, [&](QBObjectBase* counter) {
        game::SetAlarm(counter, 0, 22);
        game::Call(b_event_user, counter, self, {0});
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_timeout_prize_Create_0) {
    VHL_TRACE("vhl_Object_obj_timeout_prize_Create_0");
    vhl::SetReal(self, v_mode, 0);
    // The target is taken once, 70 left of and 28 above the coin's position. It isn't followed
    // afterwards, so the coin has to be at rest by now.
    vhl::SetReal(self, v_xx, game::ObjReal(asset::obj_timeout_coin, v_x) - 70);
    vhl::SetReal(self, v_yy, game::ObjReal(asset::obj_timeout_coin, v_y) - 28);
    // Sets the direction as well as the starting speed of 0.5; Step changes only the speed, so the
    // flight is a straight line.
    game::Call(b_move_towards_point, self, other, {game::Real(self, v_xx), game::Real(self, v_yy), 0.5});
    game::Call(b_audio_play_sound, self, other, {asset::snd_portion_add, 0, false, game::GReal(v_vol1), 0, 0.6});
}

GAME_EVENT(vhl_Object_obj_timeout_prize_Step_0) {
    VHL_TRACE("vhl_Object_obj_timeout_prize_Step_0");
    if (!game::Eq(game::Real(self, v_mode), 0)) return;
    // Speeds up by 0.15 a step, so the first step flies at 0.65 and the prize gathers pace towards
    // the coin.
    const double speed = game::Real(self, v_speed) + 0.15;
    vhl::SetReal(self, v_speed, speed);
    const double d = game::CallReal(b_point_distance, self, other,
                                    {game::Real(self, v_x), game::Real(self, v_y), game::Real(self, v_xx),
                                     game::Real(self, v_yy)});
    // Arrives when the next move would reach or pass the target: at speed 5 a remaining distance
    // of 4.8 counts. A fixed small radius could be jumped over as the speed grows.
    if (game::Le(d, game::Real(self, v_speed))) Arrive(self, other);
}

GAME_EVENT(vhl_Object_obj_timeout_prize_Draw_0) {
    VHL_TRACE("vhl_Object_obj_timeout_prize_Draw_0");
    if (!game::Eq(game::Real(self, v_mode), 0)) return;
    game::Call(b_draw_set_font, self, other, {vhl::Read(self, v_font)});
    // Kept in a named string so that the pointer given to the draw call stays valid.
    const std::string label = PrizeLabel(self, *vhl::Read(self, v_prize));
    game::Call(b_draw_text, self, other, {game::Real(self, v_x) + 9, game::Real(self, v_y) + 45, label.c_str()});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_timeout_prize_Create_0),
                                  VHL_FN(vhl_Object_obj_timeout_prize_Step_0),
                                  VHL_FN(vhl_Object_obj_timeout_prize_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
