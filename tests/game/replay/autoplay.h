#pragma once
// The autoplayer: plays a kitchen day as a person would, with the pointer only. Each step it reads the
// kitchen (the customers' orders, where the bread, rolls, sandwiches, cups and bags are) and presses,
// drags and lets go at the stations' real room positions, every position on a multiple of 10 so that
// windows of the kitchen's shape at a fifth, half and 1.2 times its size see the same room points.
#include <string>

#include "tests/game/harness/kitchen.h"

namespace replay {

// The day the committed script plays: its header lines (seed, window, globals, start).
std::string DayHeader();
// Sets up a harness as DayHeader says (before Boot) and starts the kitchen.
void StartDay(kitchen::Harness& k);

// Plays from the kitchen's start through the end of day until the board has been entered after the
// leave button (or `limit` steps).
void PlayDay(kitchen::Harness& k, int limit = 12000);

}  // namespace replay
