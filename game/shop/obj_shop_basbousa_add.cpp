// obj_shop_basbousa_add: a refill's "+", flying from the dessert item to where the dessert counter
// stood when it set off. It speeds up, swells over the first 40 % of the way and shrinks back, and on
// arrival adds the dessert, pulses the counter and has the shop save 45 steps later.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_xx = -1, v_yy = -1, v_distance = -1, v_x = -1, v_y = -1, v_speed = -1, v_vspeed = -1,
        v_image_xscale = -1, v_image_yscale = -1, g_basbousas = -1;
const VhlVariableLink kVariables[] = {
    {"xx", &v_xx}, {"yy", &v_yy}, {"distance", &v_distance}, {"x", &v_x}, {"y", &v_y}, {"speed", &v_speed},
    {"vspeed", &v_vspeed}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"basbousas", &g_basbousas}};
using namespace game::builtins;
constexpr double kStart = 15, kSpeedUp = 0.4, kGrow = 0.04, kRest = 0.5, kSaveAfter = 45;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Scale;
double ToTarget(QBObjectBase* self, QBObjectBase* other) {
    return game::CallReal(b_point_distance, self, other, {R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_basbousa_add_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_add_Create_0");
    Scale(self, kRest);
    Set(self, v_xx, game::ObjReal(asset::obj_shop_basbousa_icon, v_x));
    Set(self, v_yy, game::ObjReal(asset::obj_shop_basbousa_icon, v_y));
    Set(self, v_distance, ToTarget(self, other));
    game::Call(b_move_towards_point, self, other, {R(self, v_xx), R(self, v_yy), kStart});
}

GAME_EVENT(vhl_Object_obj_shop_basbousa_add_Step_0) {
    VHL_TRACE("vhl_Object_obj_shop_basbousa_add_Step_0");
    Set(self, v_speed, R(self, v_speed) + kSpeedUp);
    if (game::Gt(ToTarget(self, other), 0.6 * R(self, v_distance))) Scale(self, R(self, v_image_xscale) + kGrow);
    else if (game::Gt(R(self, v_image_xscale), kRest)) Scale(self, R(self, v_image_xscale) - kGrow);
    // Arrived when the next move reaches the target or its height.
    if (!game::Le(ToTarget(self, other), R(self, v_speed)) && !game::Le(R(self, v_y) + R(self, v_vspeed), R(self, v_yy)))
        return;
    game::SetG(g_basbousas, game::GReal(g_basbousas) + 1);
    game::With(self, other, asset::obj_shop_basbousa_icon,
               [&](QBObjectBase* icon) { game::Call(b_event_user, icon, other, {0}); });
    game::With(self, other, asset::obj_shop, [&](QBObjectBase* shop) { game::SetAlarm(shop, 2, kSaveAfter); });
    game::Run(vhl_Script_scr_vibrate, self, other);
    game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_basbousa_add_Create_0),
                                  VHL_FN(vhl_Object_obj_shop_basbousa_add_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
