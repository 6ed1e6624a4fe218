#pragma once
// What the beggar's tap area and the thief leave alone: a press beyond the counter's right end for
// the expansion level (1410 with three places, 1570 with four, none with five), or one on a station
// of the counter.
#include "game/base/game_code.h"

namespace customers {
bool StreetTapRefused(QBObjectBase* self, double x, double y);
// A press on a station of the counter that takes its own presses where it reaches over the people
// behind it: the cola machine, the fryer, the potato board and the fries slots' bags.
bool OnCounterStation(QBObjectBase* self, double x, double y);
}
