/*
 * Runs an instance through an endless cycle of moves and rests, with alarm 0 as its clock. The
 * create function sets the first random wait and mode 0; from then on each alarm raises mode,
 * starts or stops the motion and sets the next alarm. Mode 4 wraps back to 0.
 */
#include "game/sandwich_station/shine_sweep.h"

#include "game/base/builtins.h"

namespace {
int32_t v_image_alpha = -1, v_mode = -1, v_speed = -1;
const VhlVariableLink kVariables[] = {{"image_alpha", &v_image_alpha}, {"mode", &v_mode}, {"speed", &v_speed}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

void ShineSweep_Create(QBObjectBase* self, QBObjectBase* other) {
    vhl::SetReal(self, v_image_alpha, 0.2);
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {60, 180}));
    vhl::SetReal(self, v_mode, 0);
}

void ShineSweep_Alarm0(QBObjectBase* self, QBObjectBase* other) {
    const double mode = game::Real(self, v_mode) + 1;
    vhl::SetReal(self, v_mode, mode);
    if (game::Eq(mode, 1) || game::Eq(mode, 3)) {
        // 192 is 12 + 180, and both runs cover 42 × 15 = 630, so the glint returns to its starting
        // point.
        game::Call(b_motion_set, self, other, {game::Eq(mode, 1) ? 12 : 192, 15});
        game::SetAlarm(self, 0, 42);
    } else if (game::Eq(mode, 2)) {
        vhl::SetReal(self, v_speed, 0);
        game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {4, 12}));
    } else if (game::Eq(mode, 4)) {
        vhl::SetReal(self, v_speed, 0);
        vhl::SetReal(self, v_mode, 0);
        game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {180, 1000}));
    }
}
