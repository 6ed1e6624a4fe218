#pragma once
// How a sandwich counts into an order: the order line it takes and the rating it earns there.
#include "game/base/game_code.h"

namespace sandwich {
// The line (1 or 2) of `order` that the sandwich fills, with the order's `o1got` already counting it:
// the first of two goes to the line whose leave-out request it fits, else line 1; the second to the
// line left. 0 when no line is left.
int OrderLine(QBObjectBase* sandwich, QBObjectBase* order);
// The rating the sandwich earns on that line: toasting, meat, and each filling against the line's
// leave-out request.
double Rating(QBObjectBase* sandwich, QBObjectBase* order, int line);
}  // namespace sandwich
