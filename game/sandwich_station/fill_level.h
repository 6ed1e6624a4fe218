#pragma once
// The shared body of the fill-level scripts: a box's level and the frame its filling shows.
#include "game/base/game_code.h"

// Clamps self.<level> into 0..100, then sets self.<frame> to k where edges[k-1] < level <= edges[k]
// (every band tested on its own, with the runtime's epsilon), and to 0 at a level of 0.
void FillLevel_Update(QBObjectBase* self, int32_t level, int32_t frame, const double* edges, int count);
