#pragma once
// The game-speed clock. With a fixed speed it advances a fixed step per tick, independent of the
// wall clock, so game time stays exact; without one it follows Timing_GetTime. Other threads read
// the speed, so every field is atomic.
#include <cstdint>

class QBObjectBase;
struct RValue;

class GameClock {
public:
    // The speed when fixed; else the measured rate (1,000,000 / last delta), 30 before any delta.
    static double GetFPS();
    // Sets the speed (<= 0: none) and resets the clock.
    static void SetFPS(double fps);
    // Resets with the speed unchanged.
    static void Reset();
    // Once per tick.
    static void Advance();
    static bool HasFixedSpeed();
    static int64_t GetAccumulated();
    static int64_t GetLastDelta();
    static int64_t GetLastTickTime();
    static void SetPaused(bool paused);
    static bool IsPaused();
};

double GameClock_GetFPS();

// The room_speed variable: reads GetFPS; a value rounding to 0 or below reports "Trying to set the
// room speed to a value <= 0." and fails.
bool GameClock_GetRoomSpeed(QBObjectBase* instance, int32_t arrayIndex, RValue* out);
bool GameClock_SetRoomSpeed(QBObjectBase* instance, int32_t arrayIndex, const RValue* value);
