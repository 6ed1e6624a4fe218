// obj_paket_auto: the sheet the wrapping machine sends to the sandwich at place `to`. It flies
// straight at 15 px a step to where that sandwich's paper starts, and on arrival starts the wrapping.
#include "game/base/builtins.h"
#include "game/meat_cone_wrapping_serving/wrapping.h"

namespace {
// Flies a sheet to its sandwich with no finger involved. Create finds the sandwich by its place,
// stores the goal in xx and yy and sets the sheet moving; Step waits for the arrival, starts that
// sandwich and ends the sheet through Arrive. Create already reads `to`, so it has to be set by
// then. The goal is read only once, so a sandwich that moved afterwards would not be followed.
int32_t v_to = -1, v_xx = -1, v_yy = -1, v_image_speed = -1, v_image_angle = -1, v_placed = -1, v_mode = -1,
        v_x = -1, v_y = -1, v_speed = -1;
const VhlVariableLink kVariables[] = {{"to", &v_to},       {"xx", &v_xx},         {"yy", &v_yy},
                                      {"image_speed", &v_image_speed}, {"image_angle", &v_image_angle},
                                      {"placed", &v_placed}, {"mode", &v_mode},  {"x", &v_x},
                                      {"y", &v_y},         {"speed", &v_speed}};
using namespace game::builtins;

constexpr double kSpeed = 15;

// Shared by the real arrival and by the case with no sandwich, so both end with the same sound.
void Arrive(QBObjectBase* self, QBObjectBase* other) {
    game::Call(b_instance_destroy, self, other);
    wrapping::Sound(self, asset::snd_wrap_start, 0.75, 1, 1.2);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_paket_auto_Create_0) {
    VHL_TRACE("vhl_Object_obj_paket_auto_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_image_angle, 21);
    QBObjectBase* sheet = self;
    bool found = false;
    game::With(self, other, asset::obj_sandwich, [&](QBObjectBase* sandwich) {
        if (!game::Eq(game::Real(sandwich, v_placed), game::Real(sheet, v_to))) return;
        // The same 153 px offset to the left as in WrapRoll for the hand-pulled sheet; the two
        // should stay equal.
        vhl::SetReal(sheet, v_xx, game::Real(sandwich, v_x) - 153);
        vhl::SetReal(sheet, v_yy, game::Real(sandwich, v_y));
        found = true;
    });
    // No sandwich to go to: the sheet would fly nowhere, so it ends at once as if it had arrived.
    if (!found) {
        Arrive(self, other);
        return;
    }
    game::Call(b_move_towards_point, self, other, {game::Real(self, v_xx), game::Real(self, v_yy), kSpeed});
}

GAME_EVENT(vhl_Object_obj_paket_auto_Step_0) {
    VHL_TRACE("vhl_Object_obj_paket_auto_Step_0");
    if (game::Gt(game::Real(self, v_image_angle), 0)) vhl::SetReal(self, v_image_angle, game::Real(self, v_image_angle) - 3);
    const double d = game::CallReal(b_point_distance, self, other,
                                    {game::Real(self, v_x), game::Real(self, v_y), game::Real(self, v_xx), game::Real(self, v_yy)});
    // Speed is the distance covered per step, so the sheet counts as arrived within 15 px: from
    // 310 px away, 20 steps leave 10 and the test passes.
    if (!game::Le(d, game::Real(self, v_speed))) return;
    QBObjectBase* sheet = self;
    game::With(self, other, asset::obj_sandwich, [&](QBObjectBase* sandwich) {
        // The mode test keeps a sandwich that is already past 0 from being set back to 1.
        if (game::Eq(game::Real(sandwich, v_placed), game::Real(sheet, v_to)) && game::Eq(game::Real(sandwich, v_mode), 0))
            vhl::SetReal(sandwich, v_mode, 1);
    });
    Arrive(self, other);
}

GAME_EVENT(vhl_Object_obj_paket_auto_Draw_0) {
    VHL_TRACE("vhl_Object_obj_paket_auto_Draw_0");
    wrapping::DrawSheet(self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_paket_auto_Create_0), VHL_FN(vhl_Object_obj_paket_auto_Step_0),
                                  VHL_FN(vhl_Object_obj_paket_auto_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
