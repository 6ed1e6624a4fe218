// obj_how_to_wrap: the wrapping hand, tilted by 45 degrees. It grows in, shrinks back a little, then
// rises ever faster and fades out once above the counter.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
int32_t v_mode = -1, v_image_alpha = -1, v_image_angle = -1, v_image_xscale = -1, v_image_yscale = -1, v_y = -1,
        v_vspeed = -1;
const VhlVariableLink kVariables[] = {{"mode", &v_mode},
                                      {"image_alpha", &v_image_alpha},
                                      {"image_angle", &v_image_angle},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale},
                                      {"y", &v_y},
                                      {"vspeed", &v_vspeed}};
using namespace game::builtins;
// Sizes are image scales: growth ends at kPeak and the shrink at about kSettle. kFadeAboveY is a y
// position, and smaller y is higher up.
constexpr double kScaleStep = 0.05, kPeak = 1.6, kSettle = 1.2, kFadeAboveY = 650;

void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, game::Real(self, id) + by); }
// Changes x and copies it to y, so both scales stay equal. A negative amount shrinks.
void Grow(QBObjectBase* self, double by) {
    Add(self, v_image_xscale, by);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_xscale));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_how_to_wrap_Create_0) {
    VHL_TRACE("vhl_Object_obj_how_to_wrap_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_alpha, 0);
    vhl::SetReal(self, v_image_angle, 45);
    vhl::SetReal(self, v_image_xscale, 0.6);
    vhl::SetReal(self, v_image_yscale, 0.6);
    vhl::SetReal(self, v_mode, 0);
}

GAME_EVENT(vhl_Object_obj_how_to_wrap_Step_0) {
    VHL_TRACE("vhl_Object_obj_how_to_wrap_Step_0");
    // Read once, so a mode set further down takes effect in the next step.
    const double mode = game::Real(self, v_mode);
    // Full after about 10 steps, halfway through the growth. The limit to modes 0 and 1 is needed:
    // in mode 2 this would add 0.1 against the 0.05 taken off, and the hand would never fade.
    if (game::Lt(mode, 2) && game::Lt(game::Real(self, v_image_alpha), 1)) Add(self, v_image_alpha, 0.1);
    if (game::Eq(mode, 0)) {
        Grow(self, kScaleStep);
        // From 0.6 in steps of 0.05, the peak of 1.6 is reached after about 20 steps.
        if (game::Ge(game::Real(self, v_image_xscale), kPeak)) vhl::SetReal(self, v_mode, 1);
    } else if (game::Eq(mode, 1)) {
        Grow(self, -kScaleStep);
        // Looks one step ahead, so the shrink stops at about 1.2 instead of below it: at 1.2 the
        // next scale would be 1.15.
        if (game::Lt(game::Real(self, v_image_xscale) - kScaleStep, kSettle)) vhl::SetReal(self, v_mode, 2);
    } else if (game::Eq(mode, 2)) {
        // Once above this height the hand gains no more speed but keeps what it has, so it drifts
        // on upwards during the 20 or so steps of the fade. A hand already above it fades at once.
        if (game::Lt(game::Real(self, v_y), kFadeAboveY)) {
            Add(self, v_image_alpha, -0.05);
            if (game::Le(game::Real(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
        } else {
            // Negative vspeed is upwards, and it builds up step by step: ten steps add -1.
            Add(self, v_vspeed, -0.1);
        }
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_how_to_wrap_Create_0), VHL_FN(vhl_Object_obj_how_to_wrap_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
