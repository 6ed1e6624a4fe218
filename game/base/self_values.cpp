/*
 * Gives an instance the same horizontal and vertical scale, writing through two variable ids that
 * start at -1 and are resolved through the registered links.
 */
#include "game/base/self_values.h"

#include "game/base/code_registry.h"

namespace {
int32_t v_image_xscale = -1, v_image_yscale = -1;
const VhlVariableLink kVariables[] = {{"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}};
const GameCodeRegistrar kRegistrar({nullptr, 0, kVariables, 2, nullptr, 0});
}  // namespace

namespace game::self_values {
void Scale(QBObjectBase* self, double scale) {
    vhl::SetReal(self, v_image_xscale, scale);
    vhl::SetReal(self, v_image_yscale, scale);
}
}  // namespace game::self_values
