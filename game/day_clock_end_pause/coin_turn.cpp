/*
 * Flips a coin by playing its animation from one end frame to the other: CoinTurn_Start picks the
 * direction from the resting frame, and CoinTurn_End halts the run and pins the opposite end.
 */
#include "game/day_clock_end_pause/coin_turn.h"

#include <cmath>

namespace {
int32_t v_image_index = -1, v_image_speed = -1;
const VhlVariableLink kVariables[] = {{"image_index", &v_image_index}, {"image_speed", &v_image_speed}};
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
constexpr double kTurn = 0.15, kLastFrame = 8;
}  // namespace

void CoinTurn_Start(QBObjectBase* self) {
    if (game::Eq(game::Real(self, v_image_index), kLastFrame)) vhl::SetReal(self, v_image_speed, -kTurn);
    if (game::Eq(game::Real(self, v_image_index), 0)) vhl::SetReal(self, v_image_speed, kTurn);
}

bool CoinTurn_End(QBObjectBase* self) {
    vhl::SetReal(self, v_image_speed, 0);
    // The index has already wrapped: a forward run shows frame 0 now, a backward one frame 8.
    const double frame = std::floor(game::Real(self, v_image_index));
    // The floor is needed because the wrapped index is rarely whole: 8.9 counts as frame 8 and
    // snaps to 0.
    if (game::Eq(frame, 0)) vhl::SetReal(self, v_image_index, kLastFrame);
    else if (game::Eq(frame, kLastFrame)) vhl::SetReal(self, v_image_index, 0);
    else return false;
    return true;
}
