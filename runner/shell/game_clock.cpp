#include "runner/shell/game_clock.h"

#include <atomic>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/timing.h"

namespace {
std::atomic<int64_t> g_accumulated{0};
std::atomic<int64_t> g_lastTick{0};
std::atomic<bool> g_paused{false};
std::atomic<double> g_fps{0.0};
std::atomic<int64_t> g_lastDelta{0};
}  // namespace

double GameClock::GetFPS() {
    const double fps = g_fps.load();
    if (fps > 0) return fps;
    const int64_t delta = g_lastDelta.load();
    return delta >= 1 ? 1000000.0 / static_cast<double>(delta) : 30.0;
}

void GameClock::SetFPS(double fps) {
    g_fps.exchange(fps);
    g_accumulated.exchange(0);
    g_lastTick.exchange(fps > 0 ? Timing_GetTime() : 0);
    g_lastDelta.exchange(0);
    g_paused.exchange(false);
}

void GameClock::Reset() { SetFPS(g_fps.load()); }

void GameClock::Advance() {
    const double fps = g_fps.load();
    const int64_t last = g_lastTick.load();
    const int64_t now = fps > 0 ? last + static_cast<int64_t>(1000000.0 / fps) : Timing_GetTime();
    const int64_t delta = now - last;
    g_lastDelta.exchange(delta);
    if (!g_paused.load()) g_accumulated.fetch_add(delta);
    g_lastTick.exchange(now);
}

bool GameClock::HasFixedSpeed() { return g_fps.load() > 0; }
int64_t GameClock::GetAccumulated() { return g_accumulated.load(); }
int64_t GameClock::GetLastDelta() { return g_lastDelta.load(); }
int64_t GameClock::GetLastTickTime() { return g_lastTick.load(); }
void GameClock::SetPaused(bool paused) { g_paused.exchange(paused); }
bool GameClock::IsPaused() { return g_paused.load(); }

double GameClock_GetFPS() { return GameClock::GetFPS(); }

bool GameClock_GetRoomSpeed(QBObjectBase*, int32_t, RValue* out) {
    return BuiltinVar_OutNumber(out, GameClock::GetFPS());
}

bool GameClock_SetRoomSpeed(QBObjectBase*, int32_t, const RValue* value) {
    if (BuiltinVar_Rounded(value) <= 0) {
        Error_RaiseText("Trying to set the room speed to a value <= 0.");
        return false;
    }
    GameClock::SetFPS(RValue_ToReal(value));
    return true;
}
