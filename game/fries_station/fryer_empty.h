#pragma once
// Emptying the fryer's basket into the fries box: shared by a click on the fryer, its automatic
// emptying at the top fryer level and the fries box asking for a batch.
#include "game/base/game_code.h"

namespace fries {
// A finished batch waits (`full` 6, `timer` 0) and the fries box has room (`obj_table.cap4` < 100).
bool ReadyToEmpty(QBObjectBase* fryer);
// The smoke ends a second later, the basket is empty and idle, the fried potatoes fly to the box, and
// at the top potato level the automatic cutter starts its next cut 3 steps later. self is the fryer.
void EmptyBasket(QBObjectBase*& self, QBObjectBase*& other);
}  // namespace fries
