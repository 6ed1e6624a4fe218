/*
 * Tells whether a press in the street has to be ignored, first by a right-hand limit that depends
 * on the expansion level, then by a hit test against four counter stations.
 */
#include "game/customers/street_taps.h"

#include "game/base/builtins.h"

namespace {
int32_t v_up_wasa3 = -1;
const VhlVariableLink kVariables[] = {{"up_wasa3", &v_up_wasa3}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
constexpr int32_t kStations[] = {asset::obj_cola_machine, asset::obj_fryer, asset::obj_patata_click,
                                  asset::obj_fries_main};
}  // namespace

namespace customers {
bool StreetTapRefused(QBObjectBase* self, double x, double y) {
    const double level = game::GReal(v_up_wasa3);
    // Both limits are strict: at level 0 a press at x 1410 still goes on to the station test,
    // while 1411 is refused at once.
    if ((game::Eq(level, 0) && game::Gt(x, 1410)) || (game::Eq(level, 1) && game::Gt(x, 1570))) return true;
    return OnCounterStation(self, x, y);
}

bool OnCounterStation(QBObjectBase* self, double x, double y) {
    for (int32_t station : kStations)
        if (game::CallBool(b_position_meeting, self, self, {x, y, station})) return true;
    return false;
}
}  // namespace customers
