#pragma once
// What the kibbeh station's objects share: the tray's eight places (their states and their offsets
// from the tray) and the tray's squash after a piece goes in or out.
#include "game/base/game_code.h"

namespace kibbeh {

inline constexpr int kPlaces = 8;
// Place states: empty, holding a piece, reserved (a piece flying in, or out on a plate).
inline constexpr double kEmpty = 0, kPiece = 1, kReserved = 2;
// Offsets of places 1..8 from the tray's origin: the upper row right to left, then the lower one.
inline constexpr double kPlaceDx[kPlaces + 1] = {0, 76, 34, -8, -50, 76, 34, -8, -50};
inline constexpr double kPlaceDy[kPlaces + 1] = {0, -17, -18, -19, -20, 20, 19, 18, 17};

// The place number n (1..8) as an index, 0 for anything else.
int PlaceIndex(double n);
// The variable k<n> of place n (1..8).
int32_t PlaceVar(int n);
// Place n of a tray instance.
double Place(QBObjectBase* tray, int n);
// Place n of every tray (nothing when none, or when n is not a place).
void SetPlace(double n, double value);
// The tray springs back from `scale` by `grow` a step.
void Squash(QBObjectBase* tray, double grow, double scale);

}  // namespace kibbeh
