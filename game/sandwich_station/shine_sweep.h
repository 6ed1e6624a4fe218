#pragma once
// The glint that sweeps across the menu art: out at speed 15 along direction 12 for 42 steps, a
// pause of 4 to 12, back along 192 for 42, then a rest of 180 to 1000 steps. Its own Draw is empty:
// the menu draws it while it moves.
#include "game/base/game_code.h"

void ShineSweep_Create(QBObjectBase* self, QBObjectBase* other);
void ShineSweep_Alarm0(QBObjectBase* self, QBObjectBase* other);
