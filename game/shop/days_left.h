#pragma once
// The days-left label of a time-locked shop item, written on the calling shop controller.
#include "game/base/game_code.h"

enum class DaysLeftLabel { Thief, Beggar };
void Shop_DaysLeft(QBObjectBase* self, QBObjectBase* other, DaysLeftLabel label);
