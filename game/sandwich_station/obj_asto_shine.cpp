// obj_asto_shine: the main menu's glint. It sweeps 630 px out, pauses, sweeps back and waits; the
// menu controller draws it only while it moves.
#include "game/base/game_code.h"

namespace {
// Moves the glint with a single alarm that steps mode through a cycle: 1 out, 2 pause, 3 back, 4
// rest, which is stored as 0 again. Each run of Alarm_0 starts or stops the motion and sets the
// time to the next run, and the engine moves the instance by its speed in between.
int32_t v_image_alpha = -1, v_mode = -1, v_speed = -1;
const VhlVariableLink kVariables[] = {{"image_alpha", &v_image_alpha}, {"mode", &v_mode}, {"speed", &v_speed}};
game::Builtin b_irandom_range{"irandom_range"};
game::Builtin b_motion_set{"motion_set"};
const VhlVariableLink kBuiltins[] = {b_irandom_range.link(), b_motion_set.link()};
}  // namespace

GAME_EVENT(vhl_Object_obj_asto_shine_Create_0) {
    VHL_TRACE("vhl_Object_obj_asto_shine_Create_0");
    vhl::SetReal(self, v_image_alpha, 0.2);
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {60, 180}));
    vhl::SetReal(self, v_mode, 0);
}

GAME_EVENT(vhl_Object_obj_asto_shine_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_asto_shine_Alarm_0");
    const double mode = game::Real(self, v_mode) + 1;
    vhl::SetReal(self, v_mode, mode);
    if (game::Eq(mode, 1) || game::Eq(mode, 3)) {
        // Direction 192 is 12 plus 180, and both sweeps last 42 steps at speed 15, so the glint
        // returns to its start and doesn't wander over many cycles.
        game::Call(b_motion_set, self, other, {game::Eq(mode, 1) ? 12 : 192, 15});
        game::SetAlarm(self, 0, 42);
    } else if (game::Eq(mode, 2)) {
        vhl::SetReal(self, v_speed, 0);
        game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {4, 12}));
    } else if (game::Eq(mode, 4)) {
        vhl::SetReal(self, v_speed, 0);
        // Back to 0 so that the next run adds 1 and sweeps out again.
        vhl::SetReal(self, v_mode, 0);
        game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {180, 1000}));
    }
}

// Drawn by the menu controller while it moves.
GAME_EVENT(vhl_Object_obj_asto_shine_Draw_0) {
    // Left empty to suppress the engine's default drawing.
    VHL_TRACE("vhl_Object_obj_asto_shine_Draw_0");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_asto_shine_Create_0), VHL_FN(vhl_Object_obj_asto_shine_Alarm_0),
                                  VHL_FN(vhl_Object_obj_asto_shine_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
