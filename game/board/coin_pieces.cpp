/*
 * Turns a coin's sprite into its worth, adds worth to the global coins_today and plays a randomly
 * chosen numbered sound. ValueOf's 0 for an unknown sprite is ignored by AddToTakings, so the two
 * can be chained.
 */
#include "game/board/coin_pieces.h"

#include <set>
#include <string>

#include "game/base/builtins.h"
#include "game/base/game_report.h"

namespace {
int32_t v_coins_today = -1;
const VhlVariableLink kVariables[] = {{"coins_today", &v_coins_today}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

namespace coins {

double ValueOf(double sprite) {
    for (const Piece& p : kPieces)
        if (game::Eq(sprite, p.sprite)) return p.value;
    return 0;
}

void PlayNumbered(QBObjectBase* self, const char* prefix, int last, double priority, double gain, double pitchLow,
                  double pitchHigh) {
    // Both ends are included: a last of 3 draws 1, 2 or 3.
    const int n = int(game::CallReal(b_irandom_range, self, self, {1, last}));
    const std::string name = prefix + std::to_string(n);
    const double sound = game::CallReal(b_asset_get_index, self, self, {name.c_str()});
    const double pitch = game::CallReal(b_random_range, self, self, {pitchLow, pitchHigh});
    if (game::Eq(sound, -1)) {
        // The set outlives the call, so a missing name is reported at its first use and then
        // skipped quietly.
        static std::set<std::string> reported;
        if (reported.insert(name).second) Game_Report("sound missing", name + ": no such sound, none played");
        return;
    }
    game::Call(b_audio_play_sound, self, self, {sound, priority, false, gain, 0, pitch});
}

void AddToTakings(QBObjectBase*& self, QBObjectBase*& other, double value) {
    if (!game::Gt(value, 0)) return;
    // The total changes before the counters' event runs, so that they recount with the new worth
    // included.
    game::SetG(v_coins_today, game::GReal(v_coins_today) + value);
    game::With(self, other, asset::obj_coin_icon,
               [&](QBObjectBase* counter) { game::Call(b_event_user, counter, self, {0}); });
}

}  // namespace coins
