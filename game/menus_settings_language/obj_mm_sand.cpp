// obj_mm_sand: a sand cloud drifting right over the menu with a wandering speed, sinking and growing;
// past x 5000 it arms the menu's next sand and goes, so one drifts at a time.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/menus_scripts.h"

namespace {
int32_t v_speed = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_alpha = -1, v_x = -1, v_y = -1;
// Written on the menu object, not on the cloud.
int32_t v_alarm = -1;
const VhlVariableLink kVariables[] = {{"speed", &v_speed},           {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}, {"image_alpha", &v_image_alpha},
                                      {"x", &v_x},                   {"y", &v_y},
                                      {"alarm", &v_alarm}};
using namespace game::builtins;

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }
}  // namespace

GAME_EVENT(vhl_Object_obj_mm_sand_Create_0) {
    VHL_TRACE("vhl_Object_obj_mm_sand_Create_0");
    // speed is the engine's built-in motion, so the cloud travels without any code here changing
    // x.
    vhl::SetReal(self, v_speed, game::CallReal(b_random_range, self, other, {2.5, 5}));
    vhl::SetReal(self, v_image_xscale, game::CallReal(b_random_range, self, other, {0.8, 2}));
    vhl::SetReal(self, v_image_alpha, game::CallReal(b_random_range, self, other, {0.6, 0.9}));
}

GAME_EVENT(vhl_Object_obj_mm_sand_Step_0) {
    VHL_TRACE("vhl_Object_obj_mm_sand_Step_0");
    auto range = [&](double a, double b) { return game::CallReal(b_random_range, self, other, {a, b}); };
    // Sinks in proportion to the speed: 0.1 to 0.4 pixels a step at speed 5. While the speed is
    // below 0 the cloud drifts back and rises a little.
    Add(self, v_y, R(self, v_speed) * range(0.02, 0.08));
    // Clouds larger than 1 sink faster, by up to 0.35 more a step at scale 2 and 0.7 at scale 3.
    if (game::Gt(R(self, v_image_xscale), 1)) Add(self, v_y, (R(self, v_image_xscale) - 1) * range(0.02, 0.35));
    // The random change averages +0.015, so the speed wanders but tends to grow. At -1 or below a
    // fixed 0.5 pushes it forward again, which keeps a cloud from drifting left for good.
    if (game::Gt(R(self, v_speed), -1))
        Add(self, v_speed, range(-0.37, 0.4));
    else
        Add(self, v_speed, range(0.5, 0.5));
    Add(self, v_image_xscale, range(0.002, 0.005));
    // Copied after the growth, so the cloud keeps its proportions; Create_0 sets xscale alone.
    vhl::SetReal(self, v_image_yscale, R(self, v_image_xscale));
    if (game::Gt(R(self, v_x), 5000)) {
        const double next = game::CallReal(b_irandom_range, self, other, {200, 1200});
        // Sets entry 1 of the menu's alarms to 200 to 1200 steps, before this instance is
        // destroyed.
        game::ObjSet(asset::obj_mm, v_alarm, *game::Num(next), 1);
        game::Call(b_instance_destroy, self, other);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_mm_sand_Create_0), VHL_FN(vhl_Object_obj_mm_sand_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
