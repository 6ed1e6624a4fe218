#pragma once
// The leave-out marks of a sandwich, drawn the way obj_draw_dont draws them; a sandwich lifted off
// its place (or without the drawer) draws them itself.
#include "game/base/game_code.h"

namespace customers {
void DrawSandwichMarks(QBObjectBase* sandwich, QBObjectBase* other);
}  // namespace customers
