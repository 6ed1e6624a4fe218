/*
 * Starts sounds that play once, reading the gain at each call, so a volume change reaches the next
 * sound started here.
 */
#include "game/shell/sfx.h"

#include "game/base/builtins.h"

namespace {
int32_t v_vol1 = -1;
using namespace game::builtins;
const VhlVariableLink kVariables[] = {{"vol1", &v_vol1}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

// Arguments are positional: -1 sends four, while 0.95 sends six, with offset 0 holding the place
// before the pitch.
void Shell_PlaySfx(QBObjectBase* self, double sound, double pitch) {
    const double gain = game::GReal(v_vol1);
    if (pitch < 0)
        game::Call(b_audio_play_sound, self, self, {sound, 1, false, gain});
    else
        game::Call(b_audio_play_sound, self, self, {sound, 1, false, gain, 0, pitch});
}

double Shell_TickPitch(QBObjectBase* self) { return game::CallReal(b_random_range, self, self, {0.9, 1.1}); }
