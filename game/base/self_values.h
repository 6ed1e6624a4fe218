#pragma once
// The one-line helpers most game files use on self's variables, shared: a file takes the ones it
// uses with using-declarations (`using game::self_values::R;`), so a file that still defines its own
// keeps compiling.
#include <cstdint>

#include "game/base/values.h"
#include "runner/core/vhl.h"

namespace game::self_values {

// self.<id> as a number.
inline double R(QBObjectBase* self, int32_t id) { return game::Real(self, id); }
// self.<id> = value.
inline void Set(QBObjectBase* self, int32_t id, double value) { vhl::SetReal(self, id, value); }
// self.<id> += by.
inline void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, game::Real(self, id) + by); }
// self.<id> == value, compared as the game compares numbers.
inline bool Is(QBObjectBase* self, int32_t id, double value) { return game::Eq(game::Real(self, id), value); }
inline bool Eq(QBObjectBase* self, int32_t id, double value) { return game::Eq(game::Real(self, id), value); }
// self.image_xscale = self.image_yscale = scale. Scale always sets; a file that grows a scale by a
// step names its helper for the adding (AddScale).
void Scale(QBObjectBase* self, double scale);

}  // namespace game::self_values
