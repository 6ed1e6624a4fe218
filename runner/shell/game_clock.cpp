/*
 * Holds game time as a group of atomics in the shell state. Advance moves the clock one tick and
 * records the step; SetFPS restarts it, clearing the accumulated time, the last step and the
 * pause. Each field is atomic by itself, but a group of them is not updated as one.
 */
#include "runner/shell/game_clock.h"

#include <atomic>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/timing.h"
#include "runner/shell/shell_state.h"

namespace {
GameClockState& Clock() { return Shell_State().clock; }
}  // namespace

double GameClock::GetFPS() {
    const double fps = Clock().fps.load();
    if (fps > 0) return fps;
    const int64_t delta = Clock().lastDelta.load();
    // A last step of 20,000 microseconds reads as 50. Testing for at least 1 also avoids a
    // division by zero.
    return delta >= 1 ? 1000000.0 / static_cast<double>(delta) : 30.0;
}

void GameClock::SetFPS(double fps) {
    Clock().fps.exchange(fps);
    Clock().accumulated.exchange(0);
    Clock().lastTick.exchange(fps > 0 ? Timing_GetTime() : 0);
    Clock().lastDelta.exchange(0);
    Clock().paused.exchange(false);
}

void GameClock::Reset() { SetFPS(Clock().fps.load()); }

void GameClock::Advance() {
    const double fps = Clock().fps.load();
    const int64_t last = Clock().lastTick.load();
    // The step is cut to whole microseconds: at 60 it is 16,666, so 60 ticks add up to 999,960.
    const int64_t now = fps > 0 ? last + static_cast<int64_t>(1000000.0 / fps) : Timing_GetTime();
    const int64_t delta = now - last;
    Clock().lastDelta.exchange(delta);
    // While paused the step and the tick time still move on and only the sum stands still, so
    // resuming does not add the paused time in one jump.
    if (!Clock().paused.load()) Clock().accumulated.fetch_add(delta);
    Clock().lastTick.exchange(now);
}

bool GameClock::HasFixedSpeed() { return Clock().fps.load() > 0; }
int64_t GameClock::GetAccumulated() { return Clock().accumulated.load(); }
int64_t GameClock::GetLastDelta() { return Clock().lastDelta.load(); }
int64_t GameClock::GetLastTickTime() { return Clock().lastTick.load(); }
void GameClock::SetPaused(bool paused) { Clock().paused.exchange(paused); }
bool GameClock::IsPaused() { return Clock().paused.load(); }

double GameClock_GetFPS() { return GameClock::GetFPS(); }

bool GameClock_GetRoomSpeed(QBObjectBase*, int32_t, RValue* out) {
    return BuiltinVar_OutNumber(out, GameClock::GetFPS());
}

bool GameClock_SetRoomSpeed(QBObjectBase*, int32_t, const RValue* value) {
    // Only the check uses the rounded value: 0.4 is refused, while 0.6 passes and is stored as
    // 0.6.
    if (BuiltinVar_Rounded(value) <= 0) {
        Error_RaiseText("Trying to set the room speed to a value <= 0.");
        return false;
    }
    GameClock::SetFPS(RValue_ToReal(value));
    return true;
}
