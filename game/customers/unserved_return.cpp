/*
 * Settles where a carried item goes when it is let go. CustomerTaking looks for a customer under
 * it and either returns him, with his `to` copied onto the item, or has ReturnUnserved fire the
 * item's user event 0.
 */
#include "game/customers/unserved_return.h"

#include "game/base/builtins.h"
#include "game/customers/customer_under.h"

namespace {
int32_t v_glow = -1, v_glow_scale = -1, v_glow_scale_mode = -1, v_can_give = -1, v_to_zbon = -1, v_to = -1,
        v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {
    {"glow", &v_glow}, {"glow_scale", &v_glow_scale}, {"glow_scale_mode", &v_glow_scale_mode},
    {"can_give", &v_can_give}, {"to_zbon", &v_to_zbon}, {"to", &v_to}, {"x", &v_x}, {"y", &v_y}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kGlowLow = 0.8;
}  // namespace

namespace customers {
void RestGlow(QBObjectBase* customer) {
    vhl::SetReal(customer, v_glow, 0);
    vhl::SetReal(customer, v_glow_scale, kGlowLow);
    vhl::SetReal(customer, v_glow_scale_mode, 1);
}

void ReturnUnserved(QBObjectBase*& self, QBObjectBase*& other, QBObjectBase* customer) {
    if (customer) RestGlow(customer);
    game::Call(b_event_user, self, other, {0});
}

QBObjectBase* CustomerTaking(QBObjectBase*& self, QBObjectBase*& other) {
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    QBObjectBase* customer = nullptr;
    // The hit test on obj_zbon only says that some customer is there; CustomerUnder picks which
    // one, and a null from it is treated like a miss.
    if (game::Eq(game::Real(self, v_can_give), 1) &&
        game::CallBool(b_position_meeting, self, other, {x, y, asset::obj_zbon})) {
        customer = CustomerUnder(self, other, x, y);
    }
    if (!customer) {
        // No customer is known here, so null skips the glow and only sends the item home.
        ReturnUnserved(self, other, nullptr);
        return nullptr;
    }
    vhl::SetReal(self, v_to_zbon, game::Real(customer, v_to));
    RestGlow(customer);
    return customer;
}
}  // namespace customers
