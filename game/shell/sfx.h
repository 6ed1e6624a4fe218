#pragma once
// The shell's sound effects: priority 1, not looping, at gain global.vol1.
#include "game/base/game_code.h"

// With pitch < 0 the sound plays from its start at its own pitch (no offset or pitch given).
void Shell_PlaySfx(QBObjectBase* self, double sound, double pitch = -1);
// A pitch from random_range(0.9, 1.1).
double Shell_TickPitch(QBObjectBase* self);
