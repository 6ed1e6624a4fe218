// obj_order's life: it slides and fades in, pops its items in and pulses while it waits, pops the
// tick of each completed kind, lets the pop of a delivered item decay, chimes when an order ends on
// an item other than a sandwich, and closes once it is paid or the customer has gone.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"
#include "game/cook_orders/obj_order.h"

namespace {
using order::ids;

int32_t v_vol1 = -1;
const VhlVariableLink kVariables[] = {{"vol1", &v_vol1}};
using namespace game::builtins;

constexpr double kOrderCompleteSound = 1114;

using game::self_values::Set;
using game::self_values::R;
using game::self_values::Add;

// A pop that grows by 0.1 to `peak`, settles back to 1, then reports done (phase -1).
bool Pop(QBObjectBase* self, int32_t scale, int32_t phase, double peak) {
    if (game::Eq(R(self, phase), 0)) {
        if (game::Lt(R(self, scale), peak))
            Add(self, scale, 0.1);
        else
            Set(self, phase, 1);
    }
    if (game::Eq(R(self, phase), 1)) {
        if (game::Gt(R(self, scale), 1)) {
            Add(self, scale, -0.1);
        } else {
            Set(self, phase, -1);
            return true;
        }
    }
    return false;
}

void Appear(QBObjectBase* self) {
    if (game::Lt(R(self, ids.x), R(self, ids.xstart) + 90)) Add(self, ids.x, 3);
    if (game::Lt(R(self, ids.image_alpha), 0.7)) Add(self, ids.image_alpha, 0.025);
    if (game::Lt(R(self, ids.image_xscale), 0.98)) Add(self, ids.image_xscale, 0.05);
    if (game::Eq(R(self, ids.image_alpha), 0.7)) Set(self, ids.mode, 1);
}

void Shown(QBObjectBase* self) {
    if (game::Lt(R(self, ids.order_alpha), 1)) Add(self, ids.order_alpha, 0.1);
    if (!game::Eq(R(self, ids.order_scaled), -1)) Pop(self, ids.order_scale, ids.order_scaled, 1.3);
    for (int k = 1; k <= order::kKinds; ++k) {
        const order::Kind& kind = ids.kind[k];
        if (game::Eq(R(self, kind.tick), 1) && Pop(self, kind.tick_scale, kind.tick_scaled, 1.5))
            Set(self, kind.tick, 2);
    }
    const double breath = R(self, ids.breath);
    double scale = R(self, ids.image_xscale);
    if (game::Eq(breath, 1)) {
        scale += 0.00075;
        Set(self, ids.image_xscale, scale);
        Set(self, ids.image_yscale, scale);
        if (game::Ge(scale, 1.02)) Set(self, ids.breath, -1);
    } else if (game::Eq(breath, -1)) {
        scale -= 0.00075;
        Set(self, ids.image_xscale, scale);
        Set(self, ids.image_yscale, scale);
        if (game::Le(scale, 0.98)) Set(self, ids.breath, 1);
    }
}

void Closing(QBObjectBase* self, QBObjectBase* other) {
    if (game::Gt(R(self, ids.order_alpha), -0.2)) {
        Add(self, ids.order_alpha, -0.1);
        if (game::Gt(R(self, ids.order_scale), 0)) Add(self, ids.order_scale, -0.1);
        return;
    }
    Add(self, ids.image_alpha, -0.04);
    if (game::Le(R(self, ids.image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

}  // namespace

GAME_EVENT(vhl_Object_obj_order_Step_0) {
    VHL_TRACE("vhl_Object_obj_order_Step_0");
    if (game::Eq(R(self, ids.mode), 0)) Appear(self);
    if (game::Eq(R(self, ids.mode), 1)) Shown(self);
    if (game::Eq(R(self, ids.mode), 2)) Closing(self, other);
}

// The pops of delivered copies decay together; the alarm runs while any is left.
GAME_EVENT(vhl_Object_obj_order_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_order_Alarm_1");
    (void)other;
    bool left = false;
    for (int k = 1; k <= order::kKinds; ++k)
        for (int c = 1; c <= 2; ++c) {
            const int32_t id = ids.kind[k].scale[c];
            if (game::Gt(R(self, id), 0)) Add(self, id, -0.05);
            if (!game::Eq(R(self, id), 0)) left = true;
        }
    if (left) game::SetAlarm(self, 1, 1);
}

GAME_EVENT(vhl_Object_obj_order_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_order_Alarm_2");
    const double pitch = game::CallReal(b_random_range, self, other, {1, 1.25});
    game::Call(b_audio_play_sound, self, other,
               {kOrderCompleteSound, 1, false, game::GReal(v_vol1) * 0.8, 0, pitch});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_order_Step_0), VHL_FN(vhl_Object_obj_order_Alarm_1),
                                  VHL_FN(vhl_Object_obj_order_Alarm_2)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
