#include "game/customers/unserved_return.h"

namespace {
int32_t v_glow = -1, v_glow_scale = -1, v_glow_scale_mode = -1;
const VhlVariableLink kVariables[] = {
    {"glow", &v_glow}, {"glow_scale", &v_glow_scale}, {"glow_scale_mode", &v_glow_scale_mode}};
game::Builtin b_event_user{"event_user"};
const VhlVariableLink kBuiltins[] = {b_event_user.link()};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});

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
}  // namespace customers
