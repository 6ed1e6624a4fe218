#pragma once
// The coins' turning over: frames 0 to 8 at 0.15 frames a step, forwards from frame 0 and backwards
// from frame 8; a coin resting on any other frame does not turn.
#include "game/base/game_code.h"

void CoinTurn_Start(QBObjectBase* self);
// Animation end: stops the turn on the frame it turned to; false when the coin was on neither end.
bool CoinTurn_End(QBObjectBase* self);
