#pragma once
// What the juice rack, its refills and the carried glass share: the rack's four places (fixed room
// points, states j1..j4 on the rack) and the landing that fills a place.
#include "game/base/game_code.h"

namespace juice {

// Place n (1..4): where its glass stands, is taken from and lands.
inline constexpr double kPlaceX[5] = {0, 229, 263, 284, 320};
inline constexpr double kPlaceY[5] = {0, 724, 742, 704, 720};
enum State { kEmpty = 0, kRefilling = 1, kFull = 2, kTaken = 3, kReturning = 4 };

// The place number a glass's `to` names; 0 for none of the four.
int PlaceOf(QBObjectBase* glass);
// jn of the first rack.
double Place(int n);
// jn of every rack (none: nothing).
void SetPlace(int n, double state);
// The knife holder's area leaves room for a full first place: it lays itself out again whenever
// place 1 fills or is emptied.
void RelayoutKnife(QBObjectBase*& self, QBObjectBase*& other);
// A glass has come down on place n: it is full again.
void Fill(QBObjectBase*& self, QBObjectBase*& other, int n);
// The glass's frame: 0 for Arabic, 1 for every other language.
double Frame();

}  // namespace juice
