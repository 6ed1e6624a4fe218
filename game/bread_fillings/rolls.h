#pragma once
// What the rolls on the grill and on the counter, the grill and the pick resolver share: the places,
// the flight speed, the pointer, the heating sound of a grill place and the roll sprites.
#include "game/base/game_code.h"

struct RollPlace {
    double x, y;
};
// Counter (board) places 1..3 and grill places 1..3, index place - 1.
inline constexpr RollPlace kCounterPlaces[3] = {{1004, 674}, {998, 717}, {992, 760}};
inline constexpr RollPlace kGrillPlaces[3] = {{1226, 674}, {1225, 717}, {1224, 760}};

inline constexpr double kRawRollSprite = 239, kToastedRollSprite = 309, kWrappedRawSprite = 238,
                        kWrappedToastedSprite = 308, kBurntRollSprite = 95;
inline constexpr double kRollLandSound = 1098, kRollPickSound = 1099;
inline constexpr double kDontSprite1 = 127, kDontSprite2 = 128;

// distance / divisor, raised to lo first, then lowered to hi.
double Rolls_FlightSpeed(double distance, double divisor, double lo, double hi);
double Rolls_Distance(QBObjectBase* self, double x1, double y1, double x2, double y2);
// The place number 1..3 a value holds, 0 for anything else.
int Rolls_Place(double placed);
// Pointer device i's room position.
double Rolls_PointerX(QBObjectBase* self, double device);
double Rolls_PointerY(QBObjectBase* self, double device);
// The heating sound of a grill place, found by name.
double Rolls_HeatingSound(QBObjectBase* self, double placed);
// The heating sound at its priority and gain (global.vol1 × 0.3), from its start.
void Rolls_PlayHeating(QBObjectBase* self, double sound, double pitch);
// The leave-out marks at (x + 73, y + 2) and (x + 63, y + 2), each unless it is -1.
void Rolls_DrawDontMarks(QBObjectBase* self, double x, double y, double dont1, double dont2);
// The heat fill rising from the bottom of a grill roll (its part mirrored upwards) and its bright
// edge, `amount` pixels high, in `colour`, at the roll's position and scales.
void Rolls_DrawHeat(QBObjectBase* roll, double amount, double colour, double fillAlpha, double edgeAlpha);
