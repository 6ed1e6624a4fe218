// The station's effect sounds, all scaled by the effects volume.
#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_vol1 = -1;
const VhlVariableLink kVariables[] = {{"vol1", &v_vol1}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

// The volume is read as the sound starts. With vol1 at 0.5 and factor 0.6 the gain is 0.3.
void Station_PlaySound(QBObjectBase* self, double sound, double factor, double pitch) {
    game::Call(b_audio_play_sound, self, self, {sound, 1, false, game::GReal(v_vol1) * factor, 0, pitch});
}

// The builtin call needs an other as well, so self stands in for both.
double Station_Random(QBObjectBase* self, double lo, double hi) {
    return game::CallReal(b_random_range, self, self, {lo, hi});
}
