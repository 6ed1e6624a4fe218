#pragma once
// One item counted on an order balloon's line by the object that served it (the fries bag, the cola
// cup, the juice glass, the kibbeh plate): the line's tick when it is full, the balloon's payment when
// every line is.
class QBObjectBase;

namespace order {

// Line `kind` (2..5) has its item: the next of its two icons pops, then the line and balloon close
// as `FinishItem` says.
void CountItem(QBObjectBase* order, int kind, QBObjectBase* other);
// After the line's count rose: a full line is ticked (one more tick on the balloon) with the second
// tick sound, else the first; when the ticks reach the balloon's lines it pays (alarm 0 = 8, alarm 2 = 7).
void FinishItem(QBObjectBase* order, int kind, QBObjectBase* other);

}  // namespace order
