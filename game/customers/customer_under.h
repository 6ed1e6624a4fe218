#pragma once
// The customer under a carried item: what the sandwich, the fries bag, the cola cup, the juice glass
// and the kibbeh plate ask while they are held and when they are let go.
#include "game/base/game_code.h"

namespace customers {
// The obj_zbon instance at (x, y) (instance_position), or null.
QBObjectBase* CustomerUnder(QBObjectBase*& self, QBObjectBase*& other, double x, double y);
// A held item moved to (x, y): the customer there lights up (glow 1) and his place goes into self's
// `to_zbon`; with nobody there `to_zbon` goes back to 0.
void LightCustomerUnder(QBObjectBase*& self, QBObjectBase*& other, double x, double y);
}  // namespace customers
