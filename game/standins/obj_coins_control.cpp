// Stand-in obj_coins_control (until the between-days issues): its user events add the payout's worth
// to the day's earnings at once; no coins fly. User event 0 leaves the controller (the order's payout
// contract), 1 and 2 pay everything and are done with it.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_coins = -1, v_coins_today = -1, v_silvers = -1, v_bronzes = -1, v_golds = -1;
const VhlVariableLink kVariables[] = {{"coins", &v_coins},     {"coins_today", &v_coins_today},
                                      {"silvers", &v_silvers}, {"bronzes", &v_bronzes},
                                      {"golds", &v_golds}};
game::Builtin b_instance_destroy{"instance_destroy"};
const VhlVariableLink kBuiltins[] = {b_instance_destroy.link()};

void Earn(double worth) { game::SetG(v_coins_today, game::GReal(v_coins_today) + worth); }
}  // namespace

GAME_EVENT(vhl_Object_obj_coins_control_Other_10) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_10");
    (void)other;
    // The controller stays, and the next payout at its place calls it again: it pays once.
    Earn(game::Real(self, v_coins));
    vhl::SetReal(self, v_coins, 0);
}

// The thief's dropped pieces: a silver is worth 1, a bronze 5, a gold 10.
GAME_EVENT(vhl_Object_obj_coins_control_Other_11) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_11");
    Earn(game::Real(self, v_silvers) + 5 * game::Real(self, v_bronzes) + 10 * game::Real(self, v_golds));
    game::Call(b_instance_destroy, self, other);
}

// The caught beggar's coins.
GAME_EVENT(vhl_Object_obj_coins_control_Other_12) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_12");
    Earn(game::Real(self, v_coins));
    game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coins_control_Other_10),
                                  VHL_FN(vhl_Object_obj_coins_control_Other_11),
                                  VHL_FN(vhl_Object_obj_coins_control_Other_12)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
