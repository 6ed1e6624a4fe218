#pragma once
// point_distance and move_towards_point as an object calls them on itself (self as both self and
// other): carried items catching up with a pointer, flying coins and orders measure and move with them.
#include "game/base/builtins.h"

namespace game::motion {

inline double Distance(QBObjectBase* self, double x1, double y1, double x2, double y2) {
    return game::CallReal(game::builtins::b_point_distance, self, self, {x1, y1, x2, y2});
}
inline void MoveTowards(QBObjectBase* self, double x, double y, double speed) {
    game::Call(game::builtins::b_move_towards_point, self, self, {x, y, speed});
}

}  // namespace game::motion
