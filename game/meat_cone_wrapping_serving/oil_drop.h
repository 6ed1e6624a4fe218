#pragma once
// Oil drops and their splashes draw themselves except at the top knife level, where the spit draws
// them under the automatic knife's blade.
#include "game/base/game_code.h"

void OilDrop_Draw(QBObjectBase* self, QBObjectBase* other);
