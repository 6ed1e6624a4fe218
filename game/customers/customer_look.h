#pragma once
// The look a customer carries from the street to the counter and away again: its choice against the
// day's history kept on the spawner, its sprites, its glow height, and the blink and eye cycles that
// the walk-in, the counter customer and the walk-out run alike.
#include "game/base/game_code.h"

namespace customers {

constexpr double kBeggar = 37;

// The walk-in's Create: zbon_id chosen as a block over the spawner (its bookkeeping updated), then
// body, head and eyes by name.
void ChooseLook(QBObjectBase*& self, QBObjectBase*& other);
// The day's start: no member of any pair chosen yet.
void ClearPairFlags(QBObjectBase* spawner);
// The height of the glow under a customer of that id (0 for an id without a look).
double GlowY(double zbonId);
// zbon_id, body, head, eyes and blink, in that order, onto the next figure.
void CopyLook(QBObjectBase* from, QBObjectBase* to);
// Alarm 0: eyes open and closed in turn.
void Blink(QBObjectBase* self, QBObjectBase* other);
// Alarm 1: the beggar's two eye sprites in turn.
void ToggleEyes(QBObjectBase* self, QBObjectBase* other);

}  // namespace customers

namespace customers {
// A compiled {to: to} literal whose row name is Name: the new instance's place. The member is
// stored by its variable id, so that the instance's `to` is the variable the code reads.
template <const char* Name, int32_t* To>
RValue* PlaceStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(Name);
    vhl::Set(self, *To, vhl::Arg(argc, args, 0));
    return result;
}
}  // namespace customers
