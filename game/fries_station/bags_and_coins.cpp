#include "game/fries_station/bags_and_coins.h"

#include "game/base/builtins.h"
#include "runner/core/instance.h"

namespace {
int32_t v_bag[3] = {-1, -1, -1};
int32_t v_x = -1, v_mode = -1, v_bounce = -1, v_is = -1;
const VhlVariableLink kVariables[] = {{"bag1", &v_bag[0]}, {"bag2", &v_bag[1]}, {"bag3", &v_bag[2]}, {"x", &v_x},
                                      {"mode", &v_mode},   {"bounce", &v_bounce}, {"is", &v_is}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// What the collecting circle takes: landed at least once, not yet on its way to the counter.
constexpr double kLandedBounce = 0.3, kFlyingHome = 3;

double Bag(QBObjectBase* station, int k) { return game::Real(station, v_bag[k - 1]); }

bool MeetsPoint(QBObjectBase* self, QBObjectBase* other, double x, double y, QBObjectBase* instance) {
    return game::CallBool(b_position_meeting, self, other, {x, y, double(static_cast<CInstance*>(instance)->id)});
}

// Slot k's bag is one a press acts on: standing in the slot, or flying back to it.
bool SlotActs(QBObjectBase*& self, QBObjectBase*& other, QBObjectBase* station, int k) {
    const double v = Bag(station, k);
    if (game::Eq(v, 0) || game::Eq(v, 1)) return true;
    if (!game::Eq(v, 2) && !game::Eq(v, 3)) return false;
    bool back = false;
    game::With(self, other, asset::obj_fries_bag_take, [&](QBObjectBase* bag) {
        back = game::Eq(game::Real(bag, v_is), k) && game::Eq(game::Real(bag, v_mode), kFlyingHome);
        return !back;
    });
    return back;
}
}  // namespace

namespace fries {
bool InZone(QBObjectBase* station, int k, double mx) {
    const double x = game::Real(station, v_x);
    if (k == 1) return game::Le(mx, x + 92) || (game::Lt(Bag(station, 2), 0) && game::Le(mx, x + 112));
    if (k == 2) {
        const double left = game::Lt(Bag(station, 1), 0) ? 72 : 92, right = game::Lt(Bag(station, 3), 0) ? 191 : 171;
        return game::Lt(x + left, mx) && game::Le(mx, x + right);
    }
    return game::Gt(mx, x + 171) || (game::Lt(Bag(station, 2), 0) && game::Gt(mx, x + 151));
}

bool LandedCoinAt(QBObjectBase* self, QBObjectBase* other, double x, double y) {
    bool found = false;
    game::With(self, other, asset::obj_coin_fly, [&](QBObjectBase* coin) {
        found = game::Lt(game::Real(coin, v_mode), kFlyingHome) && game::Le(game::Real(coin, v_bounce), kLandedBounce) &&
                MeetsPoint(coin, other, x, y, coin);
        return !found;
    });
    return found;
}

bool SlotsTakePress(QBObjectBase* self, QBObjectBase* other, double x, double y) {
    bool takes = false;
    game::With(self, other, asset::obj_fries_main, [&](QBObjectBase* station) {
        if (!MeetsPoint(station, other, x, y, station) || LandedCoinAt(station, other, x, y)) return false;
        for (int k = 1; k <= 3 && !takes; ++k) takes = InZone(station, k, x) && SlotActs(station, other, station, k);
        return false;  // the first controller decides, as its slots are read from it
    });
    return takes;
}
}  // namespace fries
