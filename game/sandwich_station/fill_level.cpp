/*
 * Stores a fill level clamped to 0..100 and picks its frame: with edges 0, 50 and 100, a level of
 * 120 becomes 100 and shows frame 2.
 */
#include "game/sandwich_station/fill_level.h"

void FillLevel_Update(QBObjectBase* self, int32_t level, int32_t frame, const double* edges, int count) {
    if (game::Gt(game::Real(self, level), 100)) vhl::SetReal(self, level, 100);
    if (game::Lt(game::Real(self, level), 0)) vhl::SetReal(self, level, 0);
    const double value = game::Real(self, level);
    for (int k = 1; k < count; ++k)
        if (game::Gt(value, edges[k - 1]) && game::Le(value, edges[k])) vhl::SetReal(self, frame, k);
    if (game::Eq(value, 0)) vhl::SetReal(self, frame, 0);
}

