#pragma once
// The board's no-connection notice: prepared by the set-up where it can be raised, drawn by the
// board's Draw in place of its contents while shown.
#include "game/base/game_code.h"

void BoardNotice_SetUp(QBObjectBase* self);
void BoardNotice_Draw(QBObjectBase* self, QBObjectBase* other);
