/*
 * Finds the customer at a point and makes him the target of a held item. LightCustomerUnder gets
 * him from CustomerUnder, then marks both sides: the item remembers his place and he is told to
 * glow.
 */
#include "game/customers/customer_under.h"

#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

#include "game/base/builtins.h"
#include "game/base/values.h"

namespace {
int32_t v_glow = -1, v_to_zbon = -1, v_to = -1;
const VhlVariableLink kVariables[] = {{"glow", &v_glow}, {"to_zbon", &v_to_zbon}, {"to", &v_to}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

namespace customers {
QBObjectBase* CustomerUnder(QBObjectBase*& self, QBObjectBase*& other, double x, double y) {
    LocalValue found = game::Call(b_instance_position, self, other, {x, y, asset::obj_zbon});
    return Instance_FindById(RValue_ToInt32(found.get()));
}

void LightCustomerUnder(QBObjectBase*& self, QBObjectBase*& other, double x, double y) {
    if (QBObjectBase* customer = CustomerUnder(self, other, x, y)) {
        LocalValue to = game::Value(customer, v_to);
        vhl::Set(self, v_to_zbon, *to.get());
        // The glow is raised here and not lowered when the item moves off; that is left to others.
        vhl::SetReal(customer, v_glow, 1);
    } else if (!game::Eq(game::Real(self, v_to_zbon), 0)) {
        // 0 stands for no place.
        vhl::SetReal(self, v_to_zbon, 0);
    }
}
}  // namespace customers
