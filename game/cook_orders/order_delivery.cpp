/*
 * Counts served items on an order balloon and moves the carried items afterwards. CountItem raises
 * a line's count, starts an icon and passes on to FinishItem, which compares the ticked lines with
 * the balloon's total and arms the payment alarms. GlideToCustomer and FlyHome set a motion once
 * through Fly, while FadeServed has to be called again for every step of the fade.
 */
#include "game/cook_orders/order_delivery.h"

#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"
#include "game/base/values.h"
#include "game/cook_orders/obj_order.h"
#include "game/shell/shell_scripts.h"

namespace order {

namespace {
int32_t v_x = -1, v_y = -1, v_zbonx = -1, v_zbony = -1, v_spd = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_image_alpha = -1;
const VhlVariableLink kVariables[] = {{"x", &v_x},           {"y", &v_y},
                                      {"zbonx", &v_zbonx},   {"zbony", &v_zbony},
                                      {"spd", &v_spd},       {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}, {"image_alpha", &v_image_alpha}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kCounterTop = 360, kCounterBottom = 410, kGlideSteps = 12;
constexpr double kHomeSteps = 18, kHomeMin = 3, kHomeMax = 40;
constexpr double kServedScale = 0.85, kShrink = 0.05, kFade = 0.1;

using game::self_values::R;

// Sets spd and starts the item towards (x, y) at it.
void Fly(QBObjectBase* item, double x, double y, double spd) {
    vhl::SetReal(item, v_spd, spd);
    game::motion::MoveTowards(item, x, y, spd);
}
double DistanceTo(QBObjectBase* item, double x, double y) {
    return game::motion::Distance(item, R(item, v_x), R(item, v_y), x, y);
}
}  // namespace

void CountItem(QBObjectBase* order, int kind, QBObjectBase* other) {
    const Kind& k = ids.kind[kind];
    vhl::SetReal(order, k.got, R(order, k.got) + 1);
    // Slots are numbered from 1, as the counts are. A count above 2 starts no icon but still
    // reaches FinishItem.
    for (int slot = 1; slot <= 2; ++slot)
        if (game::Eq(R(order, k.got), slot)) {
            vhl::SetReal(order, k.index[slot], 1);
            vhl::SetReal(order, k.scale[slot], 0.8);
            game::SetAlarm(order, 1, 1);
        }
    FinishItem(order, kind, other);
}

// Call it once for each rise of the count: a second call at the same full count would add a second
// tick for the line.
void FinishItem(QBObjectBase* order, int kind, QBObjectBase* other) {
    const Kind& k = ids.kind[kind];
    if (game::Eq(R(order, k.got), R(order, k.n))) {
        vhl::SetReal(order, k.tick, 1);
        vhl::SetReal(order, ids.ticks, R(order, ids.ticks) + 1);
        game::Run(vhl_Script_scr_snd_tick_2, order, other);
    } else {
        game::Run(vhl_Script_scr_snd_tick_1, order, other);
    }
    if (game::Eq(R(order, ids.ticks), R(order, ids.balloon))) {
        // Alarm 2 comes due one step before alarm 0. While alarm 0 is pending, Running in
        // obj_anger.cpp ends the patience bar's alarm events early.
        game::SetAlarm(order, 0, 8);
        game::SetAlarm(order, 2, 7);
    }
}

void GlideToCustomer(QBObjectBase* item, QBObjectBase* order) {
    vhl::SetReal(item, v_zbonx, R(order, v_zbonx));
    const double y = R(item, v_y);
    // A y of 300 becomes 360, 385 stays and 500 becomes 410.
    vhl::SetReal(item, v_zbony, game::Le(y, kCounterTop) ? kCounterTop : game::Ge(y, kCounterBottom) ? kCounterBottom : y);
    const double x = R(item, v_zbonx), to = R(item, v_zbony);
    Fly(item, x, to, DistanceTo(item, x, to) / kGlideSteps);
}

void FlyHome(QBObjectBase* item, double x, double y) {
    // 360 pixels give 20 a step. 36 pixels give 2, raised to 3, and arrive in 12 steps; 900 give
    // 50, cut to 40, and need about 23.
    double spd = DistanceTo(item, x, y) / kHomeSteps;
    if (game::Lt(spd, kHomeMin)) spd = kHomeMin;
    if (game::Gt(spd, kHomeMax)) spd = kHomeMax;
    Fly(item, x, y, spd);
}

bool FadeServed(QBObjectBase* item, QBObjectBase* other) {
    const double scale = R(item, v_image_xscale);
    if (game::Gt(scale, kServedScale)) {
        // Both axes take the x scale less 0.05, so they stay equal; from 1 it takes three steps to
        // reach 0.85.
        vhl::SetReal(item, v_image_xscale, scale - kShrink);
        vhl::SetReal(item, v_image_yscale, scale - kShrink);
    }
    // Tested before the fade, so the item lives one more call after its alpha reaches 0. After a
    // true result the caller must leave the item alone.
    if (game::Le(R(item, v_image_alpha), 0)) {
        game::Call(b_instance_destroy, item, other);
        return true;
    }
    vhl::SetReal(item, v_image_alpha, R(item, v_image_alpha) - kFade);
    return false;
}

}  // namespace order
