#pragma once
// The press on an item's hot-spot, shared by the items' hot-spots and the knife's: the tag pops, the
// picture takes its press scale, and the item card is opened, pointed at the item or, once it has
// sold, replaced; then the card asks the tag's price.
#include "game/base/game_code.h"

struct ItemPress {
    double item;
    // The card presets {is: item} of the two places a card is made (a sold card replaced, none open).
    LocalValue (*preset)(QBObjectBase* self, double item, bool replacing);
    // The knife's own hot-spot; on the others items 6, 8, 18 and 19 yield to it under the pointer.
    bool knife;
    double wideScale, widerScale;  // price scales above 999 and above 9999
};

// The press after the hot-spot's own clicks; a card still opening ignores it.
void Shop_ItemPress(QBObjectBase* self, QBObjectBase* other, const ItemPress& press);
// Whether a press is refused before any click: the entry fade runs or the shop is being left.
bool Shop_ItemPressRefused(QBObjectBase* self, QBObjectBase* other);
