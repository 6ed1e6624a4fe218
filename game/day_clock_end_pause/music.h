#pragma once
// The background music, global.music, as the clock and the resume button change it. Until a room
// has started a music the global is unset: then there is nothing to change.
#include "game/base/game_code.h"

void Music_Gain(QBObjectBase* self, double gain, double ms);
void Music_Stop(QBObjectBase* self);
