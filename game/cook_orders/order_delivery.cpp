#include "game/cook_orders/order_delivery.h"

#include "game/base/game_code.h"
#include "game/base/values.h"
#include "game/cook_orders/obj_order.h"
#include "game/shell/shell_scripts.h"

namespace order {

namespace {
double Get(QBObjectBase* self, int32_t id) { return game::Real(self, id); }
}  // namespace

void CountItem(QBObjectBase* order, int kind, QBObjectBase* other) {
    const Kind& k = ids.kind[kind];
    vhl::SetReal(order, k.got, Get(order, k.got) + 1);
    for (int slot = 1; slot <= 2; ++slot)
        if (game::Eq(Get(order, k.got), slot)) {
            vhl::SetReal(order, k.index[slot], 1);
            vhl::SetReal(order, k.scale[slot], 0.8);
            game::SetAlarm(order, 1, 1);
        }
    FinishItem(order, kind, other);
}

void FinishItem(QBObjectBase* order, int kind, QBObjectBase* other) {
    const Kind& k = ids.kind[kind];
    if (game::Eq(Get(order, k.got), Get(order, k.n))) {
        vhl::SetReal(order, k.tick, 1);
        vhl::SetReal(order, ids.ticks, Get(order, ids.ticks) + 1);
        game::Run(vhl_Script_scr_snd_tick_2, order, other);
    } else {
        game::Run(vhl_Script_scr_snd_tick_1, order, other);
    }
    if (game::Eq(Get(order, ids.ticks), Get(order, ids.balloon))) {
        game::SetAlarm(order, 0, 8);
        game::SetAlarm(order, 2, 7);
    }
}

}  // namespace order
