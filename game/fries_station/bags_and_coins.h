#pragma once
// Presses on the counter top, where the bag slots stand and paid coins land under both the slots'
// press area and the collecting bar: a press on a landed coin is the coins' (the bar starts its
// circle, the slots leave it), a press on a bag the slots would act on is the slots' (no circle
// starts under it); anywhere else each area takes its own presses as before.
#include "game/base/game_code.h"

namespace fries {
// The zone of slot k (1..3) holds the pointer's x; a slot without a bag lends 20 pixels to each
// neighbour. `station` is the slot controller.
bool InZone(QBObjectBase* station, int k, double mx);
// A coin that has landed (one a collecting circle takes) lies under (x, y).
bool LandedCoinAt(QBObjectBase* self, QBObjectBase* other, double x, double y);
// The slot controller takes a press at (x, y): it lies on the controller's area over a slot whose bag
// stands there or flies back to it, and on no landed coin.
bool SlotsTakePress(QBObjectBase* self, QBObjectBase* other, double x, double y);
}  // namespace fries
