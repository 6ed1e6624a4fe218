#pragma once
// A carried item (sandwich, fries bag, cola cup, juice glass, kibbeh plate) let go over a customer
// whose order does not take it: the customer's highlight rests again and the item goes home through
// its own user event 0, so nothing is left held by no pointer.
#include "game/base/game_code.h"

namespace customers {
// glow 0, glow_scale 0.8, glow_scale_mode 1 on the customer.
void RestGlow(QBObjectBase* customer);
// RestGlow(customer) (when there is one), then event_user(0) of self.
void ReturnUnserved(QBObjectBase*& self, QBObjectBase*& other, QBObjectBase* customer);
// An item let go at its (x, y): the customer there, his highlight rested and his place in self's
// `to_zbon`, when the item may be given (`can_give` 1); otherwise the item goes home and null.
QBObjectBase* CustomerTaking(QBObjectBase*& self, QBObjectBase*& other);
}  // namespace customers
