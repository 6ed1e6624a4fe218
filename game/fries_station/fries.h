#pragma once
// What the fries station's objects share: the three bag slots kept by the station controller, and
// the press test of a pointer device on an object's own mask.
#include "game/base/game_code.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"

namespace fries {
// A slot's bag stands at the controller's (x + SlotDx(slot), y + kSlotDy).
double SlotDx(double slot);
inline constexpr double kSlotDy = 39;
// bag1..bag3 of the controller: read from its first instance, written on every instance.
double Slot(double slot);
void SetSlot(double slot, double value);
// The controller's x and y (its first instance).
double StationX();
double StationY();
// Device's left button went down this step with the pointer inside self's collision mask.
bool PressedOnSelf(QBObjectBase* self, QBObjectBase* other, int device);
}  // namespace fries
