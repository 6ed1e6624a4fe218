// obj_timeout_coin: the day's takings. It drops out from under the coin counter, lands, puts the
// customer paper down and from then on shows global.coins_today beside it while it turns over,
// resting 180 steps between turns. The plate's width follows the digits only on user event 0.
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/coin_turn.h"
#include "game/day_clock_end_pause/number_plate.h"
#include "game/shell/shell_scripts.h"

namespace {
// Besides this coin's own variables, v_image_index and v_alarm are also used on obj_coin_icon, and
// v_coins_today is a global.
int32_t v_image_index = -1, v_image_speed = -1, v_image_xscale = -1, v_image_yscale = -1, v_size = -1;
int32_t v_size_add = -1, v_coins_today = -1, v_x = -1, v_y = -1, v_depth = -1, v_alarm = -1;
const VhlVariableLink kVariables[] = {
    {"image_index", &v_image_index},   {"image_speed", &v_image_speed}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"size", &v_size},               {"size_add", &v_size_add},
    {"coins_today", &v_coins_today},   {"x", &v_x},                     {"y", &v_y},
    {"depth", &v_depth},               {"alarm", &v_alarm}};
using namespace game::builtins;

// Applies only after a finished turn. The first turn starts 1 step after landing, and an arriving
// prize sets the wait to 22 steps.
constexpr double kRest = 180;
}  // namespace

GAME_EVENT(vhl_Object_obj_timeout_coin_Create_0) {
    VHL_TRACE("vhl_Object_obj_timeout_coin_Create_0");
    Plate_StartFall(self);
    // Starts on the frame the coin counter is showing, and speed 0 holds it there until a turn
    // begins.
    vhl::Set(self, v_image_index, *game::ObjRead(asset::obj_coin_icon, v_image_index));
    vhl::SetReal(self, v_image_speed, 0);
    game::Call(b_event_user, self, other, {0});
    vhl::SetReal(self, v_size_add, 0);
}

// Draw reads the takings live but uses this stored size, so whoever changes coins_today has to
// raise this event afterwards, as the prize does on arrival.
GAME_EVENT(vhl_Object_obj_timeout_coin_Other_10) {
    VHL_TRACE("vhl_Object_obj_timeout_coin_Other_10");
    (void)other;
    vhl::SetReal(self, v_size, PlateCut(game::GReal(v_coins_today)));
}

GAME_EVENT(vhl_Object_obj_timeout_coin_Step_0) {
    VHL_TRACE("vhl_Object_obj_timeout_coin_Step_0");
    // Plate_Fall returning true marks the landing, and the block must run only once, since it
    // creates the paper.
    if (Plate_Fall(self)) {
        game::SetAlarm(self, 0, 1);
        // The counter's alarm 0 gets the same 1 step as this coin's, so both start turning
        // together.
        game::ObjSetQuiet(asset::obj_coin_icon, v_alarm, *game::Num(1), 0);
        // The paper starts 2 pixels lower and one depth further back, hidden behind the coin, and
        // then falls by its own Step.
        game::Call(b_instance_create_depth, self, other,
                   {game::Real(self, v_x), game::Real(self, v_y) + 2, game::Real(self, v_depth) + 1,
                    asset::obj_timeout_paper});
        game::Run(vhl_Script_scr_vibrate_custom, self, other, {60, 250});
    }
    const double sizeAdd = game::Real(self, v_size_add);
    // The prize sets size_add to -18; one is added per step, so the plate is back at its stored
    // size after 18 steps.
    if (game::Lt(sizeAdd, 0)) vhl::SetReal(self, v_size_add, sizeAdd + 1);
    const double scale = game::Real(self, v_image_xscale);
    // Shrinks the pulse set by the prize: from 1.4 at 0.02 a step it takes about 20 steps. Only
    // the x scale is tested, so both scales must be set to the same value or y ends up off 1.
    if (game::Gt(scale, 1)) {
        vhl::SetReal(self, v_image_xscale, scale - 0.02);
        vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) - 0.02);
    }
}

// Armed from three places: the landing, the end of a turn and the arrival of a prize.
GAME_EVENT(vhl_Object_obj_timeout_coin_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_timeout_coin_Alarm_0");
    (void)other;
    CoinTurn_Start(self);
}

GAME_EVENT(vhl_Object_obj_timeout_coin_Other_7) {
    VHL_TRACE("vhl_Object_obj_timeout_coin_Other_7");
    (void)other;
    // Closes the loop: the turn ends, alarm 0 waits, Alarm_0 starts the next turn. When
    // CoinTurn_End returns false, the alarm is left as it is.
    if (CoinTurn_End(self)) game::SetAlarm(self, 0, kRest);
}

GAME_EVENT(vhl_Object_obj_timeout_coin_Draw_0) {
    VHL_TRACE("vhl_Object_obj_timeout_coin_Draw_0");
    (void)other;
    const double sizeAdd = game::Real(self, v_size_add);
    // The number is read from the global on every draw, so a prize shows in the same step it is
    // added, while the width eases in through size_add.
    Plate_Draw(self, game::Real(self, v_size) + sizeAdd, *game::G(v_coins_today));
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_timeout_coin_Create_0), VHL_FN(vhl_Object_obj_timeout_coin_Other_10),
    VHL_FN(vhl_Object_obj_timeout_coin_Step_0),   VHL_FN(vhl_Object_obj_timeout_coin_Alarm_0),
    VHL_FN(vhl_Object_obj_timeout_coin_Other_7),  VHL_FN(vhl_Object_obj_timeout_coin_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
