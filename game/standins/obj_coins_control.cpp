// Stand-in obj_coins_control (until the between-days issues): its user events add the payout's worth
// to the day's earnings at once and pop the counter; no coins fly. User event 0 leaves the controller (the order's payout
// contract), 1 and 2 pay everything and are done with it.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_coins = -1, v_coins_today = -1, v_silvers = -1, v_bronzes = -1, v_golds = -1;
const VhlVariableLink kVariables[] = {{"coins", &v_coins},     {"coins_today", &v_coins_today},
                                      {"silvers", &v_silvers}, {"bronzes", &v_bronzes},
                                      {"golds", &v_golds}};
game::Builtin b_instance_destroy{"instance_destroy"}, b_event_user{"event_user"};
const VhlVariableLink kBuiltins[] = {b_instance_destroy.link(), b_event_user.link()};

// The worth joins the day's takings and the counter recounts and pops, as an arriving coin makes it.
void Earn(QBObjectBase*& self, QBObjectBase*& other, double worth) {
    if (!game::Gt(worth, 0)) return;  // a controller already paid out
    game::SetG(v_coins_today, game::GReal(v_coins_today) + worth);
    game::With(self, other, asset::obj_coin_icon, [&](QBObjectBase* counter) { game::Call(b_event_user, counter, self, {0}); });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_coins_control_Other_10) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_10");
    // The controller stays, and the next payout at its place calls it again: it pays once.
    Earn(self, other, game::Real(self, v_coins));
    vhl::SetReal(self, v_coins, 0);
}

// The thief's dropped pieces: a silver is worth 1, a bronze 5, a gold 10.
GAME_EVENT(vhl_Object_obj_coins_control_Other_11) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_11");
    Earn(self, other, game::Real(self, v_silvers) + 5 * game::Real(self, v_bronzes) + 10 * game::Real(self, v_golds));
    game::Call(b_instance_destroy, self, other);
}

// The caught beggar's coins.
GAME_EVENT(vhl_Object_obj_coins_control_Other_12) {
    VHL_TRACE("vhl_Object_obj_coins_control_Other_12");
    Earn(self, other, game::Real(self, v_coins));
    game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coins_control_Other_10),
                                  VHL_FN(vhl_Object_obj_coins_control_Other_11),
                                  VHL_FN(vhl_Object_obj_coins_control_Other_12)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
