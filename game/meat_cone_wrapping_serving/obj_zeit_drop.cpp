// obj_zeit_drop: a drop of oil from the cone. It fades in, falls faster and faster, and bursts into
// two splashes below the spot it fell from.
#include "game/base/builtins.h"
#include "game/meat_cone_wrapping_serving/oil_drop.h"

namespace {
int32_t v_to = -1, v_inst1 = -1, v_inst2 = -1, v_x = -1, v_y = -1, v_vspeed = -1, v_image_alpha = -1, v_depth = -1,
        v_up_knife = -1;
const VhlVariableLink kVariables[] = {{"to", &v_to},         {"inst1", &v_inst1}, {"inst2", &v_inst2},
                                      {"x", &v_x},           {"y", &v_y},         {"vspeed", &v_vspeed},
                                      {"image_alpha", &v_image_alpha}, {"depth", &v_depth}, {"up_knife", &v_up_knife}};
using namespace game::builtins;

// The surface below each of the cone's eight spots.
constexpr double kBurstBelow[8] = {518, 520, 525, 535, 526, 514, 513, 513};

// `splash` is the variable id under which the drop keeps the new instance, not the instance
// itself. motion_set runs with the splash as self, so the speed of 2.7 goes to the splash and not
// to the drop.
void Launch(QBObjectBase* self, QBObjectBase* other, int32_t splash, double direction) {
    game::With(self, other, game::Real(self, splash), [&](QBObjectBase* s) {
        game::Call(b_motion_set, s, self, {direction, 2.7});
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_zeit_drop_Create_0) {
    VHL_TRACE("vhl_Object_obj_zeit_drop_Create_0");
    (void)other;
    // The first Step already raises this to 0.25, the next to 0.4, and so on by 0.15; the opacity
    // climbs from 0 over about ten steps.
    vhl::SetReal(self, v_vspeed, 0.1);
    vhl::SetReal(self, v_image_alpha, 0);
}

GAME_EVENT(vhl_Object_obj_zeit_drop_Step_0) {
    VHL_TRACE("vhl_Object_obj_zeit_drop_Step_0");
    if (game::Lt(game::Real(self, v_image_alpha), 1))
        vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) + 0.1);
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + 0.15);
    // `to` counts spots from 1 and the table from 0: a drop with `to` 4 bursts once y is past 535.
    // A `to` outside 1 to 8 matches no row, so such a drop falls on without bursting here.
    for (int k = 0; k < 8; ++k) {
        if (game::Eq(game::Real(self, v_to), k + 1) && game::Gt(game::Real(self, v_y), kBurstBelow[k])) {
            // This runs the Destroy event, which makes the splashes; the return keeps the loop
            // from reading a drop that is already destroyed.
            game::Call(b_instance_destroy, self, other);
            return;
        }
    }
}

GAME_EVENT(vhl_Object_obj_zeit_drop_Destroy_0) {
    VHL_TRACE("vhl_Object_obj_zeit_drop_Destroy_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y) + 7, depth = game::Real(self, v_depth);
    vhl::SetReal(self, v_inst1, game::CallReal(b_instance_create_depth, self, other, {x, y, depth, asset::obj_zeit_splash}));
    vhl::SetReal(self, v_inst2, game::CallReal(b_instance_create_depth, self, other, {x, y, depth, asset::obj_zeit_splash}));
    // Direction 90 is straight up, so 68 and 112 lean 22 degrees to either side. Each splash
    // starts with a vspeed of about -2.5 and moves about 1 sideways a step.
    Launch(self, other, v_inst1, 68);
    Launch(self, other, v_inst2, 112);
}

GAME_EVENT(vhl_Object_obj_zeit_drop_Draw_0) {
    VHL_TRACE("vhl_Object_obj_zeit_drop_Draw_0");
    OilDrop_Draw(self, other);
}

void OilDrop_Draw(QBObjectBase* self, QBObjectBase* other) {
    if (!game::Eq(game::GReal(v_up_knife), 2)) game::Call(b_draw_self, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_zeit_drop_Create_0), VHL_FN(vhl_Object_obj_zeit_drop_Step_0),
                                  VHL_FN(vhl_Object_obj_zeit_drop_Destroy_0), VHL_FN(vhl_Object_obj_zeit_drop_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
