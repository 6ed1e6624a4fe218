#pragma once
// What the worker's jobs read of their stations: the pickles and mayo levels with their scoops in
// flight, the juice rack's slots j1..j4 and the kibbeh tray's k1..k8.
#include "game/base/game_code.h"

namespace cook {

enum Job { kPickles = 1, kMayo = 2, kJuice = 3, kKibbeh = 4 };

// cap2 or cap3 of the counter plus 10 for each scoop of that box in flight: the level it is about to reach.
double ComingLevel(QBObjectBase* self, QBObjectBase* other, Job job);
// Slot n (1-based) of a rack (job 3) or tray (job 4) instance; a slot the station has not set counts
// as taken, so a station without its state takes no items.
double Slot(QBObjectBase* station, Job job, int n);
int Slots(Job job);
void SetSlot(QBObjectBase* station, Job job, int n, double value);
bool AnyEmpty(QBObjectBase* station, Job job);
bool AllTaken(QBObjectBase* station, Job job);

}  // namespace cook
