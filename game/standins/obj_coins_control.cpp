// Stand-in obj_coins_control (until the between-days issues): user event 0 adds the payout's
// `coins` to the day's earnings; no coins fly.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_coins = -1, v_coins_today = -1;
const VhlVariableLink kVariables[] = {{"coins", &v_coins}, {"coins_today", &v_coins_today}};
}  // namespace

GAME_EVENT(vhl_Object_obj_coins_control_Other_10) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_10");
    (void)other;
    game::SetG(v_coins_today, game::GReal(v_coins_today) + game::Real(self, v_coins));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coins_control_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
