/*
 * Gives game code the clock's fixed speed, either as a rate or as the length of one step.
 */
#include "runner/sys/game_speed_builtin.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/shell/game_clock.h"

double Game_GetSpeed(int kind) {
    if (!GameClock::HasFixedSpeed()) return 0;
    const double fps = GameClock::GetFPS();
    if (kind == 0) return fps;
    // At 60 steps per second this gives about 16666.67 microseconds; the fixed-speed test comes
    // first, so a clock without one does not reach the division.
    if (kind == 1) return 1000000.0 / fps;
    return 0;
}

namespace {
void F_GameGetSpeed(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_AssignReal(result, Game_GetSpeed(Arg_GetInt32(args, argc, 0)));
}
}  // namespace

constexpr BuiltinFunctionEntry kGameSpeedBuiltin[] = {
    {"game_get_speed", F_GameGetSpeed, 1},
};

void GameSpeedFunctions_Register() { Builtin_RegisterRows(kGameSpeedBuiltin); }
