#pragma once
// What the carried items that serve orders share (the fries bag, the cola cup, the juice glass, the
// kibbeh plate): one item counted on an order balloon's line (the line's tick when it is full, the
// balloon's payment when every line is), the glide to the customer and the flight home.
class QBObjectBase;

namespace order {

// Line `kind` (2..5) has its item: the next of its two icons pops, then the line and balloon close
// as `FinishItem` says.
void CountItem(QBObjectBase* order, int kind, QBObjectBase* other);
// After the line's count rose: a full line is ticked (one more tick on the balloon) with the second
// tick sound, else the first; when the ticks reach the balloon's lines it pays (alarm 0 = 8, alarm 2 = 7).
void FinishItem(QBObjectBase* order, int kind, QBObjectBase* other);
// The served item glides to the order's customer (`zbonx`) at the counter's height (its y held
// within 360..410, `zbony`), arriving in 12 steps (`spd`).
void GlideToCustomer(QBObjectBase* item, QBObjectBase* order);
// The item flies home to (x, y) in 18 steps, at 3 to 40 a step (`spd`).
void FlyHome(QBObjectBase* item, double x, double y);
// A step of the served item's glide: it shrinks towards 0.85 and fades by 0.1, and is destroyed once
// invisible (then true).
bool FadeServed(QBObjectBase* item, QBObjectBase* other);

}  // namespace order
