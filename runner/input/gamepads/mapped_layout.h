#pragma once
// A raw controller with a mapping reports the standard layout: buttons 0..27 and axes 0..3 read
// through the mapping, then the raw buttons and axes no binding uses, in raw order.
#include <cstdint>

class CGamepad;
struct GamepadMapping;

// Resizes the pad to the mapped counts (its hats are left as they are) and stores the values.
void Gamepad_UpdateMapped(CGamepad& pad, const GamepadMapping& mapping, const float* buttons, int buttonCount,
                          const float* axes, int axisCount, const int32_t* hats, int hatCount);
