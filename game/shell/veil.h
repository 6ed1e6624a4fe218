#pragma once
// The fades' black veil over the visible play area (global.x1, y1)-(x2, y2), and their opacity
// step: a fade runs 10 steps.
#include "game/base/game_code.h"

constexpr double kFadeStep = 0.1;

void Shell_DrawVeil(QBObjectBase* self, double alpha);
