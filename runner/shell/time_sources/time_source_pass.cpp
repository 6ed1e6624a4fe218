/*
 * Adds real time to the real and call-later roots, and in each pass gives the game root its delta,
 * propagates time through all three, and only then updates them.
 */
#include "runner/shell/time_sources/time_source.h"

void TimeSource_AddRealTime(int64_t us) {
    TimeSource_Root(kTimeSourceRootReal)->AddTime(us);
    TimeSource_Root(kTimeSourceRootCallLater)->AddTime(us);
}

void HandleTimeSources(int64_t deltaTime) {
    CTimeSource* real = TimeSource_Root(kTimeSourceRootReal);
    CTimeSource* callLater = TimeSource_Root(kTimeSourceRootCallLater);
    CTimeSource* game = TimeSource_Root(kTimeSourceRootGame);
    real->PropagateTime();
    callLater->PropagateTime();
    game->AddTime(deltaTime);
    game->PropagateTime();
    real->Update();
    callLater->Update();
    game->Update();
}
